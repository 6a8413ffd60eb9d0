// The changes against the git index in the real window: a file of a repository made here,
// lines changed by typing (unsaved), then F7 and Shift+F7 walk the changes; with none
// there, F7 leaves the cursor where it is.
#include "tests/support/TestGitRepository.h"
#include "tests/support/XvfbSession.h"
#include "tests/support/XvfbWindows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GitChangesOnXvfb, TypedChangesAreMarkedAndF7AndShiftF7GoToThem)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TestGitRepository repository;
    ASSERT_TRUE(repository.IsReady()) << "git is needed for this test";
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "line " + std::to_string(i) + "\n";
    std::string const file = repository.Write("notes.txt", text);
    ASSERT_TRUE(repository.CommitAll());

    StartedEditor started = session.StartFocusedEditor({file});
    ASSERT_NE(started.window, 0u) << session.Diagnostics(*started.process);
    std::string const cursorY = "editor.send_command('CurrentDoc', 'GetCursorY')";
    ASSERT_TRUE(session.WaitForProbe(cursorY, "0")) << session.Diagnostics(*started.process);
    session.Keys({"F7"}); // nothing changed yet: the cursor stays
    session.Keys({"Down"});
    ASSERT_TRUE(session.WaitForProbe(cursorY, "1")) << session.Diagnostics(*started.process);

    // Lines 5 and 20 (from 1) changed, not saved.
    for (int line : {4, 19}) {
        session.Keys({"ctrl+g"});
        session.Type(std::to_string(line + 1));
        session.Keys({"Return"});
        ASSERT_TRUE(session.WaitForProbe(cursorY, std::to_string(line))) << session.Diagnostics(*started.process);
        session.Type("changed ");
    }
    session.Keys({"ctrl+Home"});
    ASSERT_TRUE(session.WaitForProbe(cursorY, "0")) << session.Diagnostics(*started.process);
    // The marks come from the comparison off the main thread: F7 until it goes there.
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] {
            session.Keys({"F7"});
            return session.Probe(cursorY) == "4";
        },
        15.0))
        << session.Diagnostics(*started.process);
    session.Keys({"F7"});
    EXPECT_TRUE(session.WaitForProbe(cursorY, "19")) << session.Diagnostics(*started.process);
    session.Keys({"F7"}); // round to the first again
    EXPECT_TRUE(session.WaitForProbe(cursorY, "4")) << session.Diagnostics(*started.process);
    session.Keys({"shift+F7"}); // and back round to the last
    EXPECT_TRUE(session.WaitForProbe(cursorY, "19")) << session.Diagnostics(*started.process);

    // Out without saving: the file stays as committed.
    session.Keys({"ctrl+q"});
    EXPECT_TRUE(ClickNoInMessageBox(session, "Code Plinket")) << session.Diagnostics(*started.process);
    ProcessResult result;
    EXPECT_TRUE(started.process->Wait(result, 20.0)) << session.Diagnostics(*started.process);
    EXPECT_EQ(ReadFileBytes(file), text);
}

} // namespace
