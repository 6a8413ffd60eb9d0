// A long line's index answers as a walk from the start of the line does: columns at every
// byte, bytes at every column, and colours from its resume points, before and after edits.
#include "docview/LineIndex.h"

#include "foundation/TextCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Tabs, wide and combining characters, invalid bytes, comments and strings, long enough
// for many index places.
std::string MixedLine(size_t length)
{
    static char const *const pieces[] = {"\tword", "\xE4\xB8\xAD", "e\xCC\x81", "\xE9", " /* c */ ", "\"\"\"s\"\"\" ",
                                         "int x = 12;", "  "};
    std::string line;
    for (size_t i = 0; line.size() < length; ++i)
        line += pieces[(i * 5 + i / 3) % 8];
    return line;
}

std::unique_ptr<HighlighterLanguage> MakeLanguage()
{
    auto language = std::make_unique<HighlighterLanguage>();
    language->SetBlockCommentStart("/*");
    language->SetBlockCommentEnd("*/");
    language->SetMultilineString("\"\"\"");
    language->AddKeyword("int");
    return language;
}

void ExpectColumnsAsWalk(LineIndex &index, std::string const &line, int tabSize)
{
    for (size_t byte = 0; byte <= line.size() + 3; byte += 997) {
        ASSERT_EQ(index.ByteToColumn(line, static_cast<long long>(byte), tabSize),
                  TextCells::ByteToColumn(line, static_cast<long long>(byte), tabSize))
            << "byte " << byte;
    }
    int const columns = TextCells::LineColumns(line, tabSize);
    for (int column = 0; column <= columns + 3; column += 1009) {
        int into = 0, wantInto = 0;
        ASSERT_EQ(index.ColumnToByte(line, column, tabSize, &into), TextCells::ColumnToByte(line, column, tabSize, &wantInto))
            << "column " << column;
        ASSERT_EQ(into, wantInto) << "column " << column;
    }
}

TEST(LineIndex, ColumnsMatchAWalkFromTheStartThroughEdits)
{
    std::string line = MixedLine(100000);
    LineIndex index;
    ExpectColumnsAsWalk(index, line, 4);
    ExpectColumnsAsWalk(index, line, 8); // another tab size starts afresh

    // Edits inside the line: a tab shifts every tab stop after it, a wide character too.
    for (size_t at : {size_t(70000), size_t(5), size_t(99990)}) {
        line.insert(at, "\t\xE4\xB8\xAD");
        index.ChangedFrom(at);
        ExpectColumnsAsWalk(index, line, 8);
    }
}

// Edits that move the places along instead of dropping them: random inserts and deletes
// of tabs, wide, combining and plain characters, at character starts and inside
// characters, with every place known before each edit.
TEST(LineIndex, ColumnsMovedByEditsMatchAWalkFromTheStart)
{
    static char const *const pieces[] = {"\t", "x", "\xE4\xB8\xAD", "e\xCC\x81", "ab\tc", "\t\t", "   "};
    for (int tabSize : {4, 3}) {
        std::mt19937 random(static_cast<unsigned>(tabSize));
        // Tabs far apart: places between them shift by what the edit changed, the tab
        // after them takes the shift back to a whole number of stops.
        std::string line;
        while (line.size() < 40000)
            line += line.size() % 9000 < 20 ? "\t"
                    : line.size() % 7 == 0  ? "a run of plain ASCII text, long enough to be taken 16 at a time "
                                            : "word e\xCC\x81 \xE4\xB8\xAD ";
        LineIndex index;
        for (int edit = 0; edit < 120; ++edit) {
            // Every place known, then a sample of bytes and columns checked.
            index.ByteToColumn(line, static_cast<long long>(line.size()), tabSize);
            for (int probe = 0; probe < 12; ++probe) {
                long long const byte = static_cast<long long>(random() % (line.size() + 1));
                ASSERT_EQ(index.ByteToColumn(line, byte, tabSize), TextCells::ByteToColumn(line, byte, tabSize))
                    << "edit " << edit << " byte " << byte;
                unsigned const columns = static_cast<unsigned>(TextCells::LineColumns(line, tabSize) + 1);
                int const column = static_cast<int>(random() % columns);
                int into = 0, wantInto = 0;
                ASSERT_EQ(index.ColumnToByte(line, column, tabSize, &into),
                          TextCells::ColumnToByte(line, column, tabSize, &wantInto))
                    << "edit " << edit << " column " << column;
                ASSERT_EQ(into, wantInto);
            }
            size_t const at = random() % (line.size() + 1);
            if (random() % 2 == 0) {
                std::string const piece = pieces[random() % 7];
                line.insert(at, piece);
                index.Edited(line, at, 0, piece.size());
            } else {
                size_t const removed = std::min<size_t>(1 + random() % 6, line.size() - at);
                line.erase(at, removed);
                index.Edited(line, at, removed, 0);
            }
        }
    }
}

