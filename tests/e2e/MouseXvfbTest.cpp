// The mouse in the real window as a hand gives it: xdotool click presses and releases at
// once (as a touchpad tap does), and every such click lands: it moves the cursor, opens a
// menu, brings a tab to the front and focuses the console. Five wheel notches scroll
// fifteen lines. A middle click pastes the PRIMARY selection another program holds, and a
// selection made in the editor becomes PRIMARY for the others.
#include "foundation/TextRenderer.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kBorder = 4;

class MouseOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!m_session.Prepare(reason))
            GTEST_SKIP() << reason;
        m_guiLineHeight = CreateTextRenderer("DejaVu Sans", 8)->GetCharHeight();
        m_lineHeight = CreateTextRenderer("DejaVu Sans Mono", 10)->GetCharHeight();
    }

    void Start(std::string const &path)
    {
        m_session.InstallProbe();
        m_editor = m_session.StartEditor({path});
        m_window = m_session.WaitForWindow();
        ASSERT_NE(m_window, 0u) << m_editor->ErrorsSoFar();
        m_geometry = m_session.Geometry(m_window);
        m_session.Focus(m_window);
    }

    // The document's text starts below the menu bar.
    int LineY(int row) const
    {
        // Below the menu bar and the document tabs (a strip 8 pixels taller than the
        // interface font, and a gap).
        int const viewTop = kBorder + m_guiLineHeight + 1 + kBorder + m_guiLineHeight + 8 + 4;
        return viewTop + row * m_lineHeight + m_lineHeight * 6 / 10;
    }
    // Far right in the view: past the end of every short line.
    int FarRightX() const { return m_geometry.width - 120; }

    void MoveTo(int x, int y)
    {
        m_session.Xdotool({"mousemove", "--window", std::to_string(m_window), std::to_string(x), std::to_string(y)});
    }
    void ClickAt(int x, int y, char const *button = "1")
    {
        MoveTo(x, y);
        m_session.Xdotool({"click", button});
    }

    void Quit()
    {
        ProcessResult result;
        ASSERT_TRUE(m_session.Quit(*m_editor, result, 15.0)) << "Ctrl+Q did not end the editor";
        EXPECT_EQ(result.exitStatus, 0) << result.errors;
    }

    XvfbSession m_session;
    std::unique_ptr<ChildProcess> m_editor;
    unsigned long m_window = 0;
    WindowGeometry m_geometry;
    int m_guiLineHeight = 0;
    int m_lineHeight = 0;
};

TEST_F(MouseOnXvfb, AClickMovesTheCursorOpensAMenuBringsATabForwardAndFocusesTheConsole)
{
    std::string const path = m_session.Work().Write("hello.c", "int main(void)\n{\n    return 0;\n}\n");
    Start(path);

    ClickAt(FarRightX(), LineY(2));
    EXPECT_TRUE(m_session.WaitForProbe("editor.send_command('CurrentDoc', 'GetCursorY')", "2"))
        << "a click on line 3 left the cursor on " << m_session.LastProbeAnswer() << "\n"
        << m_session.Diagnostics(*m_editor);
    EXPECT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'GetCursorX')"), "13") << "past the end: at the end";

    // The File menu's popup covers a point of the document list while it is open, in the
    // frame colour menus are filled with (the band left of the list has it).
    int const probeX = 6;
    int const probeY = 100;
    Screenshot before;
    ASSERT_TRUE(m_session.TakeScreenshot("before-menu", before));
    unsigned const frame = before.PixelAt(m_geometry.left + 2, m_geometry.top + 200);
    ASSERT_NE(before.PixelAt(m_geometry.left + probeX, m_geometry.top + probeY), frame);
    ClickAt(kBorder + 10, kBorder + m_guiLineHeight / 2); // the File title
    bool const opened = XvfbSession::WaitFor(
        [&] {
            Screenshot shot;
            return m_session.TakeScreenshot("menu", shot) &&
                   shot.PixelAt(m_geometry.left + probeX, m_geometry.top + probeY) == frame;
        },
        10.0);
    EXPECT_TRUE(opened) << "a click on File opened no menu; " << m_session.Diagnostics(*m_editor);
    m_session.Xdotool({"key", "Escape"});

    // The output window's tab titles sit along its bottom, above the status bar: "Search
    // results" first, then "Problems", then "Python". A click brings the console forward,
    // another focuses it, and what is typed then runs there.
    TextRenderer const &font = *CreateTextRenderer("DejaVu Sans", 8);
    int const tabsY = m_geometry.height - kBorder - m_guiLineHeight - 4 - 4 - m_guiLineHeight / 2 - 1;
    int const pythonTabX =
        kBorder + 2 + TextWidth(&font, "Search results") + 20 + TextWidth(&font, "Problems") + 20 + 10;
    ClickAt(pythonTabX, tabsY);
    ClickAt(m_geometry.width / 2, tabsY - 60);
    std::string const answer = m_session.Work().File("answer.txt");
    m_session.Type("open('" + answer + "', 'w').write('typed in the console')");
    m_session.Keys({"Return"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(answer) == "typed in the console"; }, 15.0))
        << "the console did not take the typing; " << m_session.Diagnostics(*m_editor);
    Quit();
}

