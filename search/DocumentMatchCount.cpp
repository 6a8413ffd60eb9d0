/*
 * Counts a pattern's matches on a private copy of the document's text, so the document itself is
 * touched on the calling thread alone. Advance, called repeatedly, restarts when its input
 * changed, copies another slice, and finally starts the thread that runs Count. Results pass back
 * through State and may be read once its done flag is set. The position of the selected match is
 * worked out on demand from per-block subtotals and a short rescan of the live document.
 */
#include "search/DocumentMatchCount.h"

#include "document/Document.h"
#include "document/TextSearchLines.h"

#include <cinttypes>
#include <cstdio>

DocumentMatchCount::~DocumentMatchCount()
{
    // Joins the thread; destroying a std::thread that is still joinable would end the program.
    Clear();
}

void DocumentMatchCount::Clear()
{
    if (m_state) {
        // The order matters: the thread works on a reference to *m_state, so it has to be told to
        // stop and be joined before the state is freed. It looks at stop between lines, so the
        // wait lasts at most one line's matching.
        m_state->stop = true;
        if (m_state->thread.joinable())
            m_state->thread.join();
    }
    m_state.reset();
    m_regex.reset();
    m_numbered = Numbered();
    m_doc = nullptr;
    m_pattern.clear();
}

void DocumentMatchCount::Restart(Document const *doc, std::string const &pattern, FindOptions const &options)
{
    Clear();
    // The new input is remembered before the early returns, so a pattern that does not compile is
    // not tried again until something changes.
    m_doc = doc;
    m_docName = doc ? doc->GetFullPath() : std::string();
    m_version = doc ? doc->GetTextVersion() : 0;
    m_pattern = pattern;
    m_options = options;
    m_copiedLines = 0;
    if (!doc || pattern.empty())
        return;
    std::string message;
    m_regex = CompileFindPattern(pattern, options, message);
    if (!m_regex)
        return;
    m_state = std::make_unique<State>();
    m_state->regex = CompileFindPattern(pattern, options, message);
    m_state->wholeWord = options.wholeWord;
    m_state->lines = doc->LineCount();
}

void DocumentMatchCount::Advance(Document const *doc, std::string const &pattern, FindOptions const &options,
                                 size_t maxBytes)
{
    // The search direction is left out on purpose, as it does not change the count.
    bool const sameOptions = options.matchCase == m_options.matchCase && options.wholeWord == m_options.wholeWord &&
                             options.regularExpression == m_options.regularExpression;
    bool const sameDocument =
        doc == m_doc && (!doc || (doc->GetTextVersion() == m_version && doc->GetFullPath() == m_docName));
    if (!sameDocument || pattern != m_pattern || !sameOptions)
        Restart(doc, pattern, options);
    // A started thread stays joinable until Clear, so this also stops further copying after the
    // count has ended.
    if (!m_state || m_state->thread.joinable() || m_state->done)
        return;
    // A slice of the lines; the thread starts once they are all copied.
    State &state = *m_state;
    std::string &piece = state.pieces.emplace_back();
    piece.reserve(maxBytes + 256);
    // Whole lines are copied, so a piece may run past maxBytes by part of a line, and no line is
    // split between pieces; Count relies on that.
    while (m_copiedLines < state.lines && piece.size() < maxBytes) {
        std::string_view const line = doc->GetLine(m_copiedLines++);
        piece.append(line).append(1, '\n');
    }
    // From here on the pieces are no longer changed by this thread, so Count reads them without a
    // lock.
    if (m_copiedLines == state.lines)
        state.thread = std::thread([&state] { Count(state); });
}

