// Many cursors in the real window: Ctrl+D three times then a typed character replaces three
// occurrences and one Ctrl+Z brings them back; Shift+Alt+Down twice then a typed character
// writes on three lines; Esc goes back to one cursor.
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

namespace {

using ManyCursorsOnXvfb = XvfbTest;

constexpr char const *kCount = "editor.send_command('CurrentDoc', 'GetSelectionCount')";

TEST_F(ManyCursorsOnXvfb, CtrlDThenTypingAndShiftAltDownThenTyping)
{
    std::string const start = "foo bar\nfoo baz\nfoo qux\n";
    std::string const file = m_session.Work().Write("words.txt", start);
    auto [editor, window] = m_session.StartFocusedEditor({file});
    ASSERT_NE(window, 0u) << m_session.Diagnostics(*editor);
    ASSERT_TRUE(m_session.WaitForProbe("DocumentText()", start)) << m_session.Diagnostics(*editor);

    m_session.Keys({"ctrl+d", "ctrl+d", "ctrl+d"});
    ASSERT_TRUE(m_session.WaitForProbe(kCount, "3")) << m_session.Diagnostics(*editor);
    m_session.Type("x");
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", "x bar\nx baz\nx qux\n")) << m_session.Diagnostics(*editor);
    m_session.Keys({"ctrl+z"});
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", start)) << "one Ctrl+Z\n" << m_session.Diagnostics(*editor);

    m_session.Keys({"Escape", "ctrl+Home", "shift+alt+Down", "shift+alt+Down"});
    ASSERT_TRUE(m_session.WaitForProbe(kCount, "3")) << m_session.Diagnostics(*editor);
    m_session.Type("y");
    // (The probe's DocumentText leaves one cursor: the cursors are counted first.)
    EXPECT_TRUE(m_session.WaitForProbe("editor.send_command('CurrentDoc', 'GetCursorX')", "1"))
        << m_session.Diagnostics(*editor);
    EXPECT_EQ(m_session.Probe(kCount), "3");
    m_session.Keys({"Escape"});
    EXPECT_TRUE(m_session.WaitForProbe(kCount, "1")) << "Esc\n" << m_session.Diagnostics(*editor);
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", "yfoo bar\nyfoo baz\nyfoo qux\n"))
        << m_session.Diagnostics(*editor);
}

} // namespace
