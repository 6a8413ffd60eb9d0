// The command palette in the real window: Ctrl+Shift+P, a few letters of a command's name
// or description and Enter run it; a command that needs an argument asks for it on the
// command line first.
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

namespace {

using CommandPaletteOnXvfb = XvfbTest;

constexpr char const kFilename[] = "editor.send_command('CurrentDoc', 'GetFilename')";

TEST_F(CommandPaletteOnXvfb, AFewLettersAndEnterRunACommandAndOneWithAnArgumentAsksForIt)
{
    TempDir const &work = m_session.Work();
    std::string const notes = work.Write("notes.txt", "one   \ntwo\t\nthree\n");
    std::string const other = work.Write("other.txt", "other\n");
    auto [editor, window] = m_session.StartFocusedEditor({notes});
    ASSERT_NE(window, 0u) << m_session.Diagnostics(*editor);
    ASSERT_TRUE(m_session.WaitForProbe(kFilename, notes)) << m_session.Diagnostics(*editor);

    // An editing command, then a save, both from the palette: the effect is on disk.
    m_session.Keys({"ctrl+shift+p"});
    m_session.Type("removetrailing");
    m_session.Keys({"Return"});
    ASSERT_TRUE(m_session.WaitForProbe("DocumentText()", "one\ntwo\nthree\n"))
        << "after Ctrl+Shift+P removetrailing Enter\n" << m_session.Diagnostics(*editor);
    m_session.Keys({"ctrl+shift+p"});
    m_session.Type("save the document");
    m_session.Keys({"Return"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(notes) == "one\ntwo\nthree\n"; }, 15.0))
        << "after Ctrl+Shift+P save the document Enter: " << ReadFileBytes(notes) << "\n" << m_session.Diagnostics(*editor);

    // "Open a file" needs a path: the command line asks for it.
    m_session.Keys({"ctrl+shift+p"});
    m_session.Type("open a file");
    m_session.Keys({"Return"});
    m_session.Type(other);
    m_session.Keys({"Return"});
    EXPECT_TRUE(m_session.WaitForProbe(kFilename, other)) << "after Ctrl+Shift+P open a file Enter <path> Enter\n"
                                                        << m_session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(m_session.Quit(*editor, result)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
