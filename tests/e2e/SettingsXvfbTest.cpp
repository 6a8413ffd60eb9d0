// The Settings tab in the real window, from the keyboard alone: View > Settings, the focus
// moved down into it, the row found by typing its name, Enter, a new tab size, Enter. The
// open document uses the value at once, and local_settings.txt holds it after the run.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(SettingsOnXvfb, TheTabSizeChangedFromTheKeyboardIsStoredAndUsed)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const file = session.Work().Write("tabs.txt", "\tindented\n");
    auto [editor, window] = session.StartFocusedEditor({file});
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    std::string const tabSize = "editor.send_command('CurrentDoc', 'GetTabSize')";
    std::string const before = session.Probe(tabSize);
    ASSERT_NE(before, "(no answer)") << session.Diagnostics(*editor);
    ASSERT_NE(before, "7");

    // View > Settings: Document list, Output window, Python console, Command history, Settings.
    session.Keys({"alt+v", "Down", "Down", "Down", "Down", "Return"});
    session.Keys({"alt+Down"}); // from the document into the Settings tab below it
    session.Type("tabsi");
    session.Keys({"Return"});
    session.Type("7");
    session.Keys({"Return"});
    EXPECT_TRUE(session.WaitForProbe(tabSize, "7")) << "the document's tab size\n" << session.Diagnostics(*editor);

    // The store is written as the editor ends.
    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    std::string const settings = ReadFileBytes(session.Config().File("CodePlinket/local_settings.txt"));
    EXPECT_TRUE(std::regex_search(settings, std::regex("(^|\n)TabSize *= *7\n"))) << "local_settings.txt:\n" << settings;
}

} // namespace
