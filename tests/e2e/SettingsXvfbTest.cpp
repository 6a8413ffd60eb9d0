// The Settings tab in the real window, from the keyboard alone: View > Settings, the focus
// moved down into it, the row found by typing its name, Enter, a new tab size, Enter. The
// open document uses the value at once, and local_settings.txt holds it after the run.
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using SettingsOnXvfb = XvfbTest;

TEST_F(SettingsOnXvfb, TheTabSizeChangedFromTheKeyboardIsStoredAndUsed)
{
    std::string const file = m_session.Work().Write("tabs.txt", "\tindented\n");
    auto [editor, window] = m_session.StartFocusedEditor({file});
    ASSERT_NE(window, 0u) << m_session.Diagnostics(*editor);
    std::string const tabSize = "editor.send_command('CurrentDoc', 'GetTabSize')";
    std::string const before = m_session.Probe(tabSize);
    ASSERT_NE(before, "(no answer)") << m_session.Diagnostics(*editor);
    ASSERT_NE(before, "7");

    // View > Settings: Document list, Output window, Python console, Command history, Settings.
    m_session.Keys({"alt+v", "Down", "Down", "Down", "Down", "Return"});
    m_session.Keys({"alt+Down"}); // from the document into the Settings tab below it
    m_session.Type("tabsi");
    m_session.Keys({"Return"});
    m_session.Type("7");
    m_session.Keys({"Return"});
    EXPECT_TRUE(m_session.WaitForProbe(tabSize, "7")) << "the document's tab size\n" << m_session.Diagnostics(*editor);

    // The store is written as the editor ends.
    ProcessResult result;
    ASSERT_TRUE(m_session.Quit(*editor, result)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    std::string const settings = ReadFileBytes(m_session.Config().File("CodePlinket/local_settings.txt"));
    EXPECT_TRUE(std::regex_search(settings, std::regex("(^|\n)TabSize *= *7\n"))) << "local_settings.txt:\n" << settings;
}

} // namespace
