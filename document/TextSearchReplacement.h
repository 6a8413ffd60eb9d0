// Replacement texts with back references, read once and expanded for every match.
//
// "\\" gives one back slash; a back slash and digits "\n" gives captured group n (0 is the
// whole match; a group that took no part gives nothing); a back slash before anything else
// is copied as it is. A reference to a group the pattern does not have is dropped, and
// Error() describes the first one, so that a caller reports it once, not at every match.
#pragma once

#include "document/TextSearchRegex.h"

#include <string>
#include <string_view>
#include <vector>

class ReplacementTemplate {
public:
    // captureCount: the pattern's number of capture groups (SearchRegex::CaptureCount).
    ReplacementTemplate(std::string_view text, int captureCount);

    // Empty, or the message for the first reference the pattern cannot fill.
    std::string const &Error() const { return m_error; }
    // True when the text has no back references (the replacement is the same every time).
    bool IsConstant() const { return m_pieces.size() <= 1 && (m_pieces.empty() || m_pieces[0].group < 0); }

    // Appends the replacement for the match to out; the pairs index into subject.
    void Expand(std::string_view subject, MatchPairs const &pairs, std::string *out) const;

private:
    struct Piece {
        int group;    // -1 for literal text
        size_t begin; // literal text: where in m_literal
        size_t length;
    };

    void AddLiteral(std::string_view text);

    std::vector<Piece> m_pieces;
    std::string m_literal;
    std::string m_error;
};
