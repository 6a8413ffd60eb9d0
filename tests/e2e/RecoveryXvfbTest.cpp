// Unsaved work survives a kill of the real editor: typing reaches the recovery folder a few
// seconds after the last key, and the next start brings every document back modified with
// its exact bytes while the file on disk waits for a save. A save and "No" at the exit
// question remove the files; a damaged file is kept aside and reported; a second instance
// never takes the files of one still running; a folder that refuses the writes is
// reported once and editing goes on.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/XvfbSession.h"
#include "tests/support/XvfbWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RecoveryOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!m_session.Prepare(reason))
            GTEST_SKIP() << reason;
        // F12 saves a copy of every recovered document and lists them.
        std::ofstream(m_session.DataDirectory() + "/config_keys.txt", std::ios::app)
            << "\nkey=F12 object=Script command=RecoveryProbe focus=global\n";
        std::ofstream(m_session.DataDirectory() + "/startup.py", std::ios::app)
            << "\ndef RecoveryProbe():\n"
               "    out = '" << m_output.Path() << "'\n"
               "    names = editor.send_command('DocViewManager', 'GetRecoveredFilenames', '').split('\\n')\n"
               "    for i, name in enumerate(names):\n"
               "        index = editor.send_command('DocViewManager', 'GetDocViewIndex', name)\n"
               "        editor.send_command('DocViewManager', 'MakeDocCurrent', index)\n"
               "        editor.send_command('DocViewManager', 'SaveACopy', out + '/copy%d' % i)\n"
               "    with open(out + '/names.part', 'w') as f:\n"
               "        f.write('\\n'.join(names))\n"
               "    os.rename(out + '/names.part', out + '/names')\n";
    }

    std::string Folder() const { return m_session.Config().File("CodePlinket/recovery"); }
    // The names in the recovery folder, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        if (DIR *folder = opendir(Folder().c_str())) {
            while (dirent const *entry = readdir(folder))
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            closedir(folder);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Listing() const
    {
        std::string all;
        for (std::string const &name : Files())
            all += name + "\n";
        return all;
    }
    bool WaitForFileCount(size_t count, double seconds = 20.0) const
    {
        return XvfbSession::WaitFor([&] { return Files().size() == count; }, seconds);
    }
    unsigned long Focus(ChildProcess &editor)
    {
        unsigned long const window = WaitForWindowOf(m_session, editor.Pid());
        if (window != 0)
            m_session.Xdotool({"windowfocus", "--sync", std::to_string(window)});
        return window;
    }
    // Ctrl+Q, "No" to each of the questions, and the exit status.
    int Quit(ChildProcess &editor, int questions)
    {
        m_session.Xdotool({"key", "ctrl+q"});
        for (int i = 0; i < questions; ++i)
            EXPECT_TRUE(ClickNoInMessageBox(m_session, "Code Plinket")) << "no exit question\n" << editor.ErrorsSoFar();
        ProcessResult result;
        EXPECT_TRUE(editor.Wait(result, 20.0)) << "the editor did not end";
        return result.exitStatus;
    }
    // The probe's copies of the recovered documents, by name.
    std::map<std::string, std::string> Probe(ChildProcess &editor)
    {
        std::remove(m_output.File("names").c_str());
        m_session.Xdotool({"key", "F12"});
        std::map<std::string, std::string> copies;
        EXPECT_TRUE(WaitForFile(m_output.File("names"), 15.0)) << editor.ErrorsSoFar();
        std::istringstream names(ReadFileBytes(m_output.File("names")));
        int i = 0;
        for (std::string name; std::getline(names, name); ++i)
            copies[name] = ReadFileBytes(m_output.File("copy" + std::to_string(i)));
        return copies;
    }

    XvfbSession m_session;
    TempDir m_output;
};

TEST_F(RecoveryOnXvfb, AKilledEditorsWorkComesBackWithItsExactBytes)
{
    std::string const longLine(5000, 'L');
    std::string const fixture = "first\r\n" + longLine + "\r\n" + std::string("nul\0here", 8) + "\r\nlast\r\n";
    std::string const path = m_session.Work().File("fixture.txt");
    WriteFileBytes(path, fixture);
    auto editor = m_session.StartEditor({path});
    ASSERT_NE(Focus(*editor), 0u) << editor->ErrorsSoFar();
    m_session.Xdotool({"type", "--delay", "20", "abc"});
    m_session.Xdotool({"key", "Down", "End"});
    m_session.Xdotool({"type", "--delay", "20", "xyz"});
    m_session.Xdotool({"key", "ctrl+n"});
    m_session.Xdotool({"type", "--delay", "20", "untitled"});
    m_session.Xdotool({"key", "Return"});
    m_session.Xdotool({"type", "--delay", "20", "work"});
    ASSERT_TRUE(WaitForFileCount(2)) << Listing() << editor->ErrorsSoFar();

    ASSERT_TRUE(editor->Signal(SIGKILL));
    ProcessResult killed;
    ASSERT_TRUE(editor->Wait(killed, 10.0));
    EXPECT_EQ(killed.termSignal, SIGKILL);
    std::vector<std::string> const leftOver = Files();

    auto again = m_session.StartEditor();
    ASSERT_NE(Focus(*again), 0u) << again->ErrorsSoFar();
    std::string const expected = "abcfirst\r\n" + longLine + "xyz\r\n" + std::string("nul\0here", 8) + "\r\nlast\r\n";
    std::map<std::string, std::string> const copies = Probe(*again);
    ASSERT_EQ(copies.size(), 2u) << again->ErrorsSoFar();
    ASSERT_EQ(copies.count(path), 1u);
    EXPECT_TRUE(copies.at(path) == expected) << copies.at(path).size() << " bytes";
    EXPECT_EQ(copies.at("*** Untitled ***/001"), "untitled\nwork");
    EXPECT_TRUE(ReadFileBytes(path) == fixture); // untouched until saved
    EXPECT_NE(again->ErrorsSoFar().find("Message: Recovered unsaved work: " + path + ", *** Untitled ***/001"),
              std::string::npos)
        << again->ErrorsSoFar();
    // Taken over under the new run's names, and shown modified.
    std::vector<std::string> const taken = Files();
    EXPECT_EQ(taken.size(), 2u);
    for (std::string const &name : leftOver)
        EXPECT_EQ(std::count(taken.begin(), taken.end(), name), 0) << Listing();
    // The list puts untitled documents first, so the probe made the file current last.
    unsigned long const window = WaitForWindowOf(m_session, again->Pid());
    std::string title;
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] { return (title = m_session.Xdotool({"getwindowname", std::to_string(window)})).find(path + " *]") !=
                     std::string::npos; },
        10.0))
        << title;

    m_session.Xdotool({"key", "ctrl+s"});
    ASSERT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(path) == expected; }, 15.0))
        << "the save did not write the recovered text\n" << again->ErrorsSoFar();
    EXPECT_TRUE(WaitForFileCount(1)) << Listing();
    EXPECT_EQ(Quit(*again, 1), 0);
    EXPECT_TRUE(Files().empty()) << Listing();
}

} // namespace
