// A display that takes its first connections late (a desktop session still starting, an X
// server short of processor time): the editor tries again for a few seconds and opens its
// window, instead of running on without one.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

TEST(LateDisplay, TheEditorWaitsForTheDisplayAndOpensItsWindow)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    ASSERT_TRUE(session.StopDisplay());
    auto editor = session.StartEditor();
    // It has tried and failed at least once before the display comes.
    ASSERT_TRUE(XvfbSession::WaitFor([&] { return editor->ErrorsSoFar().find("trying again") != std::string::npos; },
                                     20.0))
        << editor->ErrorsSoFar();
    ASSERT_TRUE(session.StartDisplayAgain());
    unsigned long const window = session.WaitForWindow(30.0);
    ASSERT_NE(window, 0u) << "no window once the display was there\n" << editor->ErrorsSoFar();

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
