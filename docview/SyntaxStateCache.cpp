/*
 * Finds the syntax state at the start of a line from saved checkpoints, walking only the lines in
 * between. StateAt adds the checkpoints it lacks and Extend calls it to add them ahead of need.
 * LineChanged must be called for each edit, because StateAt notices only a change of language by
 * itself.
 */
#include "docview/SyntaxStateCache.h"

#include "document/Document.h"

#include <algorithm>

namespace {

// Carries the state over lines from up to, but not including, to; an empty range returns it
// unchanged.
HighlightState Advance(HighlighterLanguage const &language, Document const &doc, int from, int to,
                       HighlightState state, SyntaxStateCache::LineAdvance const &advance = nullptr)
{
    for (int line = from; line < to; ++line) {
        if (advance)
            state = advance(line, state);
        else
            AdvanceStateOverLine(language, doc.GetLine(line), state);
    }
    return state;
}

} // namespace

HighlightState SyntaxStateCache::StateAt(Document const &doc, int y, LineAdvance const &advance)
{
    HighlighterLanguage const *language = doc.GetLanguage();
    // Checkpoints made under another language's rules mean nothing for this one.
    if (language != m_language) {
        m_checkpoints.clear();
        m_language = language;
    }
    if (!language || y <= 0)
        return HighlightState();
    y = std::min(y, doc.LineCount() - 1);
    if (m_checkpoints.empty())
        m_checkpoints.push_back(HighlightState());
    size_t const wanted = static_cast<size_t>(y / kStride);
    while (m_checkpoints.size() <= wanted) {
        int const from = static_cast<int>(m_checkpoints.size() - 1) * kStride;
        m_checkpoints.push_back(Advance(*language, doc, from, from + kStride, m_checkpoints.back(), advance));
    }
    int const from = static_cast<int>(wanted) * kStride;
    return Advance(*language, doc, from, y, m_checkpoints[wanted], advance);
}

bool SyntaxStateCache::Extend(Document const &doc, int lines, LineAdvance const &advance)
{
    if (!doc.GetLanguage())
        return false;
    int const last = doc.LineCount() - 1;
    bool const current = m_language == doc.GetLanguage() && !m_checkpoints.empty();
    int const lastKnown = current ? static_cast<int>(m_checkpoints.size() - 1) * kStride : 0;
    if (lastKnown + kStride > last)
        return false; // the next checkpoint would lie past the last line
    // Asking for at least one stride makes each call add a checkpoint. With 150 lines known up to
    // 64, lines = 100 aims at min(164, 149) and adds 96 and 128; the next call returns false.
    StateAt(doc, std::min(lastKnown + std::max(lines, kStride), last), advance);
    return true;
}

void SyntaxStateCache::LineChanged(int y)
{
    // Checkpoint i describes the lines above i * kStride: it holds while that line is at
    // or above the changed one.
    size_t const keep = static_cast<size_t>(std::max(y, 0) / kStride + 1);
    if (m_checkpoints.size() > keep)
        m_checkpoints.resize(keep);
}

void SyntaxStateCache::Clear()
{
    m_checkpoints.clear();
}

HighlightState ScanStateFromTop(Document const &doc, int y)
{
    HighlighterLanguage const *language = doc.GetLanguage();
    if (!language)
        return HighlightState();
    return Advance(*language, doc, 0, std::min(y, doc.LineCount() - 1), HighlightState());
}
