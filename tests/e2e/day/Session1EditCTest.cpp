// A user's day, first session: a C file named on the command line, a function typed with
// the keyboard (the editor carries each line's indentation to the next, Tab indents by the
// language's four spaces and Shift+Backspace takes them back), two undos and two redos, and
// Ctrl+S; the bytes on disk are checked before and after the save.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

std::string const kHeader = "#include <stdio.h>\n\n";
// What the keys below type, as C's settings (four columns, spaces for tabs) make it.
std::string const kFunction = "int sum(int n)\n"
                              "{\n"
                              "    int total = 0;\n"
                              "    for (int i = 0; i < n; i++) {\n"
                              "        total += i;\n"
                              "    }\n"
                              "    return total;\n"
                              "}\n";

TEST(DaySession1, TypingAFunctionInACFileIndentsUndoesRedoesAndSavesTheExactBytes)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const file = session.Work().File("sum.c");
    WriteFileBytes(file, kHeader);
    session.InstallProbe();
    auto editor = session.StartEditor({file});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_EQ(session.Probe("editor.send_command('CurrentDoc', 'GetFilename')"), file) << session.Diagnostics(*editor);

    session.Keys({"ctrl+End"});
    session.TypeLines({"int sum(int n)", "{"});
    session.Keys({"Tab"});
    session.TypeLines({"int total = 0;", "for (int i = 0; i < n; i++) {"});
    session.Keys({"Tab"});
    session.TypeLines({"total += i;"});
    session.Keys({"shift+BackSpace"});
    session.TypeLines({"}", "return total;"});
    session.Keys({"shift+BackSpace"});
    session.TypeLines({"}"});
    std::string const typed = kHeader + kFunction;
    ASSERT_TRUE(session.WaitForProbe("DocumentText()", typed)) << session.Diagnostics(*editor);
    EXPECT_EQ(ReadFileBytes(file), kHeader) << "nothing is saved before Ctrl+S";

    // The last Enter and the last brace are separate steps of the undo history.
    session.Keys({"ctrl+z"});
    EXPECT_TRUE(session.WaitForProbe("DocumentText()", typed.substr(0, typed.size() - 1)))
        << session.Diagnostics(*editor);
    session.Keys({"ctrl+z"});
    EXPECT_TRUE(session.WaitForProbe("DocumentText()", typed.substr(0, typed.size() - 2)))
        << session.Diagnostics(*editor);
    session.Keys({"ctrl+y", "ctrl+shift+z"});
    EXPECT_TRUE(session.WaitForProbe("DocumentText()", typed)) << session.Diagnostics(*editor);

    session.Keys({"ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == typed; }, 15.0))
        << "on disk:\n" << ReadFileBytes(file) << "\n" << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << "Ctrl+Q did not end the editor\n" << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(ReadFileBytes(file), typed);
}

} // namespace
