#include "search/FuzzyMatch.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// What a byte is, for finding word starts.
enum ByteKind : unsigned char { kOtherByte, kSeparatorByte, kLowerByte, kUpperByte, kDigitByte, kByteKindCount };

constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (char c : std::string_view("/\\_-. :"))
        kinds[static_cast<unsigned char>(c)] = kSeparatorByte;
    for (int c = 'a'; c <= 'z'; ++c)
        kinds[size_t(c)] = kLowerByte;
    for (int c = 'A'; c <= 'Z'; ++c)
        kinds[size_t(c)] = kUpperByte;
    for (int c = '0'; c <= '9'; ++c)
        kinds[size_t(c)] = kDigitByte;
    return kinds;
}();

constexpr unsigned char KindOf(char c)
{
    return kByteKinds[static_cast<unsigned char>(c)];
}

// After a separator, at a lower-to-upper case change, or at a digit after a non-digit.
constexpr bool StartsAWord(unsigned char before, unsigned char here)
{
    if (before == kSeparatorByte)
        return here != kSeparatorByte;
    return (here == kUpperByte && before == kLowerByte) || (here == kDigitByte && before != kDigitByte);
}

bool IsWordStart(std::string_view text, size_t at)
{
    return at == 0 || StartsAWord(KindOf(text[at - 1]), KindOf(text[at]));
}

std::string Compact(std::string_view query)
{
    std::string out;
    for (char c : query)
        if (c != ' ' && c != '\t')
            out += Lower(c);
    return out;
}

size_t FileNameStart(std::string_view text)
{
    void const *slash = memrchr(text.data(), '/', text.size());
    return slash ? size_t(static_cast<char const *>(slash) - text.data()) + 1 : 0;
}

// The score of matching a query character at this position on its own.
int PlaceScore(bool wordStart, size_t at, size_t nameStart)
{
    int score = kPerCharacter;
    if (wordStart)
        score += kWordStart;
    if (at == nameStart)
        score += kFileNameStart;
    if (at >= nameStart)
        score += kInFileName;
    return score;
}

// What placing a query character at `at` adds for the one before it at `before`.
int PairScore(size_t before, size_t at)
{
    if (before + 1 == at)
        return kConsecutive;
    return -static_cast<int>(std::min<size_t>(kMaxGapPenalty, kGapPenalty * (at - before - 1)));
}

char const *Find(std::string_view text, size_t from, char wanted)
{
    if (from >= text.size())
        return nullptr;
    return static_cast<char const *>(std::memchr(text.data() + from, wanted, text.size() - from));
}

// One reachable placement of a query character: its position, the best score of the query
// up to it, and the cell of the character before it in the previous row.
struct Cell {
    uint32_t at;
    int score;
    uint32_t from;
};

// The alignment's rows, kept between candidates so that ranking many of them does not
// allocate for each: every cell of the candidate in one array, each row after the one
// before it.
struct Scratch {
    std::vector<Cell> cells;
    std::vector<size_t> rowStarts;
};

// The best running value and the earliest cell that reaches it.
struct RunningBest {
    int value = -1000000000;
    uint32_t cell = 0;
    bool any = false;

    void Offer(int candidate, uint32_t at)
    {
        if (!any || candidate > value) {
            value = candidate;
            cell = at;
            any = true;
        }
    }
};

// A candidate as the alignment reads it: lower-cased, and what matching a query character
// at each position scores on its own (PlaceScore, one byte each).
struct Prepared {
    std::string_view lowered;
    std::string_view placeScores;
};

// Writes what matching a query character at each byte of the text scores on its own, a
// byte each.
void WritePlaceScores(std::string_view text, char *scores)
{
    // What a word start adds, by the kinds of the byte before and of the byte itself.
    static constexpr auto kStartBonus = [] {
        std::array<std::array<unsigned char, kByteKindCount>, kByteKindCount> bonus{};
        for (unsigned char before = 0; before < kByteKindCount; ++before)
            for (unsigned char here = 0; here < kByteKindCount; ++here)
                bonus[before][here] = StartsAWord(before, here) ? kWordStart : 0;
        return bonus;
    }();
    if (text.empty())
        return;
    size_t const nameStart = FileNameStart(text);
    unsigned char before = KindOf(text[0]);
    scores[0] = static_cast<char>(PlaceScore(true, 0, nameStart));
    for (size_t at = 1; at < text.size(); ++at) {
        unsigned char const here = KindOf(text[at]);
        scores[at] = static_cast<char>(kPerCharacter + kStartBonus[before][here] + (at >= nameStart ? kInFileName : 0));
        before = here;
    }
    if (nameStart > 0 && nameStart < text.size())
        scores[nameStart] = static_cast<char>(scores[nameStart] + kFileNameStart);
}

