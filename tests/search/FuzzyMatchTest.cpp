// Fuzzy matching: what matches, and which of the matches a user expects at the top.
#include "search/FuzzyMatch.h"

#include <gtest/gtest.h>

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

} // namespace
