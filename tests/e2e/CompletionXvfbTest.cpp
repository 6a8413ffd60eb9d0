// Completion in the real window: typing the start of a word the document holds shows the
// pop-up (its band colour appears on screen), Tab puts the whole word in, and the saved
// file holds it.
#include "tests/e2e/ProbedEditor.h"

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
    ProbedEditor editor("'%s,%s' % (editor.send_command('CurrentDoc', 'GetCursorY'), "
                        "editor.send_command('CurrentDoc', 'GetCursorX'))");
    std::string const file = editor.Session().Work().Write("words.txt", "configuration = 1\n");
    std::string reason;
    if (!editor.Start(reason, {file})) {
        if (!editor.Prepared())
            GTEST_SKIP() << reason;
        FAIL() << reason;
    }
    XvfbSession &session = editor.Session();
    editor.Key("ctrl+End");
    ASSERT_TRUE(editor.ProbeUntil("1,0")) << editor.LastProbe() << "\n" << editor.Errors();
    int const before = PopUpPixels(session, "before");
    ASSERT_GE(before, 0);

    editor.Type("conf");
    int shown = 0;
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return (shown = PopUpPixels(session, "pop-up")) > before + 200; }, 15.0))
        << "no pop-up band: " << shown << " pixels of its colour, " << before << " before; "
        << session.LastScreenshotPath() << "\n"
        << editor.Errors();

    editor.Key("Tab");
    editor.Key("ctrl+s");
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == "configuration = 1\nconfiguration"; }, 15.0))
        << "saved: '" << ReadFileBytes(file) << "'\n"
        << editor.Errors();
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return PopUpPixels(session, "accepted") <= before; }, 15.0))
        << "the pop-up stayed after Tab; " << session.LastScreenshotPath();

    EXPECT_EQ(editor.Quit(), 0) << editor.Errors();
}

} // namespace
