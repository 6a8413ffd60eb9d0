// Fuzzy matching: what matches, and which of the matches a user expects at the top.
#include "search/FuzzyMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

namespace {

std::string Top(std::string_view query, std::vector<std::string> const &candidates)
{
    std::vector<RankedCandidate> const ranked = RankFuzzy(query, candidates, 10);
    return ranked.empty() ? std::string("(none)") : candidates[ranked[0].index];
}

TEST(FuzzyMatch, WhatMatches)
{
    struct Case {
        char const *query;
        char const *candidate;
        bool matched;
    } const cases[] = {
        {"dvc", "docview/DocView.cpp", true},
        {"DOCV", "docview", true},     // case is ignored
        {"doc view", "docview", true}, // blanks in the query are ignored
        {"", "anything", true},
        {"vd", "dv", false}, // order matters
        {"xyz", "abc", false},
        {"aa", "a", false},
    };
    for (Case const &c : cases)
        EXPECT_EQ(MatchFuzzy(c.query, c.candidate).matched, c.matched) << c.query << " / " << c.candidate;
}

TEST(FuzzyMatch, RankingAUserExpects)
{
    struct Case {
        char const *query;
        std::vector<std::string> candidates;
        char const *top;
    } const cases[] = {
        // Word starts (after a separator or at a case change) beat letters inside words.
        {"fb", {"gui/fooobar.cpp", "gui/FindBar.cpp"}, "gui/FindBar.cpp"},
        {"fb", {"gui/afxb.cpp", "gui/find_bar.cpp"}, "gui/find_bar.cpp"},
        // The file name beats a folder of the same name.
        {"main", {"main/app.cpp", "app/main.cpp"}, "app/main.cpp"},
        // A run of letters beats the same letters scattered.
        {"abc", {"a/x/b/y/c", "x/abc"}, "x/abc"},
        // Equal scores: the shorter path.
        {"read", {"docs/readme.txt", "readme"}, "readme"},
        // Initials of the file name's words.
        {"dvc", {"docview/DocViewCommands.cpp", "devices/conf.c", "dvc/readme"}, "docview/DocViewCommands.cpp"},
    };
    for (Case const &c : cases)
        EXPECT_EQ(Top(c.query, c.candidates), c.top) << c.query;
}

TEST(FuzzyMatch, FindsTheBestPlacementNotTheFirst)
{
    // Taking the first "a" would leave "b" far away and inside a word.
    FuzzyMatch const match = MatchFuzzy("ab", "a_xb_ab");
    ASSERT_TRUE(match.matched);
    EXPECT_EQ(match.positions, (std::vector<size_t>{5, 6}));
}

TEST(FuzzyMatch, PositionsPointAtTheQueryInOrder)
{
    std::mt19937 random(7);
    std::string const alphabet = "abcAB/_.x";
    for (int round = 0; round < 2000; ++round) {
        std::string candidate;
        for (int i = 0; i < int(random() % 40); ++i)
            candidate += alphabet[random() % alphabet.size()];
        std::string query;
        for (int i = 0; i < int(random() % 5) + 1; ++i)
            query += "abc"[random() % 3];
        FuzzyMatch const match = MatchFuzzy(query, candidate);
        if (!match.matched)
            continue;
        ASSERT_EQ(match.positions.size(), query.size());
        for (size_t q = 0; q < query.size(); ++q) {
            ASSERT_LT(match.positions[q], candidate.size());
            EXPECT_EQ(std::tolower(candidate[match.positions[q]]), query[q]) << query << " / " << candidate;
            if (q > 0) {
                EXPECT_GT(match.positions[q], match.positions[q - 1]);
            }
        }
    }
}

// Every placement of the query is tried on short texts: the match found scores as its own
// placement does, and no other placement scores higher.
TEST(FuzzyMatch, TheMatchIsTheBestScoringPlacement)
{
    std::mt19937 random(11);
    std::string const alphabet = "abAB/_.x";
    for (int round = 0; round < 1500; ++round) {
        std::string candidate;
        for (int i = 0; i < int(random() % 28); ++i)
            candidate += alphabet[random() % alphabet.size()];
        std::string query;
        for (int i = 0; i < int(random() % 4) + 1; ++i)
            query += "ab"[random() % 2];
        FuzzyMatch const match = MatchFuzzy(query, candidate);
        int best = -1000000;
        bool any = false;
        std::vector<size_t> placement(query.size());
        // Each query character's position after the one before it, in every way there is.
        auto const place = [&](auto const &self, size_t q, size_t from) -> void {
            if (q == query.size()) {
                best = std::max(best, ScoreFuzzyPlacement(candidate, placement));
                any = true;
                return;
            }
            for (size_t at = from; at < candidate.size(); ++at)
                if (std::tolower(candidate[at]) == query[q]) {
                    placement[q] = at;
                    self(self, q + 1, at + 1);
                }
        };
        place(place, 0, 0);
        ASSERT_EQ(match.matched, any) << query << " / " << candidate;
        if (!any)
            continue;
        EXPECT_EQ(match.score, best) << query << " / " << candidate;
        EXPECT_EQ(ScoreFuzzyPlacement(candidate, match.positions), match.score) << query << " / " << candidate;
    }
}

// Ranking among the previous matches gives what ranking them all gives.
TEST(FuzzyMatch, RankingAmongThePreviousMatchesAgreesWithRankingAll)
{
    std::vector<std::string> texts = {"src/gui/MenuBar.cpp", "gui/menu.h",  "tests/MenuBarTest.cpp", "menu",
                                      "docs/manual.txt",     "Makefile",    "src/main.c",            "m/e/n/u"};
    FuzzyCandidates const candidates(texts);
    std::vector<size_t> survivors;
    RankFuzzyAmong("m", candidates, nullptr, 100, &survivors);
    for (char const *query : {"me", "men", "menu", "menub"}) {
        std::vector<size_t> narrowed;
        std::vector<RankedCandidate> const among = RankFuzzyAmong(query, candidates, &survivors, 3, &narrowed);
        std::vector<RankedCandidate> const all = RankFuzzy(query, texts, 3);
        ASSERT_EQ(among.size(), all.size()) << query;
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(among[i].index, all[i].index) << query;
            EXPECT_EQ(among[i].match.positions, all[i].match.positions) << query;
        }
        survivors = narrowed;
    }
}

