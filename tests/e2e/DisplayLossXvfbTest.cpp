// The display going away under a running editor (the desktop session ends, the X server
// crashes): the editor must end promptly with a clear message, never spin or hang - also
// while a modal message box has the main thread.
#include "tests/support/Process.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class DisplayLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!m_session.Prepare(reason))
            GTEST_SKIP() << reason;
    }

    // Ends the display and expects the editor to follow within two seconds.
    void ExpectPromptEndAfterTheDisplayGoes(ChildProcess &editor)
    {
        ASSERT_TRUE(m_session.StopDisplay());
        ProcessResult result;
        ASSERT_TRUE(editor.Wait(result, 2.0)) << "still running 2 s after the display ended:\n" << result.errors;
        EXPECT_EQ(result.exitStatus, 1) << result.errors;
        EXPECT_NE(result.errors.find("Lost the connection to the display"), std::string::npos) << result.errors;
    }

    XvfbSession m_session;
};

TEST_F(DisplayLoss, TheEditorEndsWithAMessage)
{
    std::unique_ptr<ChildProcess> editor = m_session.StartEditor();
    ASSERT_NE(m_session.WaitForWindow(), 0u) << editor->ErrorsSoFar();
    ExpectPromptEndAfterTheDisplayGoes(*editor);
}

TEST_F(DisplayLoss, TheEditorEndsWithAMessageBoxOpen)
{
    // The start-up script opens the About box, which holds the main thread until answered.
    std::ofstream(m_session.DataDirectory() + "/startup.py", std::ios::app)
        << "\neditor.send_command('GuiManager', 'About', '')\n";
    std::unique_ptr<ChildProcess> editor = m_session.StartEditor();
    bool const boxShown =
        XvfbSession::WaitFor([&] { return m_session.HasWindowTitled("About Code Plinket"); }, 15.0);
    ASSERT_TRUE(boxShown) << editor->ErrorsSoFar();
    ExpectPromptEndAfterTheDisplayGoes(*editor);
}

} // namespace
