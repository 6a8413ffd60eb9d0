// A user's day, first session: a C file named on the command line, a function typed with
// the keyboard (the editor carries each line's indentation to the next, indents a level
// after an opening brace by the language's four spaces, closes brackets as they are opened
// and types over the closer, and Enter inside an empty block puts its brace on a line of its
// own), two undos and two redos, and Ctrl+S; the bytes on disk are checked before and after
// the save.
#include "tests/e2e/day/DayWorld.h"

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

using DaySession1 = DayWorld;

TEST_F(DaySession1, TypingAFunctionInACFileIndentsUndoesRedoesAndSavesTheExactBytes)
{
    std::string const file = m_session.Work().File("sum.c");
    WriteFileBytes(file, kHeader);
    ASSERT_TRUE(Start({file})) << Diagnostics();
    ASSERT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'GetFilename')"), file) << Diagnostics();

    m_session.Keys({"ctrl+End"});
    m_session.TypeLines({"int sum(int n)", "{"});
    m_session.TypeLines({"int total = 0;", "for (int i = 0; i < n; i++) {"});
    m_session.Type("total += i;");
    m_session.Keys({"Down", "End", "Return"});
    m_session.Type("return total;");
    m_session.Keys({"Down", "End", "Return"});
    std::string const typed = kHeader + kFunction;
    ASSERT_TRUE(m_session.WaitForProbe("DocumentText()", typed)) << Diagnostics();
    EXPECT_EQ(ReadFileBytes(file), kHeader) << "nothing is saved before Ctrl+S";

    // The last Enter and the line typed before it are separate steps of the undo history; the
    // line's indentation came with its Enter.
    m_session.Keys({"ctrl+z"});
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", typed.substr(0, typed.size() - 1)))
        << Diagnostics();
    m_session.Keys({"ctrl+z"});
    std::string withoutReturn = typed.substr(0, typed.size() - 1);
    withoutReturn.replace(withoutReturn.find("return total;"), 13, "");
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", withoutReturn)) << Diagnostics();
    m_session.Keys({"ctrl+y", "ctrl+shift+z"});
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", typed)) << Diagnostics();

    m_session.Keys({"ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == typed; }, 15.0))
        << "on disk:\n" << ReadFileBytes(file) << "\n" << Diagnostics();

    Quit();
    EXPECT_EQ(ReadFileBytes(file), typed);
}

} // namespace
