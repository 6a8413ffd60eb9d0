/*
 * Finds the region a line can start, and keeps the closed ones in step with edits. A bracket left
 * open on the line decides the region; indentation is tried only when there is none. MayStartFold
 * does a bounded form of that search and FindFoldRange the full one. FoldSet keeps the closed
 * folds in m_folds and derives m_hidden from them; the visibility queries read only m_hidden, so
 * each method here that alters the folds ends with Merge.
 */
#include "docview/FoldRegions.h"

#include "document/BraceMatch.h"
#include "document/EditingText.h"
#include "document/LineBuffer.h"
#include "syntax/HighlighterLanguage.h"

#include <algorithm>
#include <string_view>

namespace {

// A region's bracket search reads this much at most: a fold may cover a long function,
// never a scan of a huge file per click.
constexpr size_t kFoldSearchBytes = 16 * 1024 * 1024;
// How many lines a cheap test looks down for the next line with text.
constexpr int kLookDown = 64;

// Paired with kClosers by index: an opener and its closer must stand at the same position.
constexpr std::string_view kAllBrackets = "([{";
constexpr std::string_view kClosers = ")]}";

// The closer of one of brackets' openers, or 0.
char CloserOf(char c, std::string_view brackets)
{
    size_t const kind = kAllBrackets.find(c);
    return kind != std::string_view::npos && brackets.find(c) != std::string_view::npos ? kClosers[kind] : 0;
}

bool IsClosing(char c, std::string_view brackets)
{
    size_t const kind = kClosers.find(c);
    return kind != std::string_view::npos && brackets.find(kAllBrackets[kind]) != std::string_view::npos;
}

// Columns of the line's leading blanks, or -1 for a blank line.
int IndentOf(std::string_view text, int tabSize)
{
    return IsBlankLine(text) ? -1 : IndentWidth(text, tabSize);
}

// The first opening bracket of the line left open at its end, or -1.
int UnclosedOpening(std::string_view text, std::string_view brackets)
{
    // Closers with nothing open are passed over, so "} else {" gives the last brace, at 7. Of
    // several left open the outermost is taken, whose region reaches furthest.
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (CloserOf(text[i], brackets) != 0)
            open.push_back(i);
        else if (IsClosing(text[i], brackets) && !open.empty())
            open.pop_back();
    }
    return open.empty() ? -1 : static_cast<int>(open.front());
}

std::optional<FoldRange> BracketRange(LineBuffer const &lines, int line, int x)
{
    int matchX = 0, matchY = 0;
    if (!FindMatchingBrace(lines, x, line, &matchX, &matchY, lines.Count(), kFoldSearchBytes) || matchY <= line)
        return std::nullopt;
    std::string_view const closing = lines.Get(matchY);
    bool const opensLine = closing.find_first_not_of(" \t") == static_cast<size_t>(matchX);
    int const end = opensLine ? matchY - 1 : matchY;
    if (end <= line)
        return std::nullopt;
    return FoldRange{line, end};
}

// A lookDown of 0 searches to the end of the document. Above 0 the result only tells that a region
// exists: its end is the first deeper line, not the last.
std::optional<FoldRange> IndentRange(LineBuffer const &lines, int line, int tabSize, int lookDown)
{
    int const own = IndentOf(lines.Get(line), tabSize);
    if (own < 0)
        return std::nullopt;
    int end = line;
    int const last = lookDown > 0 ? std::min(lines.Count() - 1, line + lookDown) : lines.Count() - 1;
    for (int y = line + 1; y <= last; ++y) {
        int const indent = IndentOf(lines.Get(y), tabSize);
        // Blank lines don't move the end, so those between deeper lines are hidden and those
        // trailing the region stay in view.
        if (indent < 0)
            continue;
        if (indent <= own)
            break;
        end = y;
        if (lookDown > 0)
            break; // one deeper line is enough to know
    }
    if (end <= line)
        return std::nullopt;
    return FoldRange{line, end};
}

} // namespace

std::string_view FoldBrackets(HighlighterLanguage const *language)
{
    if (!language || language->GetBlockOpeners().empty())
        return kAllBrackets;
    return language->GetBlockOpeners();
}

bool MayStartFold(LineBuffer const &lines, int line, int tabSize, std::string_view brackets)
{
    if (line < 0 || line + 1 >= lines.Count())
        return false;
    std::string_view const text = lines.Get(line);
    if (text.size() > kBraceSearchBytes)
        return false; // a line of megabytes is not walked every frame
    if (UnclosedOpening(text, brackets) >= 0)
        return true;
    // True is only a hint: for an open bracket the partner isn't looked up, so FindFoldRange may
    // still find no region.
    return IndentRange(lines, line, std::max(tabSize, 1), kLookDown).has_value();
}

