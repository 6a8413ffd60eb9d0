// The whole-line tests of one long line (is a block comment open at its end, is a
// multiline string), as AdvanceStateOverLine makes them, kept through edits.
//
// The scans stop about every 4 KB at a place kept with their state there. An edit drops
// the places near it and moves those after it with their text; the scan then starts again
// at the last place before the edit and stops as soon as it reaches a moved place in the
// state that place had: from there on it would go as it went before, so the line's result
// is the one found before (a string's count of markers differing by what the edit added).
// Where each scan ended counts as such a place too; an edit after it that brings no marker
// changes nothing at all.
// A key costs a scan of a few kilobytes, not one to the end of a line of megabytes.
#pragma once

#include "syntax/LineHighlighter.h"

#include <cstddef>
#include <string_view>
#include <vector>

class LineEndScans {
public:
    static constexpr size_t kSpacing = 4096;

    HighlightState StateAfter(HighlighterLanguage const &language, std::string_view text, HighlightState before);

    // The text changed from byteIndex on.
    void ChangedFrom(size_t byteIndex);
    // `removed` bytes at byteIndex replaced by `inserted` ones; text is the line after it.
    void Edited(std::string_view text, size_t byteIndex, size_t removed, size_t inserted);

private:
    using CommentScan = HighlighterLanguage::CommentScan;
    using StringScan = HighlighterLanguage::StringScan;

    // Places before every change since the last whole scan, and that scan's results.
    std::vector<CommentScan> m_commentScans;
    std::vector<StringScan> m_stringScans;
    // Places after the last change, moved with their text, where that scan's results
    // still hold; and the line comment the string markers counted up to then.
    std::vector<CommentScan> m_laterComments;
    std::vector<StringScan> m_laterStrings;
    size_t m_laterLimit = 0;
    // Where the scans stood when they ended (no marker after, or none that counts).
    CommentScan m_commentEnd;
    StringScan m_stringEnd;
    int m_commentResult = 0;
    int m_stringResult = 0;
    bool m_scanned = false; // the results hold for the line as it is
    bool m_laterHold = false; // they hold from the later places on

    // Where the line's first line comment starts (text size for none), kept through
    // edits by a look at the edited bytes only.
    size_t m_lineComment = 0;
    bool m_lineCommentKnown = false;

    HighlighterLanguage const *m_language = nullptr;

    void ScanComments(HighlighterLanguage const &language, std::string_view text);
    void ScanStrings(HighlighterLanguage const &language, std::string_view text);
    size_t LineCommentAt(HighlighterLanguage const &language, std::string_view text);
    // Whether text[from, to) holds a marker of either scan or a line comment.
    bool HoldsMarker(std::string_view text, size_t from, size_t to) const;
    void Forget();
};
