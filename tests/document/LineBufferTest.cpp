// The chunked table of lines against a plain vector of strings.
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

// Lines as a file holds them: LF or CR LF breaks, a lone CR inside some lines, NULs.
std::string MakeFileText(int lines, std::mt19937 &random, bool crlfOnly, bool lfOnly)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "line " + std::to_string(i);
        if (random() % 13 == 0)
            text += '\r'; // stays in the line: the break is the LF after the next byte
        text += std::string(random() % 20, "xyz\0"[random() % 4]);
        bool const crlf = crlfOnly || (!lfOnly && random() % 3 == 0);
        text += crlf ? "\r\n" : "\n";
    }
    text += "end";
    return text;
}

std::vector<std::string> SplitFileText(std::string const &text)
{
    std::vector<std::string> lines{""};
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (!lines.back().empty() && lines.back().back() == '\r')
                lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back().push_back(text[i]);
        }
    }
    return lines;
}

// Loads text as the loader does: complete lines in batches, then the last line.
void LoadText(LineBuffer &buffer, std::string const &text, LineBuffer::LoadedBreaks &breaks)
{
    char *block = buffer.NewLoadBlock(text.size() + 1);
    std::memcpy(block, text.data(), text.size());
    size_t from = 0;
    for (int batch = 1; from < text.size(); batch = batch * 3 % 1000 + 1) {
        size_t const next = buffer.AppendLoadedLines(block, from, text.size(), breaks, batch);
        if (next == from)
            break;
        from = next;
    }
    buffer.AppendLastLoadedLine(block, from, text.size() - from);
}

std::string Joined(std::vector<std::string> const &lines, std::string const &lineBreak)
{
    std::string text;
    for (size_t y = 0; y < lines.size(); ++y)
        text += (y ? lineBreak : "") + lines[y];
    return text;
}

// Tens of thousands of lines: loaded lines packed in chunks, edits that split, empty and
// merge chunks, and whole runs of lines in and out far apart.
TEST(LineBuffer, LoadedLinesAcrossManyChunksFollowLargeEdits)
{
    std::mt19937 random(23);
    LineBuffer buffer;
    std::string const text = MakeFileText(30000, random, false, false);
    std::vector<std::string> model = SplitFileText(text);
    LineBuffer::LoadedBreaks breaks;
    LoadText(buffer, text, breaks);
    ExpectSame(buffer, model, "after load");
    EXPECT_EQ(breaks.lf + breaks.crlf, 30000);

    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (int step = 0; step < 3000; ++step) {
        size_t const y = pick(model.size());
        int const Y = static_cast<int>(y);
        if (step % 3 == 0) {
            // A run of lines out, up to a few chunks long.
            size_t const n = std::min(pick(6000), model.size() - 1 - y);
            buffer.RemoveLines(Y, static_cast<int>(n));
            model.erase(model.begin() + Y, model.begin() + Y + static_cast<long>(n));
        } else if (step % 3 == 1) {
            std::string lines;
            for (size_t i = pick(5000); i > 0; --i)
                lines += (i % 17 ? "ab" : "") + std::string(i % 3, 'c') + "\n";
            buffer.InsertLines(Y, lines);
            std::vector<std::string> added = SplitFileText(lines);
            model.insert(model.begin() + Y, added.begin(), added.end());
        } else {
            RandomStep(buffer, model, random);
        }
        if (HasFatalFailure())
            return;
        if (step % 300 == 0)
            ExpectSame(buffer, model, "during edits");
    }
    ExpectSame(buffer, model, "after the edits");
    buffer.RemoveLines(0, buffer.Count() - 1);
    model.erase(model.begin(), model.end() - 1);
    ExpectSame(buffer, model, "all but the last line removed");
}

