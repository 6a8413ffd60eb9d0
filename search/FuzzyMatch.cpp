#include "search/FuzzyMatch.h"

#include <algorithm>

namespace {

// Scores, tuned so that a match at word starts beats a run of letters inside a word, and
// a short tight match beats a long scattered one.
constexpr int kPerCharacter = 16;
constexpr int kWordStart = 24;      // after a separator, at a lower-to-upper case change, or at 0
constexpr int kFileNameStart = 16;  // the first character of the file name
constexpr int kConsecutive = 16;    // right after the previous matched character
constexpr int kInFileName = 6;      // anywhere in the part after the last "/"
constexpr int kGapPenalty = 2;      // per character skipped between two matches (capped)
constexpr int kMaxGapPenalty = 20;

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\' || c == '_' || c == '-' || c == '.' || c == ' ' || c == ':';
}

bool IsWordStart(std::string_view text, size_t at)
{
    if (at == 0)
        return true;
    char const before = text[at - 1];
    char const here = text[at];
    if (IsSeparator(before))
        return !IsSeparator(here);
    bool const upperAfterLower = here >= 'A' && here <= 'Z' && before >= 'a' && before <= 'z';
    bool const digitAfterLetter = here >= '0' && here <= '9' && !(before >= '0' && before <= '9');
    return upperAfterLower || digitAfterLetter;
}

std::string Compact(std::string_view query)
{
    std::string out;
    for (char c : query)
        if (c != ' ' && c != '\t')
            out += Lower(c);
    return out;
}

bool IsSubsequence(std::string const &query, std::string_view text)
{
    size_t q = 0;
    for (size_t at = 0; at < text.size() && q < query.size(); ++at)
        if (Lower(text[at]) == query[q])
            ++q;
    return q == query.size();
}

// The score of matching a query character at this position on its own.
int PlaceScore(std::string_view text, size_t at, size_t nameStart)
{
    int score = kPerCharacter;
    if (IsWordStart(text, at))
        score += kWordStart;
    if (at == nameStart)
        score += kFileNameStart;
    if (at >= nameStart)
        score += kInFileName;
    return score;
}

int GapPenalty(size_t gap)
{
    return static_cast<int>(std::min<size_t>(kMaxGapPenalty, kGapPenalty * gap));
}

constexpr int kNone = -1000000000;

// The tables of one alignment, kept between candidates so that ranking many of them does
// not allocate for each.
struct Scratch {
    std::vector<int> best;
    std::vector<int> from;
};

// wanted: the compacted, lower-case query. Ranking leaves the positions out for all but
// the rows it keeps.
FuzzyMatch MatchCompacted(std::string const &wanted, std::string_view candidate, Scratch &scratch,
                          bool withPositions = true)
{
    FuzzyMatch match;
    if (wanted.empty()) {
        match.matched = true;
        return match;
    }
    if (!IsSubsequence(wanted, candidate))
        return match;

    // Best alignment by dynamic programming: best[q][i] is the best score of the first q + 1
    // query characters with the last one at i; from[q][i] where the one before it sits.
    size_t const m = wanted.size();
    size_t const n = candidate.size();
    size_t const slash = candidate.rfind('/');
    size_t const nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::vector<int> &best = scratch.best;
    std::vector<int> &from = scratch.from;
    best.assign(m * n, kNone);
    from.assign(withPositions ? m * n : 0, -1);
    for (size_t i = 0; i < n; ++i)
        if (Lower(candidate[i]) == wanted[0])
            best[i] = PlaceScore(candidate, i, nameStart);
    // Beyond this distance the gap penalty no longer grows, so one running maximum serves.
    size_t const flatGap = kMaxGapPenalty / kGapPenalty;
    for (size_t q = 1; q < m; ++q) {
        int const *previous = &best[(q - 1) * n];
        int farBest = kNone;
        int farFrom = -1;
        for (size_t i = q; i < n; ++i) {
            // Bring j = i - 2 - flatGap into the running maximum of far positions.
            if (i >= 2 + flatGap) {
                size_t const j = i - 2 - flatGap;
                if (previous[j] != kNone && previous[j] - kMaxGapPenalty > farBest) {
                    farBest = previous[j] - kMaxGapPenalty;
                    farFrom = static_cast<int>(j);
                }
            }
            if (Lower(candidate[i]) != wanted[q])
                continue;
            int bestHere = farBest;
            int fromHere = farFrom;
            size_t const nearStart = i >= 1 + flatGap ? i - 1 - flatGap : 0;
            for (size_t j = nearStart; j < i; ++j) {
                if (previous[j] == kNone)
                    continue;
                int const value = previous[j] + (j + 1 == i ? kConsecutive : -GapPenalty(i - j - 1));
                if (value > bestHere) {
                    bestHere = value;
                    fromHere = static_cast<int>(j);
                }
            }
            if (fromHere >= 0) {
                best[q * n + i] = bestHere + PlaceScore(candidate, i, nameStart);
                if (withPositions)
                    from[q * n + i] = fromHere;
            }
        }
    }
    int const *last = &best[(m - 1) * n];
    size_t end = static_cast<size_t>(std::max_element(last, last + n) - last);
    match.score = last[end];
    match.matched = true;
    if (!withPositions)
        return match;
    match.positions.resize(m);
    for (size_t q = m; q > 0; --q) {
        match.positions[q - 1] = end;
        end = static_cast<size_t>(from[(q - 1) * n + end]);
    }
    return match;
}

} // namespace

FuzzyMatch MatchFuzzy(std::string_view query, std::string_view candidate)
{
    Scratch scratch;
    return MatchCompacted(Compact(query), candidate, scratch);
}

std::vector<RankedCandidate> RankFuzzy(std::string_view query, std::vector<std::string> const &candidates,
                                       size_t limit)
{
    return RankFuzzyAmong(query, candidates, nullptr, limit, nullptr);
}

std::vector<RankedCandidate> RankFuzzyAmong(std::string_view query, std::vector<std::string> const &candidates,
                                            std::vector<size_t> const *among, size_t limit,
                                            std::vector<size_t> *matchedIndexes)
{
    std::string const wanted = Compact(query);
    Scratch scratch;
    struct Scored {
        size_t index;
        int score;
    };
    std::vector<Scored> scored;
    if (matchedIndexes)
        matchedIndexes->clear();
    size_t const count = among ? among->size() : candidates.size();
    for (size_t k = 0; k < count; ++k) {
        size_t const i = among ? (*among)[k] : k;
        FuzzyMatch const match = MatchCompacted(wanted, candidates[i], scratch, false);
        if (!match.matched)
            continue;
        if (matchedIndexes)
            matchedIndexes->push_back(i);
        scored.push_back({i, match.score});
    }
    auto const better = [&](Scored const &a, Scored const &b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (candidates[a.index].size() != candidates[b.index].size())
            return candidates[a.index].size() < candidates[b.index].size();
        return a.index < b.index;
    };
    if (scored.size() > limit) {
        std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(limit), scored.end(), better);
        scored.resize(limit);
    } else {
        std::sort(scored.begin(), scored.end(), better);
    }
    // Only the rows kept need the positions of their matched characters.
    std::vector<RankedCandidate> ranked;
    for (Scored const &entry : scored)
        ranked.push_back({entry.index, MatchCompacted(wanted, candidates[entry.index], scratch)});
    return ranked;
}