// The colours of a span drawn from the index's resume point are those of a walk from the
// start of the line.
TEST(LineIndex, ColouringFromAResumePointMatchesTheWholeWalk)
{
    auto language = MakeLanguage();
    std::string line = MixedLine(60000);
    struct Run {
        size_t start, length;
        HighlightColour colour;
        bool operator==(Run const &) const = default;
    };
    auto walkFrom = [&](size_t from, HighlightState state, size_t begin, size_t end) {
        std::vector<Run> runs;
        HighlightLineFrom(
            *language, line, from, state,
            [&](size_t start, size_t length, HighlightColour colour) {
                size_t const stop = std::min(start + length, end);
                size_t const first = std::max(start, begin);
                if (stop > first)
                    runs.push_back(Run{first, stop - first, colour});
            },
            end, [](size_t, HighlightState const &) {});
        return runs;
    };
    for (bool edited : {false, true}) {
        LineIndex index;
        if (edited) {
            line.insert(30000, "/* an open comment ");
            index.ChangedFrom(30000);
        }
        for (size_t begin : {size_t(0), size_t(5000), size_t(29990), size_t(45000), size_t(59000)}) {
            HighlightState state;
            size_t const from = index.HighlightStart(*language, line, begin, HighlightState(), state);
            EXPECT_LE(from, begin);
            EXPECT_EQ(walkFrom(from, state, begin, begin + 300), walkFrom(0, HighlightState(), begin, begin + 300))
                << "span at " << begin << (edited ? " after the edit" : "");
        }
    }
}

// Through random edits that open and close comments and strings, the colours from the
// index's resume points (its places moved by the edits, confirmed by a walk from the edit)
// are those of a walk from the start of the line.
TEST(LineIndex, ColouringAfterEditsMatchesTheWholeWalk)
{
    auto language = MakeLanguage();
    language->SetLineComment("//");
    std::string line = MixedLine(80000);
    auto walkFrom = [&](size_t from, HighlightState state, size_t begin, size_t end) {
        std::vector<std::pair<size_t, HighlightColour>> colours;
        HighlightLineFrom(
            *language, line, from, state,
            [&](size_t start, size_t length, HighlightColour colour) {
                for (size_t p = std::max(start, begin); p < std::min(start + length, end); ++p)
                    colours.emplace_back(p, colour);
            },
            end, [](size_t, HighlightState const &) {});
        return colours;
    };
    char const *const pieces[] = {"/*", "*/", "\"\"\"", "x", "int ", "  ", ""};
    std::mt19937 random(11);
    LineIndex index;
    for (int round = 0; round < 60; ++round) {
        // Spans far along and near the last edit, which make the index walk and keep places.
        size_t const far = random() % line.size();
        for (size_t begin : {far, line.size() - 200, far / 2}) {
            HighlightState state;
            size_t const from = index.HighlightStart(*language, line, begin, HighlightState(), state);
            ASSERT_LE(from, begin);
            ASSERT_EQ(walkFrom(from, state, begin, begin + 200), walkFrom(0, HighlightState(), begin, begin + 200))
                << "span at " << begin << " after " << round << " edits";
        }
        size_t const at = random() % line.size();
        std::string const piece = pieces[random() % 7];
        size_t const removed = piece.empty() ? std::min<size_t>(1 + random() % 5, line.size() - at) : 0;
        line.replace(at, removed, piece);
        index.Edited(line, at, removed, piece.size());
    }
}

// The state after a long line from the kept scan places equals the whole-line tests over
// it, as edits add and remove markers before, inside and after the places.
TEST(LineIndex, TheStateAfterTheLineMatchesTheWholeLineTestsThroughEdits)
{
    auto language = MakeLanguage();
    language->SetLineComment("//");
    std::string line = MixedLine(50000);
    LineIndex index;
    struct Edit {
        size_t at;
        char const *text;
    } const edits[] = {{49000, "/*"}, {20000, "\"\"\""}, {49990, "*/"}, {100, "//"}, {30000, "/*"}, {60, "x"}};
    for (HighlightState before : {HighlightState(), HighlightState{true, false}, HighlightState{false, true}}) {
        HighlightState want = before;
        AdvanceStateOverLine(*language, line, want);
        EXPECT_EQ(index.StateAfter(*language, line, before), want);
    }
    for (Edit const &edit : edits) {
        line.insert(std::min(edit.at, line.size()), edit.text);
        index.ChangedFrom(edit.at);
        HighlightState want;
        AdvanceStateOverLine(*language, line, want);
        EXPECT_EQ(index.StateAfter(*language, line, HighlightState()), want) << "after " << edit.text << " at " << edit.at;
    }
}

} // namespace
