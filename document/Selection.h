// Selection and Selections: where a document's cursors stand, as plain values.
//
// A selection runs from its anchor (where it was started) to its head (the cursor). Both
// are a line and a byte index in that line; an index beyond the line's end is virtual
// space (column mode). An empty selection is a bare cursor. A column selection is the
// rectangle between anchor and head in display columns; edits at it run over its lines as
// a set of one selection per line (ColumnLines), and "SplitSelectionIntoLines" leaves
// that set as the document's selections.
//
// Selections is the set of them a document has: kept sorted by where they start and
// merged where they overlap or touch, with one of them the primary one (the cursor that
// scrolling follows, the one single-cursor commands use).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

struct TextPosition {
    int line = 0;
    int64_t index = 0;

    friend auto operator<=>(TextPosition const &, TextPosition const &) = default;
};

struct Selection {
    TextPosition anchor;
    TextPosition head;
    bool column = false;

    static Selection Cursor(int line, int64_t index) { return Selection{{line, index}, {line, index}, false}; }
    TextPosition const &Start() const { return anchor < head ? anchor : head; }
    TextPosition const &End() const { return anchor < head ? head : anchor; }
    bool IsEmpty() const { return anchor == head; }
    // The head comes before the anchor (a selection made backwards).
    bool IsReversed() const { return head < anchor; }

    friend bool operator==(Selection const &, Selection const &) = default;
};

class Selections {
public:
    // One cursor at the start of the text.
    Selections() : m_items{Selection{}} {}
    explicit Selections(Selection const &only) : m_items{only} {}
    // The given selections, sorted and merged; primary indexes into them as given.
    Selections(std::vector<Selection> items, size_t primary);

    size_t Count() const { return m_items.size(); }
    Selection const &operator[](size_t i) const { return m_items[i]; }
    std::vector<Selection> const &Items() const { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    size_t PrimaryIndex() const { return m_primary; }
    Selection const &Primary() const { return m_items[m_primary]; }

    // Adds one and makes it the primary selection (merged with those it touches).
    void Add(Selection const &selection);
    // Replaces the primary selection.
    void SetPrimary(Selection const &selection);
    // Only the primary selection is left.
    void KeepPrimary();

    friend bool operator==(Selections const &, Selections const &) = default;

private:
    // Sorts by start and merges overlapping or touching selections; m_primary follows
    // its selection (or the one it merged into).
    void Normalise();

    std::vector<Selection> m_items;
    size_t m_primary = 0;
};