TEST(FuzzyMatch, RankKeepsTheBestWithinTheLimit)
{
    std::vector<std::string> candidates;
    for (int i = 0; i < 100; ++i)
        candidates.push_back("folder" + std::to_string(i) + "/file.txt");
    candidates.push_back("ft.txt");
    std::vector<RankedCandidate> const ranked = RankFuzzy("ft", candidates, 5);
    ASSERT_EQ(ranked.size(), 5u);
    EXPECT_EQ(candidates[ranked[0].index], "ft.txt");
    EXPECT_TRUE(RankFuzzy("zzz", candidates, 5).empty());
}

// A big list is kept in blocks: every candidate, on either side of a block's end, keeps its
// text and is found.
TEST(FuzzyMatch, ManyCandidatesAddedOneAtATimeKeepTheirTexts)
{
    FuzzyCandidates candidates;
    std::vector<std::string> texts;
    for (int i = 0; i < 10000; ++i) {
        texts.push_back("Dir" + std::to_string(i % 7) + "/File" + std::to_string(i) + ".c");
        candidates.Add(texts.back());
    }
    ASSERT_EQ(candidates.Size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(candidates.Text(i), texts[i]) << i;
        ASSERT_EQ(candidates.Lowered(i).size(), texts[i].size()) << i;
    }
    for (size_t wanted : {0u, 4095u, 4096u, 8191u, 8192u, 9999u}) {
        std::string const query = "file" + std::to_string(wanted) + ".c";
        std::vector<RankedCandidate> const ranked = RankFuzzyAmong(query, candidates, nullptr, 1, nullptr);
        ASSERT_EQ(ranked.size(), 1u) << query;
        EXPECT_EQ(ranked[0].index, wanted) << query;
    }
    candidates.Clear();
    EXPECT_EQ(candidates.Size(), 0u);
}

} // namespace
