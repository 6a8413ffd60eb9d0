// The per-position walk that colours one line, shared by the document view and the
// highlighter benchmark, and the cheap whole-line state update for lines that are not drawn.
//
// Two bits of state carry from line to line: inside a block comment, inside a multi-line
// string. While inside a block comment only its end marker counts; while inside a
// multi-line string only the string marker counts.
#pragma once

#include "syntax/HighlighterLanguage.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

enum class HighlightColour { Normal, Comment, Keyword, String, Number };

struct HighlightState {
    bool m_inComment = false;
    bool m_inString = false;

    bool operator==(HighlightState const &) const = default;
};

// The colour a line starts in.
inline HighlightColour StartColour(HighlightState const &state)
{
    return state.m_inComment ? HighlightColour::Comment
           : state.m_inString ? HighlightColour::String
                              : HighlightColour::Normal;
}

// Moves the state over a line with the two whole-line tests (substring searches only):
// an opened block comment sets in-comment, a closed one clears it; a line that toggles the
// multi-line string flips in-string.
inline void AdvanceStateOverLine(HighlighterLanguage const &language, std::string_view text, HighlightState &state)
{
    int const comment = language.BlockCommentState(text);
    if (comment > 0)
        state.m_inComment = true;
    else if (comment < 0)
        state.m_inComment = false;
    if (language.MultilineStringState(text))
        state.m_inString = !state.m_inString;
}

// Colours the line from `start`, a place where a token ends or starts (0, or one that
// `boundary` reported), with the state there, position by position, calling
// sink(start, length, colour) for each run in order, up to the first token boundary at or
// past `limit`, or after a line comment to the end of the line. boundary(position, state)
// is called at every token boundary the walk passes, so that a caller can resume there.
// Returns where the walk stopped (the end of the text after a line comment); the state is
// the state there.
template <typename Sink, typename Boundary>
size_t HighlightLineFrom(HighlighterLanguage const &language, std::string_view text, size_t start,
                         HighlightState &state, Sink &&sink, size_t limit, Boundary &&boundary)
{
    size_t const end = std::min(limit, text.size());
    HighlightColour colour = StartColour(state);
    size_t runStart = start;
    auto flush = [&](size_t upTo) {
        if (upTo > runStart)
            sink(runStart, upTo - runStart, colour);
    };

    size_t p = start;
    while (p < end) {
        int const position = static_cast<int>(p);
        if (state.m_inComment) {
            if (!language.IsBlockCommentEndAt(text, position)) {
                ++p;
                continue;
            }
            size_t const length = language.GetBlockCommentEnd()->m_text.size();
            flush(p);
            sink(p, length, HighlightColour::Comment);
            state.m_inComment = false;
            colour = HighlightColour::Normal;
            p += length;
            runStart = p;
            boundary(p, state);
            continue;
        }
        if (state.m_inString) {
            if (!language.IsMultilineStringAt(text, position)) {
                ++p;
                continue;
            }
            size_t const length = language.GetMultilineString()->m_text.size();
            flush(p);
            sink(p, length, HighlightColour::String);
            state.m_inString = false;
            colour = HighlightColour::Normal;
            p += length;
            runStart = p;
            boundary(p, state);
            continue;
        }

        HighlightToken const *token = language.GetTokenAt(text, position);
        if (!token) {
            ++p;
            continue;
        }
        flush(p);
        size_t const length = static_cast<size_t>(token->m_length);
        switch (token->m_kind) {
        case kTokenLineComment:
            sink(p, text.size() - p, HighlightColour::Comment);
            return text.size(); // the line is done, and nothing after the marker changes the state
        case kTokenBlockCommentStart:
            colour = HighlightColour::Comment;
            sink(p, length, colour);
            state.m_inComment = true;
            break;
        case kTokenBlockCommentEnd:
            sink(p, length, colour);
            colour = HighlightColour::Normal;
            break;
        case kTokenKeyword:
            sink(p, length, HighlightColour::Keyword);
            break;
        case kTokenNumber:
            sink(p, length, HighlightColour::Number);
            break;
        case kTokenString:
            sink(p, length, HighlightColour::String);
            break;
        case kTokenMultilineString:
            colour = HighlightColour::String;
            sink(p, length, colour);
            state.m_inString = true;
            break;
        }
        p += length;
        runStart = p;
        boundary(p, state);
    }
    flush(std::min(p, text.size()));
    return p;
}

// Colours the whole line from its start, calling sink(start, length, colour) for each run
// in order; the runs cover the line up to `limit` characters (the view stops at its right
// edge) or, after a line comment, to the end of the line. Whatever lies past the limit
// updates the state through the whole-line tests, so the next line starts right.
template <typename Sink>
void HighlightLine(HighlighterLanguage const &language, std::string_view text, HighlightState &state, Sink &&sink,
                   size_t limit = std::string_view::npos)
{
    size_t const p = HighlightLineFrom(language, text, 0, state, sink, limit, [](size_t, HighlightState const &) {});
    if (p < text.size())
        AdvanceStateOverLine(language, text.substr(p), state);
}