// Saving hands the text back byte for byte with the line break asked for, untouched
// loaded lines in a few large pieces, whatever was edited.
TEST(LineBuffer, WriteTextGivesTheTextBackWithTheBreakAskedFor)
{
    struct Case {
        char const *name;
        bool crlfOnly;
        bool lfOnly;
        char const *lineBreak;
        bool edit;
    };
    Case const cases[] = {
        {"lf as lf", false, true, "\n", false},         {"crlf as crlf", true, false, "\r\n", false},
        {"lf as crlf", false, true, "\r\n", false},    {"mixed as lf", false, false, "\n", false},
        {"lf edited", false, true, "\n", true},         {"crlf edited", true, false, "\r\n", true},
        {"mixed edited as crlf", false, false, "\r\n", true},
    };
    for (Case const &test : cases) {
        std::mt19937 random(5);
        LineBuffer buffer;
        std::string const text = MakeFileText(10000, random, test.crlfOnly, test.lfOnly);
        std::vector<std::string> model = SplitFileText(text);
        LineBuffer::LoadedBreaks breaks;
        LoadText(buffer, text, breaks);
        if (test.edit) {
            buffer.InsertChars(5000, 2, "edited");
            model[5000].insert(2, "edited");
            buffer.RemoveLines(9000, 1000); // the last chunks, so the file's last line goes
            model.erase(model.begin() + 9000, model.begin() + 10000);
            buffer.SplitLine(10, 3);
            model.insert(model.begin() + 11, model[10].substr(3));
            model[10].resize(3);
        }
        std::string written;
        int pieces = 0;
        ASSERT_TRUE(buffer.WriteText(test.lineBreak, [&](std::string_view piece) {
            written += piece;
            ++pieces;
            return true;
        })) << test.name;
        EXPECT_EQ(written, Joined(model, test.lineBreak)) << test.name;
        EXPECT_LT(pieces, 100) << test.name;
        // Lines untouched and already with the break asked for go as they lie, in one piece.
        bool const asLoaded = (test.lfOnly && std::string_view(test.lineBreak) == "\n") ||
                              (test.crlfOnly && std::string_view(test.lineBreak) == "\r\n");
        if (asLoaded && !test.edit) {
            EXPECT_EQ(pieces, 1) << test.name;
        }
        int calls = 0;
        EXPECT_FALSE(buffer.WriteText(test.lineBreak, [&](std::string_view) { return ++calls > 1; })) << test.name;
        EXPECT_EQ(calls, 1) << test.name; // stops at the first refusal
    }
}

} // namespace

// Lines past the long-line length keep room on both sides and move the shorter side of an
// edit: edits near either end, in the middle, larger than the room (a new buffer), cuts and
// joins all give what a plain string gives, and so does saving.
TEST(LineBuffer, LongLinesFollowRandomEditsOfAString)
{
    std::mt19937 random(11);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    LineBuffer buffer;
    std::vector<std::string> model;
    // A loaded line just past the length, borrowing its bytes, and a short one after it.
    std::string loaded(LineBuffer::kLongLineMinimum + 10, ' ');
    for (size_t i = 0; i < loaded.size(); ++i)
        loaded[i] = static_cast<char>('a' + i % 26);
    char *block = buffer.NewLoadBlock(loaded.size());
    std::memcpy(block, loaded.data(), loaded.size());
    buffer.AppendLoadedLine(block, static_cast<int>(loaded.size()));
    buffer.InsertLine(1, "short");
    model = {loaded, "short"};

    for (int step = 0; step < 3000; ++step) {
        std::string &line = model[0];
        size_t const length = line.size();
        // Most edits near one end or the other, some anywhere.
        size_t const x = pick(3) == 0 ? pick(length + 1) : pick(2) == 0 ? pick(std::min<size_t>(length + 1, 50))
                                                                        : length - pick(std::min<size_t>(length + 1, 50));
        switch (pick(6)) {
        case 0:
        case 1: {
            // Now and then more than the room on either side.
            size_t const count = pick(40) == 0 ? 70000 + pick(100000) : 1 + pick(4);
            std::string const chars(count, static_cast<char>('A' + pick(26)));
            buffer.InsertChars(0, static_cast<int>(x), chars);
            line.insert(x, chars);
            break;
        }
        case 2:
        case 3: {
            size_t const count = std::min(length - std::min(x, length), 1 + pick(pick(50) == 0 ? 60000 : 3));
            buffer.EraseChars(0, static_cast<int>(x), static_cast<int>(count));
            line.erase(x, count);
            break;
        }
        case 4:
            // Cut and joined again: the line's end goes and comes back.
            if (length > LineBuffer::kLongLineMinimum) {
                buffer.SplitLine(0, static_cast<int>(x));
                ASSERT_EQ(buffer.Get(1), std::string_view(line).substr(x)) << step;
                buffer.JoinWithNext(0);
            }
            break;
        case 5:
            if (length < 2 * LineBuffer::kLongLineMinimum) {
                std::string const more(LineBuffer::kLongLineMinimum, 'z');
                buffer.InsertChars(0, static_cast<int>(x), more);
                line.insert(x, more);
            }
            break;
        }
        ASSERT_EQ(buffer.Length(0), static_cast<int>(line.size())) << step;
        if (step % 50 == 0) {
            ASSERT_EQ(buffer.Get(0), line) << step;
            ASSERT_EQ(buffer.Get(1), model[1]) << step;
        }
        if (x < line.size()) {
            ASSERT_EQ(buffer.CharAt(static_cast<int>(x), 0), line[x]) << step;
        }
    }
    ExpectSame(buffer, model, "after the edits");
    std::string written;
    ASSERT_TRUE(buffer.WriteText("\n", [&](std::string_view piece) {
        written += piece;
        return true;
    }));
    EXPECT_EQ(written, model[0] + "\n" + model[1]);
    // Cut short, the line keeps what was before the cut.
    buffer.SplitLine(0, 7);
    EXPECT_EQ(buffer.Get(0), model[0].substr(0, 7));
    EXPECT_EQ(buffer.Get(1), model[0].substr(7));
}
