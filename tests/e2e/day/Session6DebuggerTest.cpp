// A user's day, sixth session: a small C program compiled with gcc -g, a breakpoint set
// with F9, F5 asks for the program on the command line and runs it under gdb until the
// breakpoint, and F10 steps over one line: the cursor follows the program counter, and
// the gutter shows the program-counter arrow on that line, below the breakpoint's mark.
#include "tests/support/XvfbSession.h"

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

TEST(DaySession6, ABreakpointStopsTheProgramUnderGdbAndAStepMovesTheProgramCounter)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    if (FindProgram("gcc").empty() || FindProgram("gdb").empty())
        GTEST_SKIP() << "gcc or gdb is not installed (scripts/install-deps.sh installs them)";
    std::string const source = session.Work().Write("add.c", kProgram);
    std::string const program = session.Work().File("add");
    ProcessResult const compiled = RunProcess({FindProgram("gcc"), "-g", "-O0", "-o", program, source});
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.errors;
    session.InstallProbe();
    auto editor = session.StartEditor({source});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_EQ(session.Probe("editor.send_command('CurrentDoc', 'GetFilename')"), source) << session.Diagnostics(*editor);

    session.Keys({"ctrl+g"});
    session.Type("5");
    session.Keys({"Return", "F9", "F5"});
    // The first run asks for the program to debug.
    session.Type(program);
    session.Keys({"Return"});
    EXPECT_TRUE(session.WaitForProbe("editor.send_command('Script', 'GetPc')", source + "@4", 30.0))
        << session.Diagnostics(*editor);
    // The arrow joins the breakpoint's mark in the gutter.
    WindowGeometry const geometry = session.Geometry(window);
    Screenshot shot;
    Extent mark, arrow;
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] {
            if (!session.TakeScreenshot("paused", shot))
                return false;
            mark = FindColour(shot, geometry, IsMarkRed);
            arrow = FindColour(shot, geometry, IsArrowYellow);
            return mark.Found() && arrow.Found() && arrow.top <= mark.bottom && arrow.bottom >= mark.top;
        },
        15.0))
        << "mark rows " << mark.top << "-" << mark.bottom << ", arrow rows " << arrow.top << "-" << arrow.bottom
        << "\n" << session.Diagnostics(*editor);
    int const markHeight = mark.bottom - mark.top + 1; // about half a line

    session.Keys({"F10"});
    EXPECT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetCursorY')", "5", 20.0))
        << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe("editor.send_command('Script', 'GetPc')"), source + "@5");
    // One line below the mark, in the same gutter (the view may have scrolled).
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] {
            if (!session.TakeScreenshot("stepped", shot))
                return false;
            mark = FindColour(shot, geometry, IsMarkRed);
            arrow = FindColour(shot, geometry, IsArrowYellow);
            return mark.Found() && arrow.Found() && arrow.top > mark.bottom &&
                   arrow.top < mark.bottom + 2 * markHeight && arrow.left < mark.right && arrow.right > mark.left;
        },
        15.0))
        << "mark rows " << mark.top << "-" << mark.bottom << ", arrow rows " << arrow.top << "-" << arrow.bottom
        << "\n" << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << "Ctrl+Q did not end the editor\n" << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
