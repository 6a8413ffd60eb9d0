// The words the completion pop-up offers for the word being typed: words of the lines
// around the cursor that begin with the typed prefix, ranked by how close their line is
// and whether they match its letter case, at most six distinct ones, best first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Document;

struct CompletionEntry {
    std::string word;
    int score = 0;
    // A language server's item: its kind ("field", "function"...) shown beside it, and the
    // text that replaces the line from replaceStart to the cursor when it is accepted.
    // replaceStart -1: a word of the document, replacing the typed prefix.
    std::string kind;
    std::string insertText;
    int replaceStart = -1;
};

// The ranked list: offering a word keeps the best six distinct words, best first; among
// equal scores the one offered first stays first.
class CompletionRanking {
public:
    static constexpr size_t kMaxEntries = 6;
    void Offer(std::string_view word, int score);
    std::vector<CompletionEntry> const &Entries() const { return m_entries; }

private:
    std::vector<CompletionEntry> m_entries;
};

// Scans the text for words (a letter, then letters, digits and "_") that are longer than
// the prefix, shorter than 80 characters, and begin with it whatever the letter case;
// each is offered with the base score, plus 100 when the case matches too. Words cut by
// either end of the text are not taken (the caller passes windows of long lines).
void CollectCandidates(std::string_view text, int baseScore, std::string_view prefix, bool cutAtStart,
                       bool cutAtEnd, CompletionRanking &ranking);

struct CompletionQuery {
    int prefixStart = -1; // byte index where the typed word begins on the cursor line
    std::vector<CompletionEntry> entries;
};

// The completions for the word before the cursor: none when it is shorter than three
// characters or does not begin with a letter or digit. Lines up to 100 above and 99 below
// the cursor are searched, each only within a window of bytes around the cursor's index so
// that a huge line costs no more than a short one.
CompletionQuery FindCompletions(Document const &doc, int x, int y);