void DocumentMatchCount::Count(State &state)
{
    std::int64_t total = 0;
    size_t piece = 0, begin = 0;
    state.before.reserve(static_cast<size_t>(state.lines / kLinesPerBlock + 1));
    for (int y = 0; y < state.lines && !state.stop; ++y) {
        if (y % kLinesPerBlock == 0)
            state.before.push_back(total);
        while (begin >= state.pieces[piece].size()) {
            ++piece;
            begin = 0;
        }
        std::string const &text = state.pieces[piece];
        size_t const end = text.find('\n', begin);
        std::string_view const line(text.data() + begin, end - begin);
        begin = end + 1;
        MatchCursor cursor;
        MatchPairs pairs;
        // A match error ends the line just as "no more matches" does; the count goes on with the
        // next line.
        while (FindNextMatch(*state.regex, line, cursor, state.wholeWord, &pairs) > 0) {
            ++total;
            cursor.MovePast(pairs);
        }
    }
    // A stopped count is partial, so done stays false and the figures are not shown.
    if (state.stop)
        return;
    state.total = total;
    state.pieces = {}; // the copy is not needed any more
    // Stored last, with release: whoever sees done through Counted also sees the finished total
    // and before.
    state.done.store(true, std::memory_order_release);
}

std::int64_t DocumentMatchCount::Total() const
{
    return Counted() ? m_state->total.load() : 0;
}

// Matches in the line that start before beforeX (the whole line for npos).
std::int64_t DocumentMatchCount::MatchesInLine(Document const &doc, int y, size_t beforeX) const
{
    std::string_view const line = doc.GetLine(y);
    MatchCursor cursor;
    MatchPairs pairs;
    std::int64_t count = 0;
    while (FindNextMatch(*m_regex, line, cursor, m_options.wholeWord, &pairs) > 0 && pairs.Start() < beforeX) {
        ++count;
        cursor.MovePast(pairs);
    }
    return count;
}

std::int64_t DocumentMatchCount::IndexOfSelection(Document const &doc) const
{
    int x0, y0, x1, y1;
    if (!Counted() || &doc != m_doc || !doc.GetSelection(x0, y0, x1, y1) || y0 != y1)
        return 0;
    // The count belongs to this text version (Advance starts over on an edit).
    if (m_numbered.x0 == x0 && m_numbered.y0 == y0 && m_numbered.x1 == x1 && m_numbered.y1 == y1)
        return m_numbered.index;
    // An index of 0 is kept as well, so a selection that is no match is not tested again on each
    // frame.
    m_numbered = {x0, y0, x1, y1, SelectionIndex(doc, x0, y0, x1)};
    return m_numbered.index;
}

std::int64_t DocumentMatchCount::SelectionIndex(Document const &doc, int x0, int y0, int x1) const
{
    MatchPairs pairs;
    if (RegexMatch(*m_regex, doc.GetLine(y0), static_cast<size_t>(x0), &pairs, m_options.wholeWord) <= 0 ||
        pairs.Start() != static_cast<size_t>(x0) || pairs.End() != static_cast<size_t>(x1))
        return 0;
    // The count before the selection's block, then the lines of the block before it.
    int const block = y0 / kLinesPerBlock;
    std::int64_t index = m_state->before[static_cast<size_t>(block)];
    for (int y = block * kLinesPerBlock; y < y0; ++y)
        index += MatchesInLine(doc, y, std::string_view::npos);
    // The final 1 makes the index 1-based, which leaves 0 free to mean "not a match".
    return index + MatchesInLine(doc, y0, static_cast<size_t>(x0)) + 1;
}

std::string DocumentMatchCount::Text(Document const &doc) const
{
    if (!Counted() || &doc != m_doc)
        return {};
    std::int64_t const total = Total();
    if (total == 0)
        return "No matches";
    // Large enough for two 64-bit numbers of up to 20 characters with " of " between them.
    char buffer[64];
    if (std::int64_t const index = IndexOfSelection(doc))
        std::snprintf(buffer, sizeof buffer, "%" PRId64 " of %" PRId64, index, total);
    else
        std::snprintf(buffer, sizeof buffer, total == 1 ? "%" PRId64 " match" : "%" PRId64 " matches", total);
    return buffer;
}
