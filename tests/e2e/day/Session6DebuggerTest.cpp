// A user's day, sixth session: a small C program compiled with gcc -g, a breakpoint set
// with F9, F5 asks for the program on the command line and runs it under gdb until the
// breakpoint, and F10 steps over one line: the cursor follows the program counter, and
// the gutter shows the program-counter arrow on that line, below the breakpoint's mark.
#include "tests/e2e/day/DayWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The rows and columns of the window where a colour is found.
struct Extent {
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    bool Found() const { return bottom >= 0; }
};

template <typename Test>
Extent FindColour(Screenshot const &shot, WindowGeometry const &window, Test const &matches)
{
    Extent extent;
    for (int y = window.top; y < window.top + window.height; ++y)
        for (int x = window.left; x < window.left + window.width; ++x) {
            unsigned const pixel = shot.PixelAt(x, y);
            if (matches(int(pixel >> 16), int((pixel >> 8) & 0xff), int(pixel & 0xff))) {
                extent.top = std::min(extent.top, y);
                extent.bottom = std::max(extent.bottom, y);
                extent.left = std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
            }
        }
    return extent;
}

// The breakpoint's red ball and the program counter's yellow arrow.
bool IsMarkRed(int r, int g, int b) { return r > 180 && g < 60 && b < 60; }
bool IsArrowYellow(int r, int g, int b) { return r > 200 && g > 150 && b < 80; }

std::string const kProgram = "#include <stdio.h>\n"
                             "\n"
                             "int main(void)\n"
                             "{\n"
                             "    int a = 1;\n"          // line 4 (from 0): the breakpoint
                             "    int b = a + 1;\n"      // line 5: after one step
                             "    printf(\"%d\\n\", a + b);\n"
                             "    return 0;\n"
                             "}\n";

using DaySession6 = DayWorld;

TEST_F(DaySession6, ABreakpointStopsTheProgramUnderGdbAndAStepMovesTheProgramCounter)
{
    if (FindProgram("gcc").empty() || FindProgram("gdb").empty())
        GTEST_SKIP() << "gcc or gdb is not installed (scripts/install-deps.sh installs them)";
    std::string const source = m_session.Work().Write("add.c", kProgram);
    std::string const program = m_session.Work().File("add");
    ProcessResult const compiled = RunProcess({FindProgram("gcc"), "-g", "-O0", "-o", program, source});
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.errors;
    ASSERT_TRUE(Start({source})) << Diagnostics();
    ASSERT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'GetFilename')"), source) << Diagnostics();

    m_session.Keys({"ctrl+g"});
    m_session.Type("5");
    m_session.Keys({"Return", "F9", "F5"});
    // The first run asks for the program to debug.
    m_session.Type(program);
    m_session.Keys({"Return"});
    EXPECT_TRUE(m_session.WaitForProbe("editor.send_command('Script', 'GetPc')", source + "@4", 30.0))
        << Diagnostics();
    // The arrow joins the breakpoint's mark in the gutter.
    WindowGeometry const geometry = m_session.Geometry(m_window);
    Screenshot shot;
    Extent mark, arrow;
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] {
            if (!m_session.TakeScreenshot("paused", shot))
                return false;
            mark = FindColour(shot, geometry, IsMarkRed);
            arrow = FindColour(shot, geometry, IsArrowYellow);
            return mark.Found() && arrow.Found() && arrow.top <= mark.bottom && arrow.bottom >= mark.top;
        },
        15.0))
        << "mark rows " << mark.top << "-" << mark.bottom << ", arrow rows " << arrow.top << "-" << arrow.bottom
        << "\n" << Diagnostics();
    int const markHeight = mark.bottom - mark.top + 1; // about half a line

    m_session.Keys({"F10"});
    EXPECT_TRUE(m_session.WaitForProbe("editor.send_command('CurrentDoc', 'GetCursorY')", "5", 20.0))
        << Diagnostics();
    EXPECT_EQ(m_session.Probe("editor.send_command('Script', 'GetPc')"), source + "@5");
    // One line below the mark, in the same gutter (the view may have scrolled).
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] {
            if (!m_session.TakeScreenshot("stepped", shot))
                return false;
            mark = FindColour(shot, geometry, IsMarkRed);
            arrow = FindColour(shot, geometry, IsArrowYellow);
            return mark.Found() && arrow.Found() && arrow.top > mark.bottom &&
                   arrow.top < mark.bottom + 2 * markHeight && arrow.left < mark.right && arrow.right > mark.left;
        },
        15.0))
        << "mark rows " << mark.top << "-" << mark.bottom << ", arrow rows " << arrow.top << "-" << arrow.bottom
        << "\n" << Diagnostics();

    Quit();
}

} // namespace
