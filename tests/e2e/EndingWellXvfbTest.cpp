// The editor ended from outside with unsaved typing: a close signal (a logout, Ctrl+C, the
// terminal closing), the display going away, or a kill while a question box holds the main
// thread. Each time the typing comes back at the next start and the file on disk is left
// as it was; a signal ends the program promptly, asking nothing, with status 0; and a kill
// leaves neither a process nor a window behind.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/UserFolders.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Under load a prompt end still comes well within this; an editor that waits for an
// answer never does.
constexpr double kEndLimitSeconds = 5.0;

char const kFixture[] = "line one\nline two\n";
char const kTyped[] = "typed ";

// The processes whose parent is the one given.
std::vector<int> ChildrenOf(int parent)
{
    std::vector<int> children;
    DIR *proc = opendir("/proc");
    if (!proc)
        return children;
    while (dirent const *entry = readdir(proc)) {
        int const pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::string const stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
        size_t const nameEnd = stat.rfind(')');
        char state = 0;
        int ppid = 0;
        if (nameEnd != std::string::npos && std::sscanf(stat.c_str() + nameEnd + 1, " %c %d", &state, &ppid) == 2 &&
            ppid == parent)
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

// Gone, or a zombie waiting for whoever adopted it.
bool HasEnded(int pid)
{
    std::string const stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
    size_t const nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || stat.compare(nameEnd + 1, 3, " Z ") == 0;
}

class EndingWell : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!m_session.Prepare(reason))
            GTEST_SKIP() << reason;
        m_session.InstallProbe();
        // A start with PLINKET_TEST_DUMP set saves a copy of each recovered document there.
        m_session.AppendToStartupScript(
            "def _DumpRecovered():\n"
            "    out = os.environ.get('PLINKET_TEST_DUMP')\n"
            "    if not out:\n"
            "        return\n"
            "    names = [n for n in editor.send_command('DocViewManager', 'GetRecoveredFilenames', '').split('\\n') if n]\n"
            "    for i, name in enumerate(names):\n"
            "        index = editor.send_command('DocViewManager', 'GetDocViewIndex', name)\n"
            "        editor.send_command('DocViewManager', 'MakeDocCurrent', index)\n"
            "        editor.send_command('DocViewManager', 'SaveACopy', out + '/copy%d' % i)\n"
            "    with open(out + '/names.part', 'w') as f:\n"
            "        f.write('\\n'.join(names))\n"
            "    os.rename(out + '/names.part', out + '/names')\n"
            "_DumpRecovered()\n");
        m_path = m_session.Work().File("notes.txt");
        WriteFileBytes(m_path, kFixture);
    }

    // The editor on the fixture with the typing in it, as the editor itself reports it.
    std::unique_ptr<ChildProcess> StartAndType()
    {
        auto editor = m_session.StartEditor({m_path});
        unsigned long const window = m_session.WaitForWindow();
        EXPECT_NE(window, 0u) << editor->ErrorsSoFar();
        m_session.Focus(window);
        m_session.Type(kTyped);
        EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", std::string(kTyped) + kFixture))
            << m_session.Diagnostics(*editor);
        return editor;
    }

    // Ctrl+Q with the typing unsaved: the question box is up.
    void AskToQuit(ChildProcess &editor)
    {
        m_session.Keys({"ctrl+q"});
        EXPECT_TRUE(XvfbSession::WaitFor([&] { return m_session.HasWindowTitled("Code Plinket"); }, 15.0))
            << "no question box\n" << m_session.Diagnostics(editor);
    }

    ProcessResult WaitForTheEnd(ChildProcess &editor)
    {
        ProcessResult result;
        EXPECT_TRUE(editor.Wait(result, kEndLimitSeconds))
            << "still running " << kEndLimitSeconds << " s later:\n" << result.errors;
        return result;
    }

    // The next start (headless: the display may be gone) and the documents it recovered,
    // by name; the file itself is untouched.
    std::map<std::string, std::string> Recovered()
    {
        EXPECT_EQ(ReadFileBytes(m_path), kFixture);
        TempDir dump;
        TempDir runtime;
        ProcessOptions options;
        // The per-user folders the session's editor had, every one of them.
        std::string const base = m_session.Config().Path();
        options.environment = {{"SDL_VIDEODRIVER", "dummy"},
                               {"XDG_RUNTIME_DIR", runtime.Path()},
                               {"CODEPLINKET_DATA", m_session.DataDirectory()},
                               {"PLINKET_TEST_DUMP", dump.Path()}};
        SetUserFolders(options.environment, base);
        options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
        options.workingDirectory = m_session.Work().Path();
        ChildProcess again({PLINKET_EXECUTABLE, "--new-instance"}, options);
        bool const dumped = WaitForFile(dump.File("names"), 30.0);
        again.Signal(SIGTERM);
        ProcessResult result;
        EXPECT_TRUE(again.Wait(result, 20.0));
        EXPECT_TRUE(dumped) << "the next start did not run its script\n" << result.errors;
        EXPECT_EQ(result.exitStatus, 0) << result.errors;
        std::map<std::string, std::string> copies;
        std::istringstream names(ReadFileBytes(dump.File("names")));
        int i = 0;
        for (std::string name; std::getline(names, name); ++i)
            copies[name] = ReadFileBytes(dump.File("copy" + std::to_string(i)));
        return copies;
    }

    std::map<std::string, std::string> TypedWork() const
    {
        return {{m_path, std::string(kTyped) + kFixture}};
    }

    XvfbSession m_session;
    std::string m_path;
};