int PlaceScoreAt(Prepared const &candidate, size_t at)
{
    return static_cast<unsigned char>(candidate.placeScores[at]);
}

// Best alignment by dynamic programming over the positions where each query character
// occurs. A character at i after the previous one at j <= i - 2 gets
//   score(j) - min(kMaxGapPenalty, kGapPenalty * (i - j - 1))
//     = max(score(j) - kMaxGapPenalty, score(j) + kGapPenalty * j - kGapPenalty * (i - 1)),
// so two running maxima over the previous row serve every i; j = i - 1 is the run.
// Among equal scores the earliest placement of the previous character wins. Answers the
// cell where the best alignment ends (its score and, through "from", the rest), or -1
// when the query is no subsequence. wanted is not empty.
long Align(std::string const &wanted, Prepared const &candidate, Scratch &scratch)
{
    std::string_view const lowered = candidate.lowered;
    // At most one cell per position and query character.
    std::vector<Cell> &cells = scratch.cells;
    if (cells.size() < wanted.size() * lowered.size())
        cells.resize(wanted.size() * lowered.size());
    std::vector<size_t> &rowStarts = scratch.rowStarts;
    rowStarts.assign(1, 0);
    size_t count = 0;
    for (char const *found = Find(lowered, 0, wanted[0]); found;
         found = Find(lowered, static_cast<size_t>(found - lowered.data()) + 1, wanted[0])) {
        uint32_t const at = static_cast<uint32_t>(found - lowered.data());
        cells[count++] = Cell{at, PlaceScoreAt(candidate, at), 0};
    }
    if (count == 0)
        return -1;
    for (size_t q = 1; q < wanted.size(); ++q) {
        size_t const previousStart = rowStarts.back();
        size_t const previousEnd = count;
        rowStarts.push_back(previousEnd);
        RunningBest flat;    // score(j) - kMaxGapPenalty
        RunningBest sloped;  // score(j) + kGapPenalty * j
        size_t next = previousStart;
        for (char const *found = Find(lowered, cells[previousStart].at + 1, wanted[q]); found;
             found = Find(lowered, static_cast<size_t>(found - lowered.data()) + 1, wanted[q])) {
            uint32_t const at = static_cast<uint32_t>(found - lowered.data());
            for (; next < previousEnd && cells[next].at + 2 <= at; ++next) {
                flat.Offer(cells[next].score - kMaxGapPenalty, static_cast<uint32_t>(next));
                sloped.Offer(cells[next].score + kGapPenalty * static_cast<int>(cells[next].at),
                             static_cast<uint32_t>(next));
            }
            RunningBest best;
            if (sloped.any) {
                int const slopedValue = sloped.value - kGapPenalty * static_cast<int>(at - 1);
                bool const flatWins = flat.value > slopedValue || (flat.value == slopedValue && flat.cell < sloped.cell);
                best.Offer(flatWins ? flat.value : slopedValue, flatWins ? flat.cell : sloped.cell);
            }
            if (next < previousEnd && cells[next].at + 1 == at)
                best.Offer(cells[next].score + kConsecutive, static_cast<uint32_t>(next));
            if (best.any)
                cells[count++] = Cell{at, best.value + PlaceScoreAt(candidate, at), best.cell};
        }
        if (count == previousEnd)
            return -1; // no character q after the earliest place of the one before
    }
    size_t end = rowStarts.back();
    for (size_t c = end + 1; c < count; ++c)
        if (cells[c].score > cells[end].score)
            end = c;
    return static_cast<long>(end);
}

FuzzyMatch MatchPrepared(std::string const &wanted, Prepared const &candidate, Scratch &scratch)
{
    FuzzyMatch match;
    if (wanted.empty()) {
        match.matched = true;
        return match;
    }
    long const found = Align(wanted, candidate, scratch);
    if (found < 0)
        return match;
    size_t end = static_cast<size_t>(found);
    match.matched = true;
    match.score = scratch.cells[end].score;
    match.positions.resize(wanted.size());
    for (size_t q = wanted.size(); q > 0; --q) {
        match.positions[q - 1] = scratch.cells[end].at;
        end = scratch.cells[end].from;
    }
    return match;
}

// The order of the ranked: the higher score, then the shorter text, then the earlier one.
bool RanksBefore(FuzzyCandidates const &candidates, size_t aIndex, int aScore, size_t bIndex, int bScore)
{
    if (aScore != bScore)
        return aScore > bScore;
    size_t const aSize = candidates.Text(aIndex).size();
    size_t const bSize = candidates.Text(bIndex).size();
    if (aSize != bSize)
        return aSize < bSize;
    return aIndex < bIndex;
}

} // namespace