std::optional<FoldRange> FindFoldRange(LineBuffer const &lines, int line, int tabSize, std::string_view brackets)
{
    if (line < 0 || line + 1 >= lines.Count() || lines.Get(line).size() > kFoldSearchBytes)
        return std::nullopt;
    int const opening = UnclosedOpening(lines.Get(line), brackets);
    if (opening >= 0)
        return BracketRange(lines, line, opening);
    return IndentRange(lines, line, std::max(tabSize, 1), 0);
}

std::optional<FoldRange> FindFoldAround(LineBuffer const &lines, int line, int tabSize, std::string_view brackets,
                                        int maxLines)
{
    // Going upwards, the first region that reaches the line is the one with the nearest start,
    // hence the innermost.
    for (int y = line; y >= 0 && y > line - maxLines; --y) {
        std::optional<FoldRange> range = FindFoldRange(lines, y, tabSize, brackets);
        if (range && range->end >= line)
            return range;
    }
    return std::nullopt;
}

std::vector<FoldRange> FoldSet::All() const
{
    std::vector<FoldRange> all;
    for (auto [start, end] : m_folds)
        all.push_back(FoldRange{start, end});
    return all;
}

void FoldSet::Close(FoldRange range)
{
    if (range.end > range.start)
        m_folds[range.start] = range.end;
    Merge();
}

bool FoldSet::Open(int start)
{
    bool const opened = m_folds.erase(start) != 0;
    Merge();
    return opened;
}

// Rebuilds the runs from the folds, which the map yields by start. Runs that overlap or touch are
// joined: folds 2-5 and 5-9 hide 3-5 and 6-9, giving one run 3-9. The lines just before and just
// after a run are therefore never hidden, which ShownAtOrBefore and NextShown rely on.
void FoldSet::Merge()
{
    m_hidden.clear();
    for (auto [start, end] : m_folds) {
        if (!m_hidden.empty() && start + 1 <= m_hidden.back().end + 1)
            m_hidden.back().end = std::max(m_hidden.back().end, end);
        else
            m_hidden.push_back(FoldRange{start + 1, end});
    }
}

FoldRange const *FoldSet::RunHiding(int line) const
{
    // Finds the first run starting after the line; the runs are sorted and disjoint, so only the
    // one before it can hold the line. The pointer lasts until the next Merge.
    auto it = std::upper_bound(m_hidden.begin(), m_hidden.end(), line,
                               [](int y, FoldRange const &run) { return y < run.start; });
    if (it == m_hidden.begin())
        return nullptr;
    --it;
    return line <= it->end ? &*it : nullptr;
}

bool FoldSet::IsHidden(int line) const
{
    return RunHiding(line) != nullptr;
}

int FoldSet::ShownAtOrBefore(int line) const
{
    FoldRange const *run = RunHiding(line);
    return run ? run->start - 1 : line;
}

int FoldSet::NextShown(int line) const
{
    FoldRange const *run = RunHiding(line + 1);
    // May equal the line count when the run reaches the last line; callers bound it.
    return run ? run->end + 1 : line + 1;
}

bool FoldSet::Reveal(int line)
{
    bool opened = false;
    // A fold starting on the line itself doesn't hide it, so the walk stops there.
    for (auto it = m_folds.begin(); it != m_folds.end() && it->first < line;) {
        if (it->second >= line) {
            it = m_folds.erase(it);
            opened = true;
        } else {
            ++it;
        }
    }
    Merge();
    return opened;
}

bool FoldSet::TextChanged(int changed, int delta, int lineCount)
{
    if (m_folds.empty())
        return false;
    // Built as a new map, since shifting keys in place could collide with folds not yet visited.
    std::map<int, int> moved;
    bool any = false;
    for (auto [start, end] : m_folds) {
        if (end < changed) {
            moved[start] = end; // above the change
        } else if (start < changed) {
            any = true; // its hidden text changed: it opens
        } else if (start == changed) {
            // Edited on its first line: lines that came or went there were its own.
            if (delta != 0)
                any = true;
            if (end + delta > start && end + delta < lineCount)
                moved[start] = end + delta;
        } else if (delta < 0 && start <= changed - delta) {
            any = true; // its first line was joined away
        } else {
            if (delta != 0)
                any = true;
            if (end + delta < lineCount)
                moved[start + delta] = end + delta;
        }
    }
    m_folds = std::move(moved);
    Merge();
    return any;
}
