// Completion in the real window: typing the start of a word the document holds shows the
// pop-up (its band colour appears on screen), Tab puts the whole word in, and the saved
// file holds it.
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

namespace {

using CompletionOnXvfb = XvfbTest;

// The pop-up's entries are drawn on this colour.
constexpr unsigned kPopUpColour = 0x005050;

int PopUpPixels(XvfbSession &session, char const *name)
{
    return session.CountPixelsOnScreen(name, kPopUpColour);
}

TEST_F(CompletionOnXvfb, TheStartOfAWordShowsThePopUpAndTabCompletesIt)
{
    std::string const file = m_session.Work().Write("words.txt", "configuration = 1\n");
    auto [editor, window] = m_session.StartFocusedEditor({file});
    ASSERT_NE(window, 0u) << m_session.Diagnostics(*editor);
    m_session.Keys({"ctrl+End"});
    ASSERT_TRUE(m_session.WaitForProbe("editor.send_command('CurrentDoc', 'GetCursorY')", "1"))
        << m_session.Diagnostics(*editor);
    int const before = PopUpPixels(m_session, "before");
    ASSERT_GE(before, 0);

    m_session.Type("conf");
    int shown = 0;
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return (shown = PopUpPixels(m_session, "pop-up")) > before + 200; }, 15.0))
        << "no pop-up band: " << shown << " pixels of its colour, " << before << " before\n"
        << m_session.Diagnostics(*editor);

    m_session.Keys({"Tab", "ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == "configuration = 1\nconfiguration"; }, 15.0))
        << "saved: '" << ReadFileBytes(file) << "'\n"
        << m_session.Diagnostics(*editor);
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return PopUpPixels(m_session, "accepted") <= before; }, 15.0))
        << "the pop-up stayed after Tab\n" << m_session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(m_session.Quit(*editor, result)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
