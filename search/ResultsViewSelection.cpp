/*
 * Moves a cursor and an anchor over the lines of a ResultList and reads out what lies between
 * them. Move turns a named movement into a target place and hands it to MoveTo, which clamps it
 * and either takes the anchor along or leaves it behind as the other end of the selection. The
 * list is passed in and not kept, so stored places can outlast the lines they were set on and are
 * fitted to the list again when used.
 */
#include "search/ResultsViewSelection.h"

#include "foundation/StringUtils.h"
#include "foundation/TextCells.h"

#include <algorithm>
#include <strings.h>

using namespace TextCells;

namespace {


std::string_view TextOf(ResultList const &results, int line)
{
    return results.Line(line).text;
}

// To the start of the word before (over any non-word characters first), or to the end of
// the line before from a line's start.
ResultPlace WordLeft(ResultList const &results, ResultPlace place)
{
    if (place.offset == 0)
        return place.line > 0 ? ResultPlace{place.line - 1, TextOf(results, place.line - 1).size()} : place;
    std::string_view const text = TextOf(results, place.line);
    size_t at = place.offset;
    // In "foo bar", offset 4 first steps over the space to 3, then over the word to 0.
    while (at > 0 && !IsWordCharBefore(text, at))
        at = PrevCharStart(text, at);
    while (at > 0 && IsWordCharBefore(text, at))
        at = PrevCharStart(text, at);
    return {place.line, at};
}

// To the start of the next word (over the rest of this one and what follows it), or to
// the start of the next line from a line's end.
ResultPlace WordRight(ResultList const &results, ResultPlace place)
{
    std::string_view const text = TextOf(results, place.line);
    if (place.offset >= text.size())
        return place.line + 1 < results.Count() ? ResultPlace{place.line + 1, 0} : place;
    size_t at = place.offset;
    // In "foo bar", offset 1 runs to 3 and then over the space to 4. With no further word it stops
    // at the line's end, and the next call changes line.
    while (at < text.size() && IsWordCharAt(text, at))
        at = NextCharStart(text, at);
    while (at < text.size() && !IsWordCharAt(text, at))
        at = NextCharStart(text, at);
    return {place.line, at};
}

// Only the sign of step counts. A line break takes one step of its own, and at either end of the
// list the place comes back unchanged.
ResultPlace Sideways(ResultList const &results, ResultPlace place, int step)
{
    std::string_view const text = TextOf(results, place.line);
    if (step < 0) {
        if (place.offset > 0)
            return {place.line, PrevCharStart(text, place.offset)};
        return place.line > 0 ? ResultPlace{place.line - 1, TextOf(results, place.line - 1).size()} : place;
    }
    if (place.offset < text.size())
        return {place.line, NextCharStart(text, place.offset)};
    return place.line + 1 < results.Count() ? ResultPlace{place.line + 1, 0} : place;
}

} // namespace

ResultPlace ResultsViewSelection::Clamped(ResultList const &results, ResultPlace place) const
{
    // Count() - 1 is the upper bound, so the list must hold at least one line.
    place.line = std::clamp(place.line, 0, results.Count() - 1);
    std::string_view const text = TextOf(results, place.line);
    // The offset is cut to the length before CharStart looks at the text: 12 on a line of 5 bytes
    // goes in as 5.
    place.offset = CharStart(text, std::min(place.offset, text.size()));
    return place;
}

// When extending, the anchor is clamped too, as it may have been set on other lines.
void ResultsViewSelection::MoveTo(ResultList const &results, ResultPlace place, bool extend)
{
    m_cursor = Clamped(results, place);
    if (!extend)
        m_anchor = m_cursor;
    else
        m_anchor = Clamped(results, m_anchor);
}

bool ResultsViewSelection::Move(ResultList const &results, std::string_view movement, int pageLines, bool extend)
{
    ResultPlace const from = Clamped(results, m_cursor);
    ResultPlace to = from;
    if (SameNameNoCase(movement, "Up") || SameNameNoCase(movement, "Down") || SameNameNoCase(movement, "PageUp") || SameNameNoCase(movement, "PageDown")) {
        int const lines = SameNameNoCase(movement, "Up") || SameNameNoCase(movement, "Down") ? 1 : std::max(1, pageLines);
        // This may pass either end of the list, or keep an offset too long for the new line;
        // MoveTo corrects both.
        to.line += SameNameNoCase(movement, "Up") || SameNameNoCase(movement, "PageUp") ? -lines : lines;
    } else if (SameNameNoCase(movement, "Left") || SameNameNoCase(movement, "Right")) {
        to = Sideways(results, from, SameNameNoCase(movement, "Left") ? -1 : 1);
    } else if (SameNameNoCase(movement, "Home")) {
        to.offset = 0;
    } else if (SameNameNoCase(movement, "End")) {
        to.offset = TextOf(results, from.line).size();
    } else if (SameNameNoCase(movement, "WordLeft")) {
        to = WordLeft(results, from);
    } else if (SameNameNoCase(movement, "WordRight")) {
        to = WordRight(results, from);
    } else if (SameNameNoCase(movement, "Top")) {
        to = {};
    } else if (SameNameNoCase(movement, "Bottom")) {
        to = {results.Count() - 1, TextOf(results, results.Count() - 1).size()};
    } else {
        // An unknown name leaves before MoveTo, so cursor and anchor stay as they were.
        return false;
    }
    MoveTo(results, to, extend);
    return true;
}

void ResultsViewSelection::SelectAll(ResultList const &results)
{
    m_anchor = {};
    m_cursor = {results.Count() - 1, TextOf(results, results.Count() - 1).size()};
}

std::string ResultsViewSelection::SelectedText(ResultList const &results) const
{
    std::string out;
    ResultPlace const first = Clamped(results, std::min(m_anchor, m_cursor));
    ResultPlace const last = Clamped(results, std::max(m_anchor, m_cursor));
    for (int line = first.line; line <= last.line; ++line) {
        std::string_view const text = TextOf(results, line);
        size_t const from = line == first.line ? first.offset : 0;
        size_t const to = line == last.line ? last.offset : text.size();
        out.append(text.substr(from, to - from));
        if (line != last.line)
            out += '\n';
    }
    return out;
}

bool ResultsViewSelection::SpanOnLine(ResultList const &results, int line, size_t &from, size_t &to,
                                      bool &past) const
{
    ResultPlace const first = std::min(m_anchor, m_cursor);
    ResultPlace const last = std::max(m_anchor, m_cursor);
    if (!HasSelection() || line < first.line || line > last.line)
        return false;
    size_t const size = TextOf(results, line).size();
    from = line == first.line ? std::min(first.offset, size) : 0;
    to = line == last.line ? std::min(last.offset, size) : size;
    past = line != last.line;
    // An empty line inside the selection has from equal to to, yet counts through past. A last
    // line reached only at offset 0 does not.
    return from < to || past;
}
