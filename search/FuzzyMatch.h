// Fuzzy matching for the go-anywhere box: the typed characters must appear in the
// candidate in order (a subsequence), ignoring case; among the candidates that match,
// those whose matched characters start words, sit close together and fall in the file
// name rank first.
#pragma once

#include <cstdint>
#include <memory>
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

// Candidates kept for ranking: each one's text, a lower-cased copy and what matching a
// query character at each byte scores on its own, so that a keystroke's filtering converts
// no case and finds no word starts again. Each kind is kept in blocks of its own that never
// move: the lower-cased texts lie together for scanning, and a big list added a part at a
// time is never copied to a bigger buffer.
class FuzzyCandidates {
public:
    FuzzyCandidates() = default;
    explicit FuzzyCandidates(std::vector<std::string> const &texts);

    void Clear();
    void Add(std::string_view text);
    size_t Size() const { return m_size; }
    std::string_view Text(size_t index) const { return {At(index).text, At(index).size}; }
    std::string_view Lowered(size_t index) const { return {At(index).lowered, At(index).size}; }
    std::string_view PlaceScores(size_t index) const { return {At(index).placeScores, At(index).size}; }

private:
    struct Entry {
        char const *text;
        char const *lowered;
        char const *placeScores;
        size_t size;
    };

    // Blocks handing out room that stays where it is.
    class Arena {
    public:
        char *Take(size_t size);
        void Clear();

    private:
        std::vector<std::unique_ptr<char[]>> m_blocks;
        size_t m_used = 0;
        size_t m_size = 0;
    };

    Arena m_texts;
    Arena m_lowered;
    Arena m_placeScores;
    // The entries too lie in blocks that never move: a growing list copies none of them.
    static constexpr size_t kEntriesPerBlockShift = 12;
    static constexpr size_t kEntriesPerBlock = size_t(1) << kEntriesPerBlockShift;
    Entry const &At(size_t index) const
    {
        return m_entries[index >> kEntriesPerBlockShift][index & (kEntriesPerBlock - 1)];
    }

    std::vector<std::unique_ptr<Entry[]>> m_entries;
    size_t m_size = 0;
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
// Merges the ranked candidates more into kept, both ranked by RankFuzzyAmong for the same
// query and limit, keeping the best limit of them in the same order: taking in new
// candidates ranks only those and merges them, with the rows ranking all at once gives.
void MergeRanked(FuzzyCandidates const &candidates, std::vector<RankedCandidate> &kept,
                 std::vector<RankedCandidate> &&more, size_t limit);
