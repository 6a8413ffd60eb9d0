// A user's day, third session: find and replace in the document with Ctrl+F and Ctrl+H,
// find in files over a small tree with Ctrl+Shift+F and a hit opened with Enter in the
// results, then replace in files while one of the files is open with unsaved changes:
// that document takes the replacements as one undo step and keeps its file, the other
// files change on disk.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

std::string const kCurrentFile = "editor.send_command('CurrentDoc', 'GetFilename')";
std::string const kCursorLine = "editor.send_command('CurrentDoc', 'GetCursorY')";
std::string const kResultLines = "editor.send_command('SearchResultsView', 'GetLineCount')";
std::string const kSelection = "editor.send_command('CurrentDoc', 'GetSelectionBlock')";

TEST(DaySession3, FindAndReplaceInTheDocumentAndInFilesOfATree)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir const &work = session.Work();
    std::string const main = work.Write("tree/main.c", "int colour = 1;\nint shade = colour;\n");
    std::string const paint = work.Write("tree/paint.c", "void paint(int colour)\n{\n}\n");
    std::string const brush = work.Write("tree/sub/brush.c", "int brush;\nint colour_of_brush;\n");
    std::string const notes = work.Write("tree/notes.txt", "colour\n");
    session.InstallProbe();
    auto editor = session.StartEditor({main});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_EQ(session.Probe(kCurrentFile), main) << session.Diagnostics(*editor);

    // In the document: Ctrl+F finds, Ctrl+H replaces every match (Alt+A, "Replace All").
    session.Keys({"ctrl+f"});
    session.Type("shade");
    session.Keys({"Return"});
    EXPECT_TRUE(session.WaitForProbe(kSelection, "shade")) << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe(kCursorLine), "1");
    session.Keys({"Escape", "ctrl+Home", "ctrl+h"});
    session.Type("shade");
    session.Keys({"Tab"});
    session.Type("tint");
    session.Keys({"alt+a"});
    std::string const replaced = "int colour = 1;\nint tint = colour;\n";
    EXPECT_TRUE(session.WaitForProbe("DocumentText()", replaced)) << session.Diagnostics(*editor);
    session.Keys({"Escape", "ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(main) == replaced; }, 10.0))
        << ReadFileBytes(main) << session.Diagnostics(*editor);

    // In files: the only file with "brush" is in the sub-folder; its second hit opens with
    // Down, Down and Enter in the results.
    session.Keys({"ctrl+shift+f"});
    session.Type("brush");
    session.Keys({"Tab"});
    session.Type(work.File("tree"));
    session.Keys({"Tab"});
    session.Type("*.c");
    session.Keys({"Return"});
    // The heading, the file, two hits, a blank and four summary lines below the first.
    ASSERT_TRUE(session.WaitForProbe(kResultLines, "10")) << session.Diagnostics(*editor);
    // From the find bar past the document to the results below it.
    session.Keys({"alt+Down", "alt+Down", "Down", "Down", "Down", "Down", "Return"});
    EXPECT_TRUE(session.WaitForProbe(kCurrentFile + " + ':' + " + kCursorLine, brush + ":1"))
        << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe("DocumentText()"), ReadFileBytes(brush));

    // Unsaved typing in main.c, then replace in files over the tree.
    session.Keys({"ctrl+Tab"});
    ASSERT_TRUE(session.WaitForProbe(kCurrentFile, main)) << session.Diagnostics(*editor);
    session.Keys({"ctrl+End"});
    session.Type("int hue = colour;");
    std::string const typed = replaced + "int hue = colour;";
    ASSERT_TRUE(session.WaitForProbe("DocumentText()", typed)) << session.Diagnostics(*editor);
    session.Keys({"ctrl+shift+h"});
    session.Type("colour");
    session.Keys({"Tab"});
    session.Type("color");
    session.Keys({"Tab"});
    session.Type(work.File("tree"));
    session.Keys({"Tab"});
    session.Type("*.c");
    session.Keys({"Return"});
    std::string const recoloured = "int color = 1;\nint tint = color;\nint hue = color;";
    // Whether the editor asks before replacing is its own choice: a question gets Yes.
    bool const done = XvfbSession::WaitFor(
        [&] {
            if (!session.WindowIdTitled("Code Plinket").empty())
                session.AnswerQuestionBox("Return", 1.0);
            return ReadFileBytes(paint) == "void paint(int color)\n{\n}\n" &&
                   ReadFileBytes(brush) == "int brush;\nint color_of_brush;\n" &&
                   session.Probe("DocumentText()", 2.0) == recoloured;
        },
        30.0);
    EXPECT_TRUE(done) << "paint.c: " << ReadFileBytes(paint) << "\nbrush.c: " << ReadFileBytes(brush) << "\n"
                      << session.Diagnostics(*editor);
    EXPECT_EQ(ReadFileBytes(main), replaced) << "the open document with unsaved changes keeps its file";
    EXPECT_EQ(ReadFileBytes(notes), "colour\n") << "the filter leaves other files alone";

    // The replacements in the open document are one step of its undo history.
    session.Keys({"Escape", "ctrl+z"});
    EXPECT_TRUE(session.WaitForProbe("DocumentText()", typed)) << session.Diagnostics(*editor);
    session.Keys({"ctrl+y", "ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(main) == recoloured; }, 10.0))
        << ReadFileBytes(main) << session.Diagnostics(*editor);
    // The unmodified open file shows its new text.
    session.Keys({"ctrl+Tab"});
    EXPECT_TRUE(session.WaitForProbe(kCurrentFile, brush)) << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe("DocumentText()"), "int brush;\nint color_of_brush;\n");

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << "Ctrl+Q did not end the editor\n" << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
