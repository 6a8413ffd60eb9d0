// Soft wrap and folding in the real window: Alt+Z wraps a long line (Down then moves to
// its second row, not to the next line) and unwraps it again; Ctrl+Shift+[ folds the
// block at the cursor, so that Down goes past it, and Ctrl+Shift+] opens it.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WrapFoldOnXvfb, AltZWrapsAndTheBracketKeysFold)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string longLine;
    for (int i = 0; i < 120; ++i)
        longLine += "word" + std::to_string(i) + " ";
    std::string const file = session.Work().Write("wrap.c", longLine + "\n"
                                                              "int f()\n"
                                                              "{\n"
                                                              "    return 1;\n"
                                                              "}\n"
                                                              "int g;\n");
    session.InstallProbe();
    auto editor = session.StartEditor({file});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    std::string const wrap = "editor.send_command('LocalSettings', 'GetInt', 'WordWrap')";
    std::string const line = "editor.send_command('CurrentDoc', 'GetCursorY', '')";
    std::string const column = "editor.send_command('CurrentDoc', 'GetCursorX', '')";
    ASSERT_TRUE(session.WaitForProbe(wrap, "0")) << session.Diagnostics(*editor);
    ASSERT_TRUE(session.WaitForProbe(line, "0")) << session.Diagnostics(*editor);

    session.Keys({"alt+z"});
    ASSERT_TRUE(session.WaitForProbe(wrap, "1")) << "after Alt+Z\n" << session.Diagnostics(*editor);
    session.Keys({"Down"});
    // The second row of the long line: still line 0, well into it.
    EXPECT_TRUE(session.WaitForProbe(line, "0")) << session.Diagnostics(*editor);
    std::string const x = session.Probe(column);
    EXPECT_GT(std::atoi(x.c_str()), 20) << x;
    session.Keys({"alt+z"});
    ASSERT_TRUE(session.WaitForProbe(wrap, "0")) << "after a second Alt+Z\n" << session.Diagnostics(*editor);
    session.Keys({"Down"});
    EXPECT_TRUE(session.WaitForProbe(line, "1")) << session.Diagnostics(*editor);

    // On "{": fold the block, Down goes past it to "}", and the fold opens again.
    session.Keys({"Down", "ctrl+shift+bracketleft", "Down"});
    EXPECT_TRUE(session.WaitForProbe(line, "4")) << "after folding\n" << session.Diagnostics(*editor);
    session.Keys({"Up", "ctrl+shift+bracketright", "Down"});
    EXPECT_TRUE(session.WaitForProbe(line, "3")) << "after unfolding\n" << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
