// The state after a long line kept through edits equals the whole-line tests over the
// line as it is, whatever the edits add or take away: markers of comments and strings,
// line comments before, among and after the kept places, near the ends and far apart.
#include "docview/LineEndScans.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

std::unique_ptr<HighlighterLanguage> MakeLanguage(bool lineComment)
{
    auto language = std::make_unique<HighlighterLanguage>();
    language->SetBlockCommentStart("/*");
    language->SetBlockCommentEnd("*/");
    language->SetMultilineString("\"\"\"");
    if (lineComment)
        language->SetLineComment("//");
    return language;
}

HighlightState FromScratch(HighlighterLanguage const &language, std::string const &line, HighlightState before)
{
    AdvanceStateOverLine(language, line, before);
    return before;
}

TEST(LineEndScans, TheStateAfterTheLineMatchesTheWholeLineTestsThroughRandomEdits)
{
    static char const *const pieces[] = {"/*", "*/", "\"\"\"", "//", "\"", "*", "/", "x", "word ", "\t"};
    for (bool lineComment : {true, false}) {
        auto const language = MakeLanguage(lineComment);
        std::mt19937 random(lineComment ? 3 : 4);
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        // Sparse markers in a line of many scan places.
        std::string line;
        while (line.size() < 60000)
            line += pick(40) == 0 ? pieces[pick(5)] : "some text, ";
        LineEndScans scans;
        HighlightState const starts[] = {HighlightState(), HighlightState{true, false}, HighlightState{false, true}};
        for (int step = 0; step < 600; ++step) {
            size_t const at = pick(5) == 0 ? line.size() - std::min(line.size(), pick(100)) : pick(line.size() + 1);
            switch (pick(4)) {
            case 0:
            case 1: {
                std::string const text = pick(3) == 0 ? std::string(pick(3000), 'y') : pieces[pick(10)];
                line.insert(at, text);
                scans.Edited(line, at, 0, text.size());
                break;
            }
            case 2: {
                size_t const removed = std::min(line.size() - at, pick(4) == 0 ? pick(5000) : pick(4));
                std::string const text = pick(2) == 0 ? "" : pieces[pick(10)];
                line.replace(at, removed, text);
                scans.Edited(line, at, removed, text.size());
                break;
            }
            case 3:
                if (pick(10) == 0) {
                    line.insert(at, "//");
                    scans.ChangedFrom(at);
                }
                break;
            }
            // Several edits between two looks now and then, as keys between two frames.
            if (pick(3) == 0)
                continue;
            HighlightState const before = starts[pick(3)];
            ASSERT_EQ(scans.StateAfter(*language, line, before), FromScratch(*language, line, before))
                << "step " << step << (lineComment ? " with" : " without") << " line comments, " << line.size()
                << " bytes";
        }
    }
}

} // namespace
