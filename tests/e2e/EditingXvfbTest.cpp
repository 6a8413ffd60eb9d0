// The editing a programmer expects, in the real window: a file with both kinds of line break
// in a project whose .editorconfig asks for tabs; Ctrl+Shift+D duplicates a line,
// Ctrl+Shift+Down moves it, Enter and Tab type a tab-indented line; the saved bytes keep
// every line's own break, and four undos give the file back byte for byte.
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

namespace {

using EditingOnXvfb = XvfbTest;

TEST_F(EditingOnXvfb, LineCommandsAndEditorConfigKeepAMixedFilesBytes)
{
    std::string const original = "int a;\r\nint b;\nint c;\r\n";
    m_session.Work().WriteFiles({{"proj/.editorconfig", "root = true\n[*.c]\nindent_style = tab\ntab_width = 8\n"},
                                 {"proj/mixed.c", original}});
    std::string const file = m_session.Work().File("proj/mixed.c");
    auto [editor, window] = m_session.StartFocusedEditor({file});
    ASSERT_NE(window, 0u) << m_session.Diagnostics(*editor);
    ASSERT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'GetTabsAsSpaces')"), "0")
        << m_session.Diagnostics(*editor);

    m_session.Keys({"ctrl+Home", "ctrl+shift+d", "ctrl+shift+Down", "End", "Return", "Tab"});
    m_session.Type("x;");
    ASSERT_TRUE(m_session.WaitForProbe("editor.send_command('CurrentDoc', 'GetCursorY')", "3"))
        << m_session.Diagnostics(*editor);
    m_session.Keys({"ctrl+s"});
    std::string const edited = "int a;\r\nint b;\nint a;\r\n\tx;\r\nint c;\r\n";
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == edited; }, 15.0))
        << "on disk: " << ReadFileBytes(file) << "\n" << m_session.Diagnostics(*editor);

    // The typed line, the Enter, the move and the copy: one undo each.
    m_session.Keys({"ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z", "ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == original; }, 15.0))
        << "on disk: " << ReadFileBytes(file) << "\n" << m_session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(m_session.Quit(*editor, result)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