class EndingWellOnSignal : public EndingWell, public ::testing::WithParamInterface<int> {};

TEST_P(EndingWellOnSignal, KeepsTheWorkAndEndsWithoutAsking)
{
    int const signal = GetParam();
    auto editor = StartAndType();
    ASSERT_TRUE(editor->Signal(signal));
    ProcessResult const result = WaitForTheEnd(*editor);
    EXPECT_EQ(result.termSignal, 0) << strsignal(signal);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_NE(result.errors.find("Kept 1 unsaved document(s)"), std::string::npos) << result.errors;
    EXPECT_EQ(Recovered(), TypedWork());
}

INSTANTIATE_TEST_SUITE_P(CloseSignals, EndingWellOnSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](::testing::TestParamInfo<int> const &info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// After a close signal nobody is there to answer: a warning on the way out (the marks
// file cannot be written) goes to standard error instead of a box that would hold the end.
TEST_F(EndingWell, AWarningWhileEndingOnASignalIsNoBox)
{
    // A folder where the file should be, in the settings folder and in the state folder.
    for (char const *folder : {"CodePlinket", "state/codeplinket"})
        m_session.Config().Write(std::string(folder) + "/breakpoints.txt/in the way", "not a marks file");
    auto editor = StartAndType();
    ASSERT_TRUE(editor->Signal(SIGTERM));
    ProcessResult const result = WaitForTheEnd(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_NE(result.errors.find("Warning: Couldn't write "), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("breakpoints.txt"), std::string::npos) << result.errors;
    EXPECT_EQ(Recovered(), TypedWork());
}

TEST_F(EndingWell, TheDisplayGoingAwayKeepsTheWork)
{
    auto editor = StartAndType();
    ASSERT_TRUE(m_session.StopDisplay());
    ProcessResult const result = WaitForTheEnd(*editor);
    EXPECT_NE(result.errors.find("Lost the connection to the display"), std::string::npos) << result.errors;
    EXPECT_EQ(Recovered(), TypedWork());
}

// The box is SDL's, drawn by a child process of the editor: it must go with the editor.
TEST_F(EndingWell, AKillWhileAQuestionIsOpenKeepsTheWorkAndLeavesNothingOnScreen)
{
    auto editor = StartAndType();
    std::string const mainTitle = "Code Plinket - [" + m_path + " *]";
    ASSERT_TRUE(m_session.HasWindowTitled(mainTitle)) << m_session.Diagnostics(*editor);
    AskToQuit(*editor);
    std::vector<int> const children = ChildrenOf(editor->Pid());

    ASSERT_TRUE(editor->Signal(SIGKILL));
    ProcessResult const result = WaitForTheEnd(*editor);
    EXPECT_EQ(result.termSignal, SIGKILL);
    for (int const child : children)
        EXPECT_TRUE(XvfbSession::WaitFor([&] { return HasEnded(child); }, kEndLimitSeconds))
            << "process " << child << " outlived the editor";
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] { return !m_session.HasWindowTitled("Code Plinket") && !m_session.HasWindowTitled(mainTitle); },
        kEndLimitSeconds))
        << "a window outlived the editor";
    for (int const child : children)
        if (!HasEnded(child))
            kill(child, SIGKILL);
    EXPECT_EQ(Recovered(), TypedWork());
}

TEST_F(EndingWell, ASignalWhileAQuestionIsOpenEndsAtOnce)
{
    auto editor = StartAndType();
    AskToQuit(*editor);
    ASSERT_TRUE(editor->Signal(SIGTERM));
    ProcessResult const result = WaitForTheEnd(*editor);
    EXPECT_EQ(result.termSignal, 0);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return !m_session.HasWindowTitled("Code Plinket"); }, kEndLimitSeconds))
        << "the question box outlived the editor";
    EXPECT_EQ(Recovered(), TypedWork());
}

} // namespace
