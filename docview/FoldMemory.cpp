/*
 * Loads the remembered folds once, on construction, answers lookups from memory and writes the
 * whole file anew on each Remember. Entries keep the order of the file, oldest first, so their
 * position alone tells which to drop. A line that doesn't parse is skipped without losing the
 * others.
 */
#include "docview/FoldMemory.h"

#include "foundation/FileRewriter.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// The files remembered at most; the ones folded longest ago go first.
constexpr size_t kMaxFiles = 500;

} // namespace

FoldMemory::FoldMemory(std::string filePath) : m_filePath(std::move(filePath))
{
    std::ifstream in(m_filePath);
    std::string line;
    while (std::getline(in, line)) {
        // Split at the first tab, so the path may hold tabs of its own.
        size_t const tab = line.find('\t');
        if (tab == std::string::npos || tab + 1 >= line.size())
            continue;
        Entry entry;
        entry.path = line.substr(tab + 1);
        std::istringstream fields(line.substr(0, tab));
        if (!(fields >> entry.lineCount))
            continue;
        for (std::string pair; fields >> pair;) {
            FoldRange range;
            char dash = 0;
            std::istringstream numbers(pair);
            // With a line count of 120, "4-119" is kept, while "4-4" (hides nothing) and "4-120"
            // (past the last line) are dropped.
            if (numbers >> range.start >> dash >> range.end && dash == '-' && range.start >= 0 &&
                range.end > range.start && range.end < entry.lineCount)
                entry.folds.push_back(range);
        }
        if (!entry.folds.empty())
            m_entries.push_back(std::move(entry));
    }
}

std::vector<FoldRange> FoldMemory::Folds(std::string const &path, int lineCount) const
{
    for (Entry const &entry : m_entries)
        if (entry.path == path)
            return entry.lineCount == lineCount ? entry.folds : std::vector<FoldRange>{};
    return {};
}

bool FoldMemory::Remember(std::string const &path, int lineCount, std::vector<FoldRange> const &folds,
                          std::string *error)
{
    // Removing and appending again moves the path to the end, furthest from the trim below.
    std::erase_if(m_entries, [&](Entry const &entry) { return entry.path == path; });
    // A newline in the path would split its entry over two lines of the file.
    if (!folds.empty() && path.find('\n') == std::string::npos)
        m_entries.push_back(Entry{path, lineCount, folds});
    if (m_entries.size() > kMaxFiles)
        m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<long>(m_entries.size() - kMaxFiles));
    std::string contents;
    for (Entry const &entry : m_entries) {
        contents += std::to_string(entry.lineCount);
        for (FoldRange const &range : entry.folds)
            contents += " " + std::to_string(range.start) + "-" + std::to_string(range.end);
        contents += "\t" + entry.path + "\n";
    }
    // The entries in memory keep the change even when the write fails.
    return ReplaceFile(m_filePath, contents, error);
}
