// The interface's scale from the desktop: with the X resources' Xft.dpi at 192 the editor
// draws at twice the pixels it uses at 96, widgets and text alike.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InterfaceScaleOnXvfb, XftDpi192GivesTwiceThePixelsOf96)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const file = session.Work().Write("scaled.txt", "one\ntwo\nthree\n");
    session.InstallProbe();
    // The gutter: the marks' column, a widget metric, and the line numbers, in the font.
    std::string const gutter = "editor.send_command('CurrentDoc', 'GetGutterWidth', '')";
    auto gutterAt = [&](char const *dpi) {
        std::string why;
        EXPECT_TRUE(session.MergeXResources(std::string("Xft.dpi: ") + dpi, why)) << why;
        auto editor = session.StartEditor({file});
        unsigned long const window = session.WaitForWindow();
        EXPECT_NE(window, 0u) << session.Diagnostics(*editor);
        if (window == 0)
            return 0;
        session.Focus(window);
        EXPECT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetFilename', '').endswith('scaled.txt')",
                                         "True"))
            << session.Diagnostics(*editor);
        int const width = std::atoi(session.Probe(gutter).c_str());
        ProcessResult result;
        EXPECT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
        EXPECT_EQ(result.exitStatus, 0) << result.errors;
        return width;
    };
    int const at96 = gutterAt("96");
    int const at192 = gutterAt("192");
    EXPECT_GT(at96, 15) << "the marks' column and a digit";
    EXPECT_NEAR(at192, 2 * at96, 2) << "at 96 dpi " << at96 << ", at 192 " << at192;
}

} // namespace
