/*
 * Turns raw text into tidy one-line results and finds the way from hit to hit among them. Lines
 * refer to their file by index into a shared name table, so both are emptied together. The
 * argument splitter stands apart and touches no list.
 */
#include "search/ResultList.h"

#include <charconv>

void ResultList::Add(std::string_view text, std::string const *file, std::int64_t lineNumber)
{
    ResultLine line;
    if (file) {
        // Hits of one file come together, so only the last entry is worth sharing.
        if (m_files.empty() || m_files.back() != *file)
            m_files.push_back(*file);
        // Files A, A, B, A get indexes 0, 0, 1, 2: a file that comes back later has a second
        // entry.
        line.fileIndex = static_cast<int>(m_files.size()) - 1;
    }
    line.lineIndex = lineNumber > 0 ? lineNumber - 1 : lineNumber;
    // Most lines have nothing to change: copied whole.
    if (text.find_first_of("\t\r\n") == std::string_view::npos && text.find("  ") == std::string_view::npos) {
        line.text.assign(text);
        m_lines.push_back(std::move(line));
        return;
    }
    line.text.reserve(text.size());
    // Skipped line breaks leave this flag alone, so blanks on both sides of one still become a
    // single blank.
    bool inBlanks = false;
    for (char c : text) {
        if (c == '\r' || c == '\n')
            continue;
        bool const blank = c == ' ' || c == '\t';
        if (blank && inBlanks)
            continue;
        line.text += blank ? ' ' : c;
        inBlanks = blank;
    }
    m_lines.push_back(std::move(line));
}

void ResultList::DeleteAll()
{
    m_lines.assign(1, ResultLine{});
    m_files.clear();
    ++m_clears;
}

int ResultList::NextHit(int from, int step) const
{
    int const count = Count();
    int index = from;
    for (int i = 0; i < count; ++i) {
        index = ((index + step) % count + count) % count;
        if (index == from)
            break;
        if (m_lines[static_cast<size_t>(index)].IsHit())
            return index;
    }
    return -1;
}

bool SplitInsertLine(std::string_view argument, InsertLineParts &parts,
                     std::function<bool(std::string const &)> const &fileExists)
{
    size_t const last = argument.rfind(';');
    size_t const first = argument.find(';');
    if (last == std::string_view::npos || first == last)
        return false;
    std::string_view const number = argument.substr(last + 1);
    std::int64_t line = -1;
    auto const parsed = std::from_chars(number.data(), number.data() + number.size(), line);
    if (parsed.ec != std::errc())
        line = -1;
    size_t split = first;
    // For "a;b;c.txt;7" this tries "b;c.txt", then "c.txt"; if only the latter exists, the text is
    // "a;b".
    for (size_t at = first; at < last; at = argument.find(';', at + 1)) {
        if (fileExists(std::string(argument.substr(at + 1, last - at - 1)))) {
            split = at;
            break;
        }
    }
    parts.text = argument.substr(0, split);
    parts.file = argument.substr(split + 1, last - split - 1);
    parts.line = line;
    return true;
}
