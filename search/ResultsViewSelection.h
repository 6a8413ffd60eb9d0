// The results view's cursor and selection over the lines of a ResultList: a place is a
// line and a byte offset into its text (always at the start of a character), the selection
// runs from the anchor to the cursor, and the keys move the cursor as they do in a document.
#pragma once

#include "search/ResultList.h"

#include <cstddef>
#include <string>
#include <string_view>

struct ResultPlace {
    int line = 0;
    size_t offset = 0; // bytes into the line's text

    bool operator==(ResultPlace const &) const = default;
    bool operator<(ResultPlace const &other) const
    {
        return line != other.line ? line < other.line : offset < other.offset;
    }
};

class ResultsViewSelection {
public:
    ResultPlace Cursor() const { return m_cursor; }
    ResultPlace Anchor() const { return m_anchor; }
    bool HasSelection() const { return !(m_cursor == m_anchor); }

    // To the place (kept inside the lines and on a character's start); extend keeps the
    // anchor where it is, else the selection is dropped.
    void MoveTo(ResultList const &results, ResultPlace place, bool extend);
    // The keys' movements: "Up", "Down", "Left", "Right", "Home", "End", "WordLeft",
    // "WordRight", "Top", "Bottom", "PageUp", "PageDown" (pageLines at a time). False for
    // any other.
    bool Move(ResultList const &results, std::string_view movement, int pageLines, bool extend);
    void SelectAll(ResultList const &results);
    // The lines were replaced: back to the start with nothing selected.
    void Reset() { m_cursor = m_anchor = ResultPlace{}; }

    // The selected text, lines joined with "\n"; empty when nothing is selected.
    std::string SelectedText(ResultList const &results) const;
    // The selected bytes of a line, [from, to); false when none of it is selected. past
    // is set when the selection goes on to the next line (its break is selected too).
    bool SpanOnLine(ResultList const &results, int line, size_t &from, size_t &to, bool &past) const;

private:
    ResultPlace Clamped(ResultList const &results, ResultPlace place) const;

    ResultPlace m_cursor;
    ResultPlace m_anchor;
};