FuzzyMatch MatchFuzzy(std::string_view query, std::string_view candidate)
{
    std::string lowered(candidate);
    for (char &c : lowered)
        c = Lower(c);
    std::string placeScores(candidate.size(), '\0');
    WritePlaceScores(candidate, placeScores.data());
    Scratch scratch;
    return MatchPrepared(Compact(query), Prepared{lowered, placeScores}, scratch);
}

int ScoreFuzzyPlacement(std::string_view candidate, std::vector<size_t> const &positions)
{
    size_t const nameStart = FileNameStart(candidate);
    int score = 0;
    for (size_t q = 0; q < positions.size(); ++q) {
        score += PlaceScore(IsWordStart(candidate, positions[q]), positions[q], nameStart);
        if (q > 0)
            score += PairScore(positions[q - 1], positions[q]);
    }
    return score;
}

FuzzyCandidates::FuzzyCandidates(std::vector<std::string> const &texts)
{
    for (std::string const &text : texts)
        Add(text);
}

char *FuzzyCandidates::Arena::Take(size_t size)
{
    constexpr size_t kBlockSize = 1 << 20;
    if (m_blocks.empty() || m_used + size > m_size) {
        m_size = std::max(kBlockSize, size);
        m_blocks.push_back(std::unique_ptr<char[]>(new char[m_size])); // left unset: filled as taken
        m_used = 0;
    }
    char *const room = m_blocks.back().get() + m_used;
    m_used += size;
    return room;
}

void FuzzyCandidates::Arena::Clear()
{
    m_blocks.clear();
    m_used = 0;
    m_size = 0;
}

void FuzzyCandidates::Clear()
{
    m_texts.Clear();
    m_lowered.Clear();
    m_placeScores.Clear();
    m_entries.clear();
    m_size = 0;
}

void FuzzyCandidates::Add(std::string_view text)
{
    char *const copy = m_texts.Take(text.size());
    char *const lowered = m_lowered.Take(text.size());
    char *const placeScores = m_placeScores.Take(text.size());
    std::copy(text.begin(), text.end(), copy);
    std::transform(text.begin(), text.end(), lowered, [](char c) { return Lower(c); });
    WritePlaceScores(text, placeScores);
    if ((m_size & (kEntriesPerBlock - 1)) == 0)
        m_entries.push_back(std::make_unique_for_overwrite<Entry[]>(kEntriesPerBlock));
    m_entries.back()[m_size & (kEntriesPerBlock - 1)] = Entry{copy, lowered, placeScores, text.size()};
    ++m_size;
}

std::vector<RankedCandidate> RankFuzzy(std::string_view query, std::vector<std::string> const &candidates,
                                       size_t limit)
{
    return RankFuzzyAmong(query, FuzzyCandidates(candidates), nullptr, limit, nullptr);
}

std::vector<RankedCandidate> RankFuzzyAmong(std::string_view query, FuzzyCandidates const &candidates,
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
    size_t const count = among ? among->size() : candidates.Size();
    scored.reserve(count);
    if (matchedIndexes) {
        matchedIndexes->clear();
        matchedIndexes->reserve(count);
    }
    auto const prepared = [&candidates](size_t i) {
        return Prepared{candidates.Lowered(i), candidates.PlaceScores(i)};
    };
    for (size_t k = 0; k < count; ++k) {
        size_t const i = among ? (*among)[k] : k;
        int score = 0;
        if (!wanted.empty()) {
            long const end = Align(wanted, prepared(i), scratch);
            if (end < 0)
                continue;
            score = scratch.cells[static_cast<size_t>(end)].score;
        }
        if (matchedIndexes)
            matchedIndexes->push_back(i);
        scored.push_back({i, score});
    }
    auto const better = [&](Scored const &a, Scored const &b) {
        return RanksBefore(candidates, a.index, a.score, b.index, b.score);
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
        ranked.push_back({entry.index, MatchPrepared(wanted, prepared(entry.index), scratch)});
    return ranked;
}

void MergeRanked(FuzzyCandidates const &candidates, std::vector<RankedCandidate> &kept,
                 std::vector<RankedCandidate> &&more, size_t limit)
{
    std::vector<RankedCandidate> merged;
    merged.reserve(std::min(limit, kept.size() + more.size()));
    auto const better = [&](RankedCandidate const &a, RankedCandidate const &b) {
        return RanksBefore(candidates, a.index, a.match.score, b.index, b.match.score);
    };
    auto a = kept.begin();
    auto b = more.begin();
    while (merged.size() < limit && (a != kept.end() || b != more.end())) {
        bool const fromMore = a == kept.end() || (b != more.end() && better(*b, *a));
        merged.push_back(std::move(fromMore ? *b++ : *a++));
    }
    kept = std::move(merged);
}
