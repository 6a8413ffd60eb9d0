/*
 * Parses a replacement text once into a list of pieces, then builds the replacement for each match
 * by walking that list. The constructor turns references into group numbers and hands all other
 * text to AddLiteral, which gathers the literal bytes in one string that the pieces index. Expand
 * only reads this state, so one template serves many matches.
 */
#include "document/TextSearchReplacement.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

ReplacementTemplate::ReplacementTemplate(std::string_view text, int captureCount)
{
    // Groups beyond the match data's pairs cannot be filled either.
    int const lastGroup = captureCount < kMatchPairs - 1 ? captureCount : kMatchPairs - 1;
    size_t i = 0;
    while (i < text.size()) {
        size_t const backslash = text.find('\\', i);
        if (backslash == std::string_view::npos) {
            AddLiteral(text.substr(i));
            break;
        }
        AddLiteral(text.substr(i, backslash - i));
        i = backslash + 1;
        if (i < text.size() && text[i] == '\\') {
            AddLiteral("\\");
            ++i;
        } else if (i < text.size() && IsDigit(text[i])) {
            // All the digits are one number; huge ones stay huge without overflowing.
            size_t const digits = i;
            long long number = 0;
            while (i < text.size() && IsDigit(text[i])) {
                // The largest result is 999,999,999 * 10 + 9, which needs a long long and is far
                // above lastGroup.
                if (number < 1'000'000'000)
                    number = number * 10 + (text[i] - '0');
                ++i;
            }
            // With three groups, \12 means group 12, not group 1 followed by a 2, so it is dropped
            // and reported.
            if (number <= lastGroup) {
                m_pieces.push_back({static_cast<int>(number), 0, 0});
            } else if (m_error.empty()) {
                std::string const written(text.substr(digits, i - digits));
                m_error = "Regular expression didn't capture enough substrings for \\" + written + " to be valid";
            }
        } else {
            // Only the back slash goes in here; the character after it is still at i and joins the
            // next literal run.
            AddLiteral("\\");
        }
    }
}

void ReplacementTemplate::AddLiteral(std::string_view text)
{
    if (text.empty())
        return;
    // Adjoining literals merge, so a text without references ends up as at most one piece, which
    // IsConstant relies on. The test needs the size of m_literal from before the append below.
    if (!m_pieces.empty() && m_pieces.back().group < 0 && m_pieces.back().begin + m_pieces.back().length == m_literal.size()) {
        m_pieces.back().length += text.size();
    } else {
        m_pieces.push_back({-1, m_literal.size(), text.size()});
    }
    m_literal.append(text);
}

void ReplacementTemplate::Expand(std::string_view subject, MatchPairs const &pairs, std::string *out) const
{
    for (Piece const &piece : m_pieces) {
        if (piece.group < 0) {
            out->append(m_literal, piece.begin, piece.length);
        } else if (pairs.IsSet(piece.group)) {
            size_t const start = pairs.start[piece.group];
            size_t const end = pairs.end[piece.group];
            // \K can put a match's start after its end; such a group gives nothing.
            if (start < end && end <= subject.size())
                out->append(subject.substr(start, end - start));
        }
    }
}
