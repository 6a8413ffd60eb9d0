// Fuzzy matching for the go-anywhere box: the typed characters must appear in the
// candidate in order (a subsequence), ignoring case; among the candidates that match,
// those whose matched characters start words, sit close together and fall in the file
// name rank first.
#pragma once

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
std::vector<RankedCandidate> RankFuzzyAmong(std::string_view query, std::vector<std::string> const &candidates,
                                            std::vector<size_t> const *among, size_t limit,
                                            std::vector<size_t> *matchedIndexes);
