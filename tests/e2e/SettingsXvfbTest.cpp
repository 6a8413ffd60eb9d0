// The Settings tab in the real window, from the keyboard alone: View > Settings, the focus
// moved down into it, the row found by typing its name, Enter, a new tab size, Enter. The
// open document uses the value at once, and local_settings.txt holds it after the run.
#include "tests/e2e/ProbedEditor.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(SettingsOnXvfb, TheTabSizeChangedFromTheKeyboardIsStoredAndUsed)
{
    ProbedEditor editor("editor.send_command('CurrentDoc', 'GetTabSize')");
    std::string const file = editor.Session().Work().Write("tabs.txt", "\tindented\n");
    std::string reason;
    if (!editor.Start(reason, {file})) {
        if (!editor.Prepared())
            GTEST_SKIP() << reason;
        FAIL() << reason;
    }
    std::string const before = editor.Probe();
    ASSERT_FALSE(before.empty()) << editor.Errors();
    ASSERT_NE(before, "7");

    editor.Key("alt+v");
    for (int i = 0; i < 4; ++i)
        editor.Key("Down"); // Document list, Output window, Python console, Command history, Settings
    editor.Key("Return");
    editor.Key("alt+Down"); // from the document into the Settings tab below it
    editor.Type("tabsi");
    editor.Key("Return");
    editor.Type("7");
    editor.Key("Return");

    EXPECT_TRUE(editor.ProbeUntil("7")) << "the document's tab size: " << editor.LastProbe() << "\n" << editor.Errors();
    // The store is written as the editor ends.
    EXPECT_EQ(editor.Quit(), 0) << editor.Errors();
    std::string const settings = ReadFileBytes(editor.Session().Config().File("CodePlinket/local_settings.txt"));
    EXPECT_TRUE(std::regex_search(settings, std::regex("(^|\n)TabSize *= *7\n"))) << "local_settings.txt:\n" << settings;
}

} // namespace
