#include "platform/Clipboard.h"

#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(Clipboard, EditorBytesLeaveAsUtf8)
{
    struct {
        std::string bytes;
        std::string utf8;
    } const cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},              // valid UTF-8 kept
        {"caf\xE9", "caf\xC3\xA9"},                  // Latin-1 range as Windows-1252
        {"\x80 \x93q\x94", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"}, // euro sign and curly quotes
        {"\x81", "\xC2\x81"},                        // a byte Windows-1252 leaves undefined
        {"\xC3", "\xC3\x83"},                        // a cut-off sequence is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // an encoded surrogate is not UTF-8
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (auto const &c : cases)
        EXPECT_EQ(EditorBytesToUtf8(c.bytes), c.utf8);
}

TEST(Clipboard, RoundTripsThroughThePlatformWithItsLength)
{
    FakePlatform platform;
    std::string const text("one\0two\n\xC3\xA9", 10);
    ASSERT_TRUE(SetClipboardText(text));
    std::string pasted;
    ASSERT_TRUE(GetClipboardText(pasted));
    EXPECT_EQ(pasted, text);

    platform.m_clipboardFails = true;
    EXPECT_FALSE(SetClipboardText("x"));
    EXPECT_FALSE(GetClipboardText(pasted));
}

} // namespace
