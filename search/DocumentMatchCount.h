// How many matches of the find bar's pattern a document holds, and which of them the
// selection is ("3 of 12"), counted off the main thread: each frame copies a bounded slice
// of the document's lines, and once the copy is whole a thread of its own counts the
// matches line by line (as find next sees them). An edit, another pattern or another
// document starts over; the count of the old text is never shown for the new.
#pragma once

#include "search/FindPattern.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class Document;

class DocumentMatchCount {
public:
    DocumentMatchCount() = default;
    ~DocumentMatchCount();
    DocumentMatchCount(DocumentMatchCount const &) = delete;
    DocumentMatchCount &operator=(DocumentMatchCount const &) = delete;

    // Once a frame: follows the document, the pattern text and the options (an empty or
    // broken pattern counts nothing). Copies at most maxBytes of the document.
    void Advance(Document const *doc, std::string const &pattern, FindOptions const &options,
                 size_t maxBytes = kSliceBytes);
    // "n of m" when the selection is a match, "m matches" otherwise, "No matches"; empty
    // while counting or without a pattern.
    std::string Text(Document const &doc) const;
    bool Counted() const { return m_state && m_state->done.load(std::memory_order_acquire); }
    std::int64_t Total() const;
    // 1-based index of the match that is exactly the selection, 0 when it is none.
    std::int64_t IndexOfSelection(Document const &doc) const;
    // Stops counting and forgets (the bar closed).
    void Clear();

    static constexpr size_t kSliceBytes = 512u << 10; // well under a millisecond of copying
    static constexpr int kLinesPerBlock = 256;

private:
    struct State {
        // The copied lines, each ending in "\n", in pieces of about a slice each: one
        // string grown to the whole document would copy it all again as it grows.
        std::vector<std::string> pieces;
        int lines = 0;
        std::unique_ptr<SearchRegex> regex; // the counting thread's own
        bool wholeWord = false;
        std::vector<std::int64_t> before;   // matches before each block of lines
        std::atomic<std::int64_t> total{0};
        std::atomic<bool> done{false};
        std::atomic<bool> stop{false};
        std::thread thread;
    };
    void Restart(Document const *doc, std::string const &pattern, FindOptions const &options);
    static void Count(State &state);
    std::int64_t MatchesInLine(Document const &doc, int y, size_t beforeX) const;
    std::int64_t SelectionIndex(Document const &doc, int x0, int y0, int x1) const;

    Document const *m_doc = nullptr;
    std::string m_docName; // with the address: another document may come at the same one
    std::uint64_t m_version = 0;
    std::string m_pattern;
    FindOptions m_options;
    std::unique_ptr<SearchRegex> m_regex; // the main thread's, for the selection's index
    std::unique_ptr<State> m_state;
    int m_copiedLines = 0;
    // The last selection numbered: drawn every frame, numbered once.
    struct Numbered {
        int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
        std::int64_t index = 0;
    };
    mutable Numbered m_numbered;
};
