// The command palette in the real window: Ctrl+Shift+P, a few letters of a command's name
// or description and Enter run it; a command that needs an argument asks for it on the
// command line first.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

constexpr char const kFilename[] = "editor.send_command('CurrentDoc', 'GetFilename')";

TEST(CommandPaletteOnXvfb, AFewLettersAndEnterRunACommandAndOneWithAnArgumentAsksForIt)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir const &work = session.Work();
    std::string const notes = work.Write("notes.txt", "one   \ntwo\t\nthree\n");
    std::string const other = work.Write("other.txt", "other\n");
    auto [editor, window] = session.StartFocusedEditor({notes});
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    ASSERT_TRUE(session.WaitForProbe(kFilename, notes)) << session.Diagnostics(*editor);

    // An editing command, then a save, both from the palette: the effect is on disk.
    session.Keys({"ctrl+shift+p"});
    session.Type("removetrailing");
    session.Keys({"Return"});
    ASSERT_TRUE(session.WaitForProbe("DocumentText()", "one\ntwo\nthree\n"))
        << "after Ctrl+Shift+P removetrailing Enter\n" << session.Diagnostics(*editor);
    session.Keys({"ctrl+shift+p"});
    session.Type("save the document");
    session.Keys({"Return"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(notes) == "one\ntwo\nthree\n"; }, 15.0))
        << "after Ctrl+Shift+P save the document Enter: " << ReadFileBytes(notes) << "\n" << session.Diagnostics(*editor);

    // "Open a file" needs a path: the command line asks for it.
    session.Keys({"ctrl+shift+p"});
    session.Type("open a file");
    session.Keys({"Return"});
    session.Type(other);
    session.Keys({"Return"});
    EXPECT_TRUE(session.WaitForProbe(kFilename, other)) << "after Ctrl+Shift+P open a file Enter <path> Enter\n"
                                                        << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
