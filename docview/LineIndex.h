// Places along one long line, about every 4 KB: the display column at a character start,
// and the syntax state at a token boundary. From them the view reaches any column or byte
// of a line of megabytes, and starts colouring its visible part, with a walk of a few
// kilobytes instead of one from the start of the line in every frame.
//
// The places are found lazily, as far along as they have been asked for. An edit inside
// the line drops the places at and after it (a little before it for the states: the token
// that ends at a place may grow with the text after it).
#pragma once

#include "docview/LineEndScans.h"
#include "syntax/LineHighlighter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class LineIndex {
public:
    static constexpr size_t kSpacing = 4096;
    // Shorter lines are walked from their start.
    static constexpr size_t kMinLength = 16384;

    // The text is the whole line each time; the tab size is the one the columns were found
    // with (another one starts the columns afresh).
    // As TextCells::ByteToColumn.
    int ByteToColumn(std::string_view text, long long byteIndex, int tabSize);
    // As TextCells::ColumnToByte.
    long long ColumnToByte(std::string_view text, int column, int tabSize, int *intoChar = nullptr);
    // The display width of the line as far as it is known, plus one column per byte after
    // that: a width that a wide scroll range covers, made exact once the end is reached.
    int EstimatedColumns(std::string_view text) const;

    // A token boundary at or before byteIndex to start colouring from, with the state
    // there; lineStart is the state at the start of the line.
    size_t HighlightStart(HighlighterLanguage const &language, std::string_view text, size_t byteIndex,
                          HighlightState lineStart, HighlightState &state);

    // The state after the line by the two whole-line tests (as AdvanceStateOverLine),
    // the scans going on from the last place kept before an edit.
    HighlightState StateAfter(HighlighterLanguage const &language, std::string_view text, HighlightState before);

    // The text changed from byteIndex on.
    void ChangedFrom(size_t byteIndex);
    // One edit inside the line: `removed` bytes at byteIndex replaced by `inserted` ones;
    // text is the line after it. The column places after the edit move with their text
    // (their columns by what the edit changed, found by a walk of a few kilobytes), so
    // a keystroke costs the same anywhere in a line of any length.
    void Edited(std::string_view text, size_t byteIndex, size_t removed, size_t inserted);

private:
    struct ColumnPlace {
        size_t byte;
        int column;
        bool tabs = false; // a tab lies between the place before and this one
    };
    struct StatePlace {
        size_t byte;
        HighlightState state;
    };
    // Adds column places until one lies at or past the byte, or the column, or the end.
    void ExtendColumns(std::string_view text, size_t byteIndex, int column, int tabSize);
    // The place reached from `from` by whole characters up to byte `to`; its byte is past
    // `to` when a character straddles it.
    ColumnPlace WalkColumns(std::string_view text, ColumnPlace from, size_t to) const;
    // The syntax states from byteIndex on are dropped.
    void DropStatesFrom(size_t byteIndex);
    // The states after an edit move with their text, unconfirmed: the walk from the edit
    // that meets one of them with the same state confirms it and every one after it.
    void MoveStatesAfterEdit(size_t byteIndex, size_t removed, size_t inserted);
    // Walks from the last confirmed state until the unconfirmed ones at or before byteIndex
    // are confirmed or replaced by what the walk found.
    void ConfirmStates(HighlighterLanguage const &language, std::string_view text, size_t byteIndex);
    ColumnPlace const &ColumnPlaceBefore(size_t byteIndex) const;
    ColumnPlace const &ColumnPlaceBeforeColumn(int column) const;

    int m_tabSize = 0;
    std::vector<ColumnPlace> m_columns; // starts with {0, 0}
    std::vector<StatePlace> m_states;   // starts with the line's start
    size_t m_unconfirmed = SIZE_MAX;    // the states from this index on were moved by an edit
    bool m_statesReachEnd = false;      // a line comment ends the walk: no later places
    LineEndScans m_lineEnd;
};