TEST_F(MouseOnXvfb, FiveWheelNotchesScrollFifteenLines)
{
    m_session.Config().Write("CodePlinket/widget_history.txt", "OutputWindowHidden = 1\n");
    std::string text;
    for (int line = 0; line < 400; ++line)
        text += "line " + std::to_string(line) + "\n";
    Start(m_session.Work().Write("long.txt", text));

    MoveTo(FarRightX(), LineY(10));
    m_session.Xdotool({"click", "--repeat", "5", "--delay", "30", "5"});
    // Once the glide has come to rest, the row ten below the top shows line 15 + 10.
    std::string seen;
    bool const scrolled = XvfbSession::WaitFor(
        [&] {
            ClickAt(FarRightX(), LineY(10));
            seen = m_session.Probe("editor.send_command('CurrentDoc', 'GetCursorY')");
            return seen == "25";
        },
        20.0);
    EXPECT_TRUE(scrolled) << "a click ten rows down landed on line " << seen << "\n"
                          << m_session.Diagnostics(*m_editor);
    Quit();
}

TEST_F(MouseOnXvfb, AMiddleClickPastesPrimaryAndASelectionBecomesPrimary)
{
    std::string const xclip = FindProgram("xclip");
    ASSERT_FALSE(xclip.empty()) << "xclip is missing (scripts/install-deps.sh installs it)";
    std::string const path = m_session.Work().Write("hello.c", "int main(void)\n{\n}\n");
    Start(path);

    // Another program holds PRIMARY: xclip, in the foreground until the editor takes it.
    std::string const offered = m_session.Work().Write("offered.txt", "/* from xclip */");
    ProcessOptions options = m_session.DisplayOptions();
    options.timeoutSeconds = 60;
    ChildProcess holder({xclip, "-quiet", "-selection", "primary", "-i", offered}, options);
    auto primary = [&] { return RunProcess({xclip, "-o", "-selection", "primary"}, m_session.DisplayOptions()).output; };
    ASSERT_TRUE(XvfbSession::WaitFor([&] { return primary() == "/* from xclip */"; }, 10.0)) << primary();

    ClickAt(FarRightX(), LineY(1), "2");
    m_session.Keys({"ctrl+s"});
    std::string const pasted = "int main(void)\n{/* from xclip */\n}\n";
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(path) == pasted; }, 15.0))
        << "on disk: " << ReadFileBytes(path) << "\n"
        << m_session.Diagnostics(*m_editor);

    // A triple click selects the first line, which the other programs then paste.
    MoveTo(FarRightX(), LineY(0));
    m_session.Xdotool({"click", "--repeat", "3", "--delay", "60", "1"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return primary() == "int main(void)\n"; }, 15.0))
        << "PRIMARY holds \"" << primary() << "\"; " << m_session.Diagnostics(*m_editor);
    ProcessResult ended;
    EXPECT_TRUE(holder.Wait(ended, 15.0)) << "xclip kept PRIMARY after the editor took it";
    Quit();
}

} // namespace
