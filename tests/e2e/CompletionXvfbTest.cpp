// Completion in the real window: typing the start of a word the document holds shows the
// pop-up (its band colour appears on screen), Tab puts the whole word in, and the saved
// file holds it.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

// The pop-up's entries are drawn on this colour.
constexpr unsigned kPopUpColour = 0x005050;

int PopUpPixels(XvfbSession &session, char const *name)
{
    Screenshot shot;
    if (!session.TakeScreenshot(name, shot))
        return -1;
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            count += shot.PixelAt(x, y) == kPopUpColour;
    return count;
}

TEST(CompletionOnXvfb, TheStartOfAWordShowsThePopUpAndTabCompletesIt)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const file = session.Work().Write("words.txt", "configuration = 1\n");
    auto [editor, window] = session.StartFocusedEditor({file});
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Keys({"ctrl+End"});
    ASSERT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetCursorY')", "1"))
        << session.Diagnostics(*editor);
    int const before = PopUpPixels(session, "before");
    ASSERT_GE(before, 0);

    session.Type("conf");
    int shown = 0;
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return (shown = PopUpPixels(session, "pop-up")) > before + 200; }, 15.0))
        << "no pop-up band: " << shown << " pixels of its colour, " << before << " before\n"
        << session.Diagnostics(*editor);

    session.Keys({"Tab", "ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == "configuration = 1\nconfiguration"; }, 15.0))
        << "saved: '" << ReadFileBytes(file) << "'\n"
        << session.Diagnostics(*editor);
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return PopUpPixels(session, "accepted") <= before; }, 15.0))
        << "the pop-up stayed after Tab\n" << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
