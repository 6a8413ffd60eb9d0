// Framing of language-server messages: bodies come back whole however the bytes are cut,
// and a broken header block is reported and skipped without losing what follows.
#include "platform/LanguageServerFraming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps calling Next until it returns Incomplete, so when this returns no whole message is waiting
// and a later Feed carries on from the partial one. For a result other than Message, body holds
// the problem's text; without a problems list that text is dropped and reading goes on.
std::vector<std::string> Drain(FrameReader &reader, std::vector<std::string> *problems = nullptr)
{
    std::vector<std::string> bodies;
    std::string body;
    for (;;) {
        FrameReader::Result const result = reader.Next(body);
        if (result == FrameReader::Result::Incomplete)
            return bodies;
        if (result == FrameReader::Result::Message)
            bodies.push_back(body);
        else if (problems)
            problems->push_back(body);
    }
}

TEST(LanguageServerFraming, BodiesSurviveAnyCutOfTheStream)
{
    // The empty body must still come back as a message. The last one is 17 bytes but 16
    // characters, so a length counted in characters would cut it one byte short.
    std::string const bodies[] = {"{\"a\":1}", "", "{\"text\":\"\xc3\xa9\\r\\n\"}"};
    std::string stream;
    for (auto const &body : bodies)
        stream += FrameMessage(body);
    // Pieces of one byte split every line ending and the two-byte character; the whole stream in
    // one piece makes a single Feed yield three messages.
    for (size_t piece : {size_t(1), size_t(3), size_t(7), stream.size()}) {
        FrameReader reader;
        std::vector<std::string> got;
        for (size_t i = 0; i < stream.size(); i += piece) {
            reader.Feed(std::string_view(stream).substr(i, piece));
            for (auto &body : Drain(reader))
                got.push_back(body);
        }
        EXPECT_EQ(got, std::vector<std::string>(std::begin(bodies), std::end(bodies))) << "pieces of " << piece;
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}

TEST(LanguageServerFraming, OtherHeadersAndLetterCaseAreAccepted)
{
    FrameReader reader;
    reader.Feed("content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}");
    EXPECT_EQ(Drain(reader), std::vector<std::string>{"{}"});
}

TEST(LanguageServerFraming, BrokenHeaderBlocksAreReportedAndSkipped)
{
    struct Case {
        char const *name;
        std::string broken;
    } const cases[] = {
        {"no length", "Content-Type: x\r\n\r\n"},
        {"letters for a length", "Content-Length: ten\r\n\r\n"},
        {"negative length", "Content-Length: -4\r\n\r\n"},
        {"absurd length", "Content-Length: 99999999999999\r\n\r\n"},
    };
    for (Case const &c : cases) {
        FrameReader reader;
        // Both blocks arrive in one Feed, so the reader has to find the good message right behind
        // the broken block's blank line.
        reader.Feed(c.broken + FrameMessage("{\"after\":true}"));
        std::vector<std::string> problems;
        EXPECT_EQ(Drain(reader, &problems), std::vector<std::string>{"{\"after\":true}"}) << c.name;
        EXPECT_EQ(problems.size(), 1u) << c.name;
    }
}

TEST(LanguageServerFraming, EndlessNoiseWithoutHeadersIsDroppedNotKept)
{
    FrameReader reader;
    // No blank line ever ends this header block, so the reader has to give up on it by size. One
    // problem covers the whole run, and the emptied buffer lets the next message start at its own
    // header.
    reader.Feed(std::string(20000, 'x'));
    std::vector<std::string> problems;
    EXPECT_TRUE(Drain(reader, &problems).empty());
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(reader.Buffered(), 0u);
    reader.Feed(FrameMessage("{}"));
    EXPECT_EQ(Drain(reader), std::vector<std::string>{"{}"});
}

} // namespace
