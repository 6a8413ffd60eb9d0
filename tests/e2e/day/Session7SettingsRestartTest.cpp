// A user's day, seventh session: two files open at chosen lines; in the Settings tab the
// user sets the tab size and the window's background colour from the keyboard; both take
// effect at once. After Ctrl+Q and a new start with no file named, the settings hold (in
// local_settings.txt and in the editor) and the same files are open at the same lines.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::string const kCurrentFile = "editor.send_command('CurrentDoc', 'GetFilename')";
std::string const kCursorLine = "editor.send_command('CurrentDoc', 'GetCursorY')";
std::string const kOpenFiles =
    "'\\n'.join(sorted(editor.send_command('DocViewManager', 'GetAllFilenames').split('\\n')))";

std::string NumberedLines(char const *word, int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::string(word) + " " + std::to_string(i) + "\n";
    return text;
}

// The commonest colour of a patch in the document view, right of its text (the view
// fills the window's width right of the document list and most of its height).
unsigned DocumentBackground(Screenshot const &shot, WindowGeometry const &window)
{
    std::map<unsigned, int> counts;
    int const left = window.left + window.width * 6 / 10, top = window.top + window.height * 3 / 10;
    for (int y = top; y < top + 20; ++y)
        for (int x = left; x < left + 20; ++x)
            ++counts[shot.PixelAt(x, y)];
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > best->second)
            best = it;
    return best->first;
}

TEST(DaySession7, SettingsChangedInTheTabAndTheOpenFilesAtTheirLinesSurviveARestart)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const notes = session.Work().Write("notes.txt", NumberedLines("note", 40));
    std::string const code = session.Work().Write("code.c", NumberedLines("// line", 60));
    session.InstallProbe();
    auto editor = session.StartShared({notes});
    unsigned long window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_EQ(session.Probe(kCurrentFile), notes) << session.Diagnostics(*editor);
    auto handOff = session.StartShared({code});
    ProcessResult handed;
    ASSERT_TRUE(handOff->Wait(handed, 20.0)) << session.Diagnostics(*editor);
    ASSERT_TRUE(session.WaitForProbe(kCurrentFile, code)) << session.Diagnostics(*editor);
    session.Focus(window);
    session.Keys({"ctrl+g"});
    session.Type("30");
    session.Keys({"Return", "ctrl+Tab"});
    ASSERT_TRUE(session.WaitForProbe(kCurrentFile, notes)) << session.Diagnostics(*editor);
    session.Keys({"ctrl+g"});
    session.Type("12");
    session.Keys({"Return"});
    ASSERT_TRUE(session.WaitForProbe(kCursorLine, "11")) << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe("editor.send_command('CurrentDoc', 'GetTabSize')"), "4");
    WindowGeometry const geometry = session.Geometry(window);
    Screenshot shot;
    ASSERT_TRUE(session.TakeScreenshot("before", shot));
    unsigned const defaultBackground = DocumentBackground(shot, geometry);

    // View > Settings, Alt+Down into it, a name's first letters, Enter, the value, Enter.
    session.Keys({"alt+v", "s", "alt+Down"});
    session.Type("tabsi");
    session.Keys({"Return"});
    session.Type("8");
    session.Keys({"Return"});
    session.Type("guiw");
    session.Keys({"Return"});
    session.Type("0,64,0");
    session.Keys({"Return"});
    EXPECT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetTabSize')", "8"))
        << session.Diagnostics(*editor);
    // Green as set, or the view's shade of it while another widget has the focus.
    auto greenBackground = [&] {
        if (!session.TakeScreenshot("green", shot))
            return false;
        unsigned const colour = DocumentBackground(shot, geometry);
        int const red = int(colour >> 16), green = int((colour >> 8) & 0xff), blue = int(colour & 0xff);
        return green >= red + 0x30 && green >= blue + 0x30;
    };
    EXPECT_TRUE(XvfbSession::WaitFor(greenBackground, 10.0))
        << std::hex << "background " << DocumentBackground(shot, geometry) << " (was " << defaultBackground << ")\n"
        << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << "Ctrl+Q did not end the editor\n" << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    std::string const settings = ReadFileBytes(session.Config().File("CodePlinket/local_settings.txt"));
    EXPECT_NE(settings.find("TabSize = 8\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("GuiWindowBackgroundColour = 0,64,0\n"), std::string::npos) << settings;

    // Started again with no file: the same two files, each at its line, and the settings.
    editor = session.StartEditor();
    window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    EXPECT_EQ(session.Probe(kOpenFiles), code + "\n" + notes) << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe(kCurrentFile + " + ':' + " + kCursorLine), notes + ":11") << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe("editor.send_command('CurrentDoc', 'GetTabSize')"), "8");
    session.Keys({"ctrl+Tab"});
    EXPECT_TRUE(session.WaitForProbe(kCurrentFile + " + ':' + " + kCursorLine, code + ":29"))
        << session.Diagnostics(*editor);
    EXPECT_TRUE(XvfbSession::WaitFor(greenBackground, 10.0))
        << std::hex << "background " << DocumentBackground(shot, geometry) << "\n" << session.Diagnostics(*editor);

    ASSERT_TRUE(session.Quit(*editor, result)) << "Ctrl+Q did not end the editor\n" << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
