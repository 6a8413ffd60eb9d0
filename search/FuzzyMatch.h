// Fuzzy matching for the go-anywhere box: the typed characters must appear in the
// candidate in order (a subsequence), ignoring case; among the candidates that match,
// those whose matched characters start words, sit close together and fall in the file
// name rank first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FuzzyMatch {
    bool matched = false;
    int score = 0;                  // higher is better
    std::vector<size_t> positions;  // byte index of each matched character, for drawing
};

// Matches the query (its blanks ignored) against the candidate text.
FuzzyMatch MatchFuzzy(std::string_view query, std::string_view candidate);

// The score of one placement of a query in the candidate: the byte index of each query
// character, ascending. MatchFuzzy finds the placement that scores best.
int ScoreFuzzyPlacement(std::string_view candidate, std::vector<size_t> const &positions);

// Candidates kept for ranking: their text, a lower-cased copy and what matching a query
// character at each byte scores on its own, each in one buffer, so that a keystroke's
// filtering converts no case and finds no word starts again.
class FuzzyCandidates {
public:
    FuzzyCandidates() = default;
    explicit FuzzyCandidates(std::vector<std::string> const &texts);

    void Clear();
    void Add(std::string_view text);
    size_t Size() const { return m_starts.size() - 1; }
    std::string_view Text(size_t index) const { return Slice(m_text, index); }
    std::string_view Lowered(size_t index) const { return Slice(m_lowered, index); }
    std::string_view PlaceScores(size_t index) const { return Slice(m_placeScores, index); }

private:
    std::string_view Slice(std::string const &buffer, size_t index) const
    {
        return std::string_view(buffer).substr(m_starts[index], m_starts[index + 1] - m_starts[index]);
    }

    std::string m_text;
    std::string m_lowered;
    std::string m_placeScores; // one byte for each byte of text
    std::vector<size_t> m_starts{0}; // where each candidate begins, and the end
};

struct RankedCandidate {
    size_t index = 0; // into the candidates given
    FuzzyMatch match;
};

// The candidates that match, best first (ties: the shorter, then the earlier one), at
// most limit of them.
std::vector<RankedCandidate> RankFuzzy(std::string_view query, std::vector<std::string> const &candidates,
                                       size_t limit);
// The same over only the candidates of the given indexes (all when among is nullptr), and
// the indexes of every candidate that matched, in order, when matchedIndexes is given. A
// query that extends the previous one matches only among the previous matches, so typing
// narrows the work keystroke by keystroke.
std::vector<RankedCandidate> RankFuzzyAmong(std::string_view query, FuzzyCandidates const &candidates,
                                            std::vector<size_t> const *among, size_t limit,
                                            std::vector<size_t> *matchedIndexes);
