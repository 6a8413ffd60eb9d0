// The go-anywhere box in the real window: Ctrl+P in a project with .git, a few letters of a
// file's name and Enter open it; "name:42" opens the file at line 42.
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

namespace {

using GoAnywhereOnXvfb = XvfbTest;

// A Python expression giving the current document's path and its cursor line, counted from 0, so
// that one comparison checks both.
constexpr char const kWhere[] =
    "'%s %s' % (editor.send_command('CurrentDoc', 'GetFilename'), editor.send_command('CurrentDoc', 'GetCursorY'))";

TEST_F(GoAnywhereOnXvfb, CtrlPOpensAProjectFileFromAFewLettersAndGoesToTheLineAsked)
{
    TempDir const &work = m_session.Work();
    std::string lines;
    for (int i = 1; i <= 60; ++i)
        lines += "line " + std::to_string(i) + "\n";
    work.Write("project/.git/HEAD", "ref: refs/heads/main\n");
    std::string const main = work.Write("project/src/main.c", "int main(void) { return 0; }\n");
    std::string const strings = work.Write("project/src/util/strings.h", "#pragma once\n");
    std::string const readme = work.Write("project/docs/readme.txt", lines);
    auto [editor, window] = m_session.StartFocusedEditor({main});
    ASSERT_NE(window, 0u) << m_session.Diagnostics(*editor);
    // Confirms the starting point before any key is sent, so a later match can only come from a
    // change of document.
    ASSERT_TRUE(m_session.WaitForProbe(kWhere, main + " 0")) << m_session.Diagnostics(*editor);

    m_session.Keys({"ctrl+p"});
    // The letters needn't be adjacent: "str" begins strings.h and "h" is its extension.
    m_session.Type("strh");
    m_session.Keys({"Return"});
    EXPECT_TRUE(m_session.WaitForProbe(kWhere, strings + " 0")) << "after Ctrl+P strh Enter\n" << m_session.Diagnostics(*editor);

    m_session.Keys({"ctrl+p"});
    m_session.Type("readme:42");
    m_session.Keys({"Return"});
    EXPECT_TRUE(m_session.WaitForProbe(kWhere, readme + " 41")) << "after Ctrl+P readme:42 Enter\n"
                                                              << m_session.Diagnostics(*editor);

    ProcessResult result;
    // No document was edited, so no question about unsaved work should hold up the end.
    ASSERT_TRUE(m_session.Quit(*editor, result)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
