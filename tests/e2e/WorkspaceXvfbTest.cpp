// The workspace in the real window: a folder on the command line opens in the file tree
// (a git repository made here, with a .gitignore), the keys walk the tree and open files
// from it, the document tabs show them in opening order and a click on a tab switches.
#include "foundation/RunProgram.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr char const kCurrentFile[] = "editor.send_command('CurrentDoc', 'GetFilename')";

bool Git(std::string const &folder, std::vector<std::string> const &arguments)
{
    std::vector<std::string> argv = {"git", "-C", folder, "-c", "user.name=Test", "-c", "user.email=t@example.com"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramResult const result = RunProgram(argv);
    return result.started && result.exitStatus == 0;
}

TEST(WorkspaceOnXvfb, AFolderOpensInTheTreeItsFilesOpenByKeysAndATabClickSwitches)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    ASSERT_FALSE(FindProgramOnPath("git").empty()) << "git is needed";
    TempDir const &work = session.Work();
    std::string const project = work.Path() + "/project";
    std::string const main = work.Write("project/src/main.c", "int main(void) { return 0; }\n");
    std::string const readme = work.Write("project/README.txt", "read me\n");
    work.Write("project/.gitignore", "*.log\n");
    work.Write("project/debug.log", "ignored\n");
    ASSERT_TRUE(Git(project, {"init", "-q"}));
    ASSERT_TRUE(Git(project, {"add", "-A"}));
    ASSERT_TRUE(Git(project, {"commit", "-q", "-m", "first"}));

    auto [editor, window] = session.StartFocusedEditor({project});
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    ASSERT_TRUE(session.WaitForProbe("editor.send_command('FileTree', 'GetRoot')", project))
        << session.Diagnostics(*editor);

    // project, src, .gitignore, README.txt (debug.log is ignored): down to src, into it,
    // down to main.c, Enter.
    session.Keys({"Down", "Right", "Down", "Return"});
    ASSERT_TRUE(session.WaitForProbe(kCurrentFile, main)) << "after Down Right Down Enter in the tree\n"
                                                          << session.Diagnostics(*editor);
    // Back in the tree (Ctrl+Shift+E twice: the list, then the tree again), two down to
    // README.txt past .gitignore.
    session.Keys({"ctrl+shift+e", "ctrl+shift+e"});
    ASSERT_TRUE(session.WaitForProbe("editor.send_command('FileTree', 'GetSelected')", main))
        << session.Diagnostics(*editor);
    session.Keys({"Down", "Down", "Return"});
    ASSERT_TRUE(session.WaitForProbe(kCurrentFile, readme)) << session.Diagnostics(*editor);
    ASSERT_TRUE(session.WaitForProbe("editor.send_command('DocumentTabs', 'GetTabs')", "main.c\nREADME.txt\n"))
        << session.Diagnostics(*editor);

    std::istringstream centre(session.Probe("editor.send_command('DocumentTabs', 'GetTabCentre', '0')"));
    std::string x, y;
    centre >> x >> y;
    ASSERT_FALSE(y.empty()) << "no place for the first tab\n" << session.Diagnostics(*editor);
    session.Xdotool({"mousemove", "--window", std::to_string(window), x, y});
    session.Xdotool({"click", "1"});
    EXPECT_TRUE(session.WaitForProbe(kCurrentFile, main)) << "after a click on the first tab at " << x << "," << y
                                                          << "\n"
                                                          << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
