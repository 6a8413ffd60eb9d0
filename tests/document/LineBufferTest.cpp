// The gap buffer of lines against a plain vector of strings.
#include "document/LineBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

void ExpectSame(LineBuffer const &buffer, std::vector<std::string> const &model, char const *where)
{
    ASSERT_EQ(buffer.Count(), static_cast<int>(model.size())) << where;
    for (size_t y = 0; y < model.size(); ++y)
        ASSERT_EQ(buffer.Get(static_cast<int>(y)), model[y]) << where << " line " << y;
}

// One random change to the buffer and the same to the model.
void RandomStep(LineBuffer &buffer, std::vector<std::string> &model, std::mt19937 &random)
{
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    size_t const y = pick(model.size());
    std::string &line = model[y];
    int const Y = static_cast<int>(y);
    switch (pick(9)) {
    case 0: {
        size_t const x = pick(line.size() + 1);
        std::string const chars(pick(5) + 1, static_cast<char>('a' + pick(26)));
        buffer.InsertChars(Y, static_cast<int>(x), chars);
        line.insert(x, chars);
        break;
    }
    case 1: {
        if (line.empty())
            break;
        size_t const x = pick(line.size());
        size_t const n = 1 + pick(line.size() - x);
        buffer.EraseChars(Y, static_cast<int>(x), static_cast<int>(n));
        line.erase(x, n);
        break;
    }
    case 2: {
        size_t const x = pick(line.size() + 1);
        buffer.SplitLine(Y, static_cast<int>(x));
        std::string rest = line.substr(x);
        line.resize(x);
        model.insert(model.begin() + Y + 1, rest);
        break;
    }
    case 3:
        if (y + 1 < model.size()) {
            buffer.JoinWithNext(Y);
            line += model[y + 1];
            model.erase(model.begin() + Y + 1);
        }
        break;
    case 4: {
        std::string const text(pick(3), '\0'); // NULs are ordinary bytes
        buffer.InsertLine(Y, text);
        model.insert(model.begin() + Y, text);
        break;
    }
    case 5:
        if (model.size() > 1) {
            buffer.RemoveLine(Y);
            model.erase(model.begin() + Y);
        }
        break;
    case 6:
        buffer.Compact();
        break;
    case 7: {
        // Whole lines at once ('\n' between them), forwards or stored back to front.
        std::string text;
        for (size_t i = pick(40); i > 0; --i)
            text += "ab\n\0\r"[pick(5)];
        bool const reversed = pick(2) == 0;
        int const added = buffer.InsertLines(Y, reversed ? std::string(text.rbegin(), text.rend()) : text, reversed);
        std::vector<std::string> lines{""};
        for (char c : text) {
            if (c == '\n')
                lines.emplace_back();
            else
                lines.back().push_back(c);
        }
        ASSERT_EQ(added, static_cast<int>(lines.size()));
        model.insert(model.begin() + Y, lines.begin(), lines.end());
        break;
    }
    case 8: {
        size_t const n = std::min(pick(30), model.size() - 1 - y);
        buffer.RemoveLines(Y, static_cast<int>(n));
        model.erase(model.begin() + Y, model.begin() + Y + static_cast<long>(n));
        break;
    }
    }
}

TEST(LineBuffer, RandomOperationsMatchAVectorOfStrings)
{
    std::mt19937 random(7);
    LineBuffer buffer;
    std::vector<std::string> model;

    // Start from loaded lines that borrow their bytes from a load block.
    char *block = buffer.NewLoadBlock(1000);
    for (int i = 0; i < 100; ++i) {
        std::string const text = "loaded " + std::to_string(i);
        std::memcpy(block + i * 10, text.data(), std::min<size_t>(text.size(), 10));
        int const length = static_cast<int>(std::min<size_t>(text.size(), 10));
        buffer.AppendLoadedLine(block + i * 10, length);
        model.emplace_back(text.substr(0, 10));
    }
    ExpectSame(buffer, model, "after load");

    for (int step = 0; step < 20000; ++step) {
        RandomStep(buffer, model, random);
        if (HasFatalFailure())
            return;
        if (step % 500 == 0)
            ExpectSame(buffer, model, "during edits");
    }
    ExpectSame(buffer, model, "at the end");
}

// Many lines put back at once share one block; every line that leaves it (edited, removed)
// must keep its text, and the block goes with the last one.
TEST(LineBuffer, LinesPutBackAtOnceShareABlockUntilTheLastLeaves)
{
    std::mt19937 random(11);
    LineBuffer buffer;
    buffer.InsertLine(0, "only");
    std::vector<std::string> model{"only"};
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "line " + std::to_string(i) + (i % 7 ? std::string(i % 40, 'x') : "") + "\n";
    text += "last";
    ASSERT_GE(text.size(), 100000u);
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
        size_t const end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        if (end == text.size())
            break;
        from = end + 1;
    }
    size_t const before = buffer.MemoryUse();
    ASSERT_EQ(buffer.InsertLines(1, text), static_cast<int>(lines.size()));
    model.insert(model.begin() + 1, lines.begin(), lines.end());
    ASSERT_EQ(buffer.InsertLines(0, std::string(text.rbegin(), text.rend()), true), static_cast<int>(lines.size()));
    model.insert(model.begin(), lines.begin(), lines.end());
    ExpectSame(buffer, model, "after the inserts");
    EXPECT_GE(buffer.MemoryUse(), before + 2 * (text.size() - lines.size()));

    for (int step = 0; step < 20000; ++step) {
        RandomStep(buffer, model, random);
        if (HasFatalFailure())
            return;
        if (step % 1000 == 0)
            ExpectSame(buffer, model, "during edits");
    }
    ExpectSame(buffer, model, "after the edits");
    buffer.RemoveLines(1, buffer.Count() - 1);
    model.resize(1);
    buffer.EraseChars(0, 0, buffer.Length(0));
    buffer.InsertChars(0, 0, "kept");
    EXPECT_EQ(buffer.Get(0), "kept");
    EXPECT_LT(buffer.MemoryUse(), before + 1000); // both blocks gone
}

TEST(LineBuffer, CuttingTheEndOfABorrowedLineDoesNotTouchItsNeighbour)
{
    LineBuffer buffer;
    char *block = buffer.NewLoadBlock(16);
    std::memcpy(block, "abcdef", 6);
    buffer.AppendLoadedLine(block, 3);
    buffer.AppendLoadedLine(block + 3, 3);
    buffer.EraseChars(0, 1, 2);
    buffer.Append(0, "XY"); // must copy, not write over "def"
    EXPECT_EQ(buffer.Get(0), "aXY");
    EXPECT_EQ(buffer.Get(1), "def");
}

} // namespace
