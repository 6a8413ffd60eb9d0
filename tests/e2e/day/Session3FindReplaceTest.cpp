// A user's day, third session: find and replace in the document with Ctrl+F and Ctrl+H,
// find in files over a small tree with Ctrl+Shift+F and a hit opened with Enter in the
// results, then replace in files while one of the files is open with unsaved changes:
// that document takes the replacements as one undo step and keeps its file, the other
// files change on disk.
#include "tests/e2e/day/DayWorld.h"

#include <gtest/gtest.h>

namespace {

std::string const kCurrentFile = "editor.send_command('CurrentDoc', 'GetFilename')";
std::string const kCursorLine = "editor.send_command('CurrentDoc', 'GetCursorY')";
std::string const kResultLines = "editor.send_command('SearchResultsView', 'GetLineCount')";
std::string const kSelection = "editor.send_command('CurrentDoc', 'GetSelectionBlock')";

using DaySession3 = DayWorld;

TEST_F(DaySession3, FindAndReplaceInTheDocumentAndInFilesOfATree)
{
    TempDir const &work = m_session.Work();
    std::string const main = work.Write("tree/main.c", "int colour = 1;\nint shade = colour;\n");
    std::string const paint = work.Write("tree/paint.c", "void paint(int colour)\n{\n}\n");
    std::string const brush = work.Write("tree/sub/brush.c", "int brush;\nint colour_of_brush;\n");
    std::string const notes = work.Write("tree/notes.txt", "colour\n");
    ASSERT_TRUE(Start({main})) << Diagnostics();
    ASSERT_EQ(m_session.Probe(kCurrentFile), main) << Diagnostics();

    // In the document: Ctrl+F finds, Ctrl+H replaces every match (Alt+A, "Replace All").
    m_session.Keys({"ctrl+f"});
    m_session.Type("shade");
    m_session.Keys({"Return"});
    EXPECT_TRUE(m_session.WaitForProbe(kSelection, "shade")) << Diagnostics();
    EXPECT_EQ(m_session.Probe(kCursorLine), "1");
    m_session.Keys({"Escape", "ctrl+Home", "ctrl+h"});
    m_session.Type("shade");
    m_session.Keys({"Tab"});
    m_session.Type("tint");
    m_session.Keys({"alt+a"});
    std::string const replaced = "int colour = 1;\nint tint = colour;\n";
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", replaced)) << Diagnostics();
    m_session.Keys({"Escape", "ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(main) == replaced; }, 10.0))
        << ReadFileBytes(main) << Diagnostics();

    // In files: the only file with "brush" is in the sub-folder; its second hit opens with
    // Down, Down and Enter in the results.
    m_session.Keys({"ctrl+shift+f"});
    m_session.Type("brush");
    m_session.Keys({"Tab"});
    m_session.Type(work.File("tree"));
    m_session.Keys({"Tab"});
    m_session.Type("*.c");
    m_session.Keys({"Return"});
    // The heading, the file, two hits, a blank and four summary lines below the first.
    ASSERT_TRUE(m_session.WaitForProbe(kResultLines, "10")) << Diagnostics();
    // From the find bar past the document to the results below it.
    m_session.Keys({"alt+Down", "alt+Down", "Down", "Down", "Down", "Down", "Return"});
    EXPECT_TRUE(m_session.WaitForProbe(kCurrentFile + " + ':' + " + kCursorLine, brush + ":1"))
        << Diagnostics();
    EXPECT_EQ(m_session.Probe("DocumentText()"), ReadFileBytes(brush));

    // Unsaved typing in main.c, then replace in files over the tree.
    m_session.Keys({"ctrl+Tab"});
    ASSERT_TRUE(m_session.WaitForProbe(kCurrentFile, main)) << Diagnostics();
    m_session.Keys({"ctrl+End"});
    m_session.Type("int hue = colour;");
    std::string const typed = replaced + "int hue = colour;";
    ASSERT_TRUE(m_session.WaitForProbe("DocumentText()", typed)) << Diagnostics();
    m_session.Keys({"ctrl+shift+h"});
    m_session.Type("colour");
    m_session.Keys({"Tab"});
    m_session.Type("color");
    m_session.Keys({"Tab"});
    m_session.Type(work.File("tree"));
    m_session.Keys({"Tab"});
    m_session.Type("*.c");
    m_session.Keys({"Return"});
    std::string const recoloured = "int color = 1;\nint tint = color;\nint hue = color;";
    // The editor asks before it rewrites files; Return answers Yes.
    ASSERT_TRUE(m_session.AnswerQuestionBox("Return", 15.0, "Replace in files")) << "no question\n" << Diagnostics();
    m_session.Focus(m_window);
    bool const done = XvfbSession::WaitFor(
        [&] {
            return ReadFileBytes(paint) == "void paint(int color)\n{\n}\n" &&
                   ReadFileBytes(brush) == "int brush;\nint color_of_brush;\n" &&
                   m_session.Probe("DocumentText()", 2.0) == recoloured;
        },
        30.0);
    EXPECT_TRUE(done) << "paint.c: " << ReadFileBytes(paint) << "\nbrush.c: " << ReadFileBytes(brush) << "\n"
                      << Diagnostics();
    EXPECT_EQ(ReadFileBytes(main), replaced) << "the open document with unsaved changes keeps its file";
    EXPECT_EQ(ReadFileBytes(notes), "colour\n") << "the filter leaves other files alone";

    // The replacements in the open document are one step of its undo history.
    m_session.Keys({"Escape", "ctrl+z"});
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", typed)) << Diagnostics();
    m_session.Keys({"ctrl+y", "ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(main) == recoloured; }, 10.0))
        << ReadFileBytes(main) << Diagnostics();
    // The unmodified open file shows its new text.
    m_session.Keys({"ctrl+Tab"});
    EXPECT_TRUE(m_session.WaitForProbe(kCurrentFile, brush)) << Diagnostics();
    EXPECT_EQ(m_session.Probe("DocumentText()"), "int brush;\nint color_of_brush;\n");

    Quit();
}

} // namespace
