// The line feed finder and the loader's collection of line starts answer as a
// byte-by-byte search does, from any start, with feeds and carriage returns at the edges
// of their 64-byte windows and in the short window at the end.
#include "document/LineFeedFinder.h"
#include "document/LineStarts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

size_t NaiveNext(std::string const &text, size_t from)
{
    size_t const found = text.find('\n', from);
    return found == std::string::npos ? text.size() : found;
}

TEST(LineFeedFinder, FindsWhatAByteSearchFinds)
{
    std::vector<std::string> texts = {"", "\n", "abc", std::string(200, 'x')};
    for (size_t feed : {0, 1, 62, 63, 64, 65, 127, 128, 129, 190, 191, 199}) {
        std::string text(200, 'x');
        text[feed] = '\n';
        texts.push_back(text);
    }
    texts.push_back(std::string(130, '\n'));
    std::mt19937 random(5);
    for (int i = 0; i < 20; ++i) {
        std::string text;
        for (size_t length = random() % 700; text.size() < length;)
            text += random() % 9 == 0 ? '\n' : static_cast<char>('a' + random() % 26);
        texts.push_back(text);
    }
    for (std::string const &text : texts) {
        // Walking from feed to feed, as the loader does.
        LineFeedFinder walk(text.data(), text.size());
        for (size_t from = 0; from <= text.size();) {
            size_t const next = walk.Next(from);
            ASSERT_EQ(next, NaiveNext(text, from)) << "walk from " << from << " in " << text.size() << " bytes";
            from = next + 1;
        }
        // Any start, going back and forth.
        LineFeedFinder jumps(text.data(), text.size());
        for (int i = 0; i < 50; ++i) {
            size_t const from = random() % (text.size() + 1);
            ASSERT_EQ(jumps.Next(from), NaiveNext(text, from)) << "from " << from << " in " << text.size() << " bytes";
        }
    }
}

// Line starts (after each feed), the returns before the feeds counted, as the loader
// wants them: at most `count`, from `from` on.
LineStartsFound NaiveStarts(std::string const &text, size_t from, size_t count, std::vector<uint32_t> &starts)
{
    LineStartsFound found;
    for (size_t at = from, start = from; at < text.size() && found.count < count; ++at) {
        if (text[at] != '\n')
            continue;
        found.lastCrlf = at > start && text[at - 1] == '\r';
        found.crlfs += found.lastCrlf;
        starts.push_back(static_cast<uint32_t>(at + 1));
        ++found.count;
        start = at + 1;
    }
    return found;
}

TEST(LineStarts, BothWaysFindWhatAByteSearchFinds)
{
    std::vector<std::string> texts = {"", "\n", "\r\n", "\r", "abc", std::string(200, 'x'), std::string(130, '\n')};
    for (size_t feed : {0, 1, 62, 63, 64, 65, 127, 128, 129, 190, 191, 199}) {
        std::string text(200, 'x');
        text[feed] = '\n';
        if (feed > 0)
            text[feed - 1] = '\r'; // a return on the other side of a window's edge at 64
        texts.push_back(text);
    }
    std::mt19937 random(9);
    for (int i = 0; i < 40; ++i) {
        std::string text;
        for (size_t length = random() % 900; text.size() < length;) {
            unsigned const pick = random() % 12;
            text += pick == 0 ? '\n' : pick == 1 ? '\r' : static_cast<char>('a' + random() % 26);
        }
        texts.push_back(text);
    }
    using Collect = LineStartsFound (*)(char const *, size_t, size_t, size_t, uint32_t *);
    std::vector<std::pair<char const *, Collect>> ways = {{"sse2", CollectLineStartsSse2},
                                                          {"chosen", CollectLineStarts}};
    if (HasAvx2())
        ways.emplace_back("avx2", CollectLineStartsAvx2);
    for (std::string const &text : texts) {
        for (int trial = 0; trial < 12; ++trial) {
            // From the start, or from just after a feed, as the loader goes on.
            size_t from = 0;
            if (trial > 0 && !text.empty()) {
                size_t const feed = text.find('\n', random() % text.size());
                from = feed == std::string::npos ? text.size() : feed + 1;
            }
            size_t const count = trial % 3 == 0 ? 1000 : 1 + random() % 7;
            std::vector<uint32_t> expected;
            LineStartsFound const want = NaiveStarts(text, from, count, expected);
            for (auto const &[name, collect] : ways) {
                std::vector<uint32_t> got(count + 8);
                LineStartsFound const found = collect(text.data(), text.size(), from, count, got.data());
                got.resize(found.count);
                std::string const where = std::string(name) + " from " + std::to_string(from) + " of " +
                                          std::to_string(text.size()) + ", at most " + std::to_string(count);
                ASSERT_EQ(got, expected) << where;
                EXPECT_EQ(found.crlfs, want.crlfs) << where;
                if (want.count > 0) {
                    EXPECT_EQ(found.lastCrlf, want.lastCrlf) << where;
                }
            }
        }
    }
}

} // namespace
