// A user's day, seventh session: two files open at chosen lines; in the Settings tab the
// user sets the tab size and the window's background colour from the keyboard; both take
// effect at once. After Ctrl+Q and a new start with no file named, the settings hold (in
// local_settings.txt and in the editor) and the same files are open at the same lines.
#include "tests/e2e/day/DayWorld.h"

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

using DaySession7 = DayWorld;

TEST_F(DaySession7, SettingsChangedInTheTabAndTheOpenFilesAtTheirLinesSurviveARestart)
{
    std::string const notes = m_session.Work().Write("notes.txt", NumberedLines("note", 40));
    std::string const code = m_session.Work().Write("code.c", NumberedLines("// line", 60));
    ASSERT_TRUE(Start({notes}, true)) << Diagnostics();
    ASSERT_EQ(m_session.Probe(kCurrentFile), notes) << Diagnostics();
    auto handOff = m_session.StartShared({code});
    ProcessResult handed;
    ASSERT_TRUE(handOff->Wait(handed, 20.0)) << Diagnostics();
    ASSERT_TRUE(m_session.WaitForProbe(kCurrentFile, code)) << Diagnostics();
    m_session.Focus(m_window);
    m_session.Keys({"ctrl+g"});
    m_session.Type("30");
    m_session.Keys({"Return", "ctrl+Tab"});
    ASSERT_TRUE(m_session.WaitForProbe(kCurrentFile, notes)) << Diagnostics();
    m_session.Keys({"ctrl+g"});
    m_session.Type("12");
    m_session.Keys({"Return"});
    ASSERT_TRUE(m_session.WaitForProbe(kCursorLine, "11")) << Diagnostics();
    EXPECT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'GetTabSize')"), "4");
    WindowGeometry const geometry = m_session.Geometry(m_window);
    Screenshot shot;
    ASSERT_TRUE(m_session.TakeScreenshot("before", shot));
    unsigned const defaultBackground = DocumentBackground(shot, geometry);

    // View > Settings, Alt+Down into it, a name's first letters, Enter, the value, Enter.
    m_session.Keys({"alt+v", "s", "alt+Down"});
    m_session.Type("tabsi");
    m_session.Keys({"Return"});
    m_session.Type("8");
    m_session.Keys({"Return"});
    m_session.Type("guiw");
    m_session.Keys({"Return"});
    m_session.Type("0,64,0");
    m_session.Keys({"Return"});
    EXPECT_TRUE(m_session.WaitForProbe("editor.send_command('CurrentDoc', 'GetTabSize')", "8"))
        << Diagnostics();
    // Green as set, or the view's shade of it while another widget has the focus.
    auto greenBackground = [&] {
        if (!m_session.TakeScreenshot("green", shot))
            return false;
        unsigned const colour = DocumentBackground(shot, geometry);
        int const red = int(colour >> 16), green = int((colour >> 8) & 0xff), blue = int(colour & 0xff);
        return green >= red + 0x30 && green >= blue + 0x30;
    };
    EXPECT_TRUE(XvfbSession::WaitFor(greenBackground, 10.0))
        << std::hex << "background " << DocumentBackground(shot, geometry) << " (was " << defaultBackground << ")\n"
        << Diagnostics();

    Quit();
    std::string const settings = ReadFileBytes(m_session.Config().File("CodePlinket/local_settings.txt"));
    EXPECT_NE(settings.find("TabSize = 8\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("GuiWindowBackgroundColour = 0,64,0\n"), std::string::npos) << settings;

    // Started again with no file: the same two files, each at its line, and the settings.
    ASSERT_TRUE(Start()) << Diagnostics();
    EXPECT_EQ(m_session.Probe(kOpenFiles), code + "\n" + notes) << Diagnostics();
    EXPECT_EQ(m_session.Probe(kCurrentFile + " + ':' + " + kCursorLine), notes + ":11") << Diagnostics();
    EXPECT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'GetTabSize')"), "8");
    m_session.Keys({"ctrl+Tab"});
    EXPECT_TRUE(m_session.WaitForProbe(kCurrentFile + " + ':' + " + kCursorLine, code + ":29"))
        << Diagnostics();
    EXPECT_TRUE(XvfbSession::WaitFor(greenBackground, 10.0))
        << std::hex << "background " << DocumentBackground(shot, geometry) << "\n" << Diagnostics();

    Quit();
}

} // namespace
