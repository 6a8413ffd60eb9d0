// Unsaved work survives a kill of the real editor: typing reaches the recovery folder a few
// seconds after the last key, and the next start brings every document back modified with
// its exact bytes while the file on disk waits for a save. A save and "No" at the exit
// question remove the files; a damaged file is kept aside and reported; a second instance
// never takes the files of one still running; a folder that refuses the writes is
// reported once and editing goes on.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/UserFolders.h"
#include "tests/support/XvfbSession.h"
#include "tests/support/XvfbWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <filesystem>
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
        // F1 saves a copy of every recovered document and lists them.
        std::ofstream(m_session.DataDirectory() + "/config_keys.txt", std::ios::app)
            << "\nkey=F1 object=Script command=RecoveryProbe focus=global\n";
        std::ofstream(m_session.DataDirectory() + "/startup.py", std::ios::app)
            << "\ndef RecoveryProbe():\n"
               "    out = '" << m_output.Path() << "'\n"
               "    names = [n for n in editor.send_command('DocViewManager', 'GetRecoveredFilenames', '').split('\\n') if n]\n"
               "    for i, name in enumerate(names):\n"
               "        index = editor.send_command('DocViewManager', 'GetDocViewIndex', name)\n"
               "        editor.send_command('DocViewManager', 'MakeDocCurrent', index)\n"
               "        if os.path.exists(out + '/copy%d' % i):\n"
               "            os.remove(out + '/copy%d' % i)\n"
               "        editor.send_command('DocViewManager', 'SaveACopy', out + '/copy%d' % i)\n"
               "    with open(out + '/names.part', 'w') as f:\n"
               "        f.write('\\n'.join(names))\n"
               "    os.rename(out + '/names.part', out + '/names')\n";
    }

    std::string Folder() const { return StateFileIn(m_session.Config().Path(), "recovery"); }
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
        m_session.Xdotool({"key", "F1"});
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

TEST_F(RecoveryOnXvfb, ADamagedFileIsKeptAsideAndReported)
{
    // Left by a run that has ended: this test's process id with another start time.
    std::string const name = std::to_string(getpid()) + "-1-1.recovery";
    std::filesystem::create_directories(Folder());
    WriteFileBytes(Folder() + "/" + name, "codeplinket-recovery 1\nwriter 1 1\nuntitled 3\nUnt");
    auto editor = m_session.StartEditor();
    ASSERT_NE(Focus(*editor), 0u) << editor->ErrorsSoFar();
    ASSERT_TRUE(XvfbSession::WaitFor(
        [&] { return editor->ErrorsSoFar().find("Error: A recovery file could not be used") != std::string::npos; },
        15.0))
        << editor->ErrorsSoFar();
    std::vector<std::string> const files = Files();
    ASSERT_EQ(files.size(), 1u) << Listing();
    EXPECT_NE(files[0].find(".damaged"), std::string::npos) << Listing();
    EXPECT_NE(editor->ErrorsSoFar().find(files[0]), std::string::npos) << editor->ErrorsSoFar();
    EXPECT_EQ(Quit(*editor, 0), 0);
    EXPECT_EQ(Files(), files); // kept aside for whoever wants to look at it
}

TEST_F(RecoveryOnXvfb, TwoInstancesNeverTakeEachOthersFiles)
{
    auto first = m_session.StartEditor();
    ASSERT_NE(Focus(*first), 0u) << first->ErrorsSoFar();
    m_session.Xdotool({"type", "--delay", "20", "first"});
    ASSERT_TRUE(WaitForFileCount(1)) << first->ErrorsSoFar();
    std::vector<std::string> const kept = Files();

    // Beside it, a second instance leaves the running one's file alone.
    auto second = m_session.StartEditor();
    ASSERT_NE(Focus(*second), 0u) << second->ErrorsSoFar();
    EXPECT_TRUE(Probe(*second).empty());
    EXPECT_EQ(Files(), kept);

    // Once the first is killed, a third takes its file over; the second, running, does not.
    ASSERT_TRUE(first->Signal(SIGKILL));
    ProcessResult killed;
    ASSERT_TRUE(first->Wait(killed, 10.0));
    auto third = m_session.StartEditor();
    ASSERT_NE(Focus(*third), 0u) << third->ErrorsSoFar();
    std::map<std::string, std::string> const taken = Probe(*third);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.begin()->second, "first");
    EXPECT_NE(Files(), kept);
    EXPECT_EQ(second->ErrorsSoFar().find("Recovered"), std::string::npos);

    EXPECT_EQ(Quit(*third, 1), 0);
    ASSERT_NE(Focus(*second), 0u);
    EXPECT_EQ(Quit(*second, 0), 0);
    EXPECT_TRUE(Files().empty()) << Listing();
}

// Makes a folder read-only for the editor while it lives, and writable again after. A
// process with the power to override file permissions (root) writes into a read-only
// folder all the same, so for it the folder is made immutable instead.
class ReadOnlyFolder {
public:
    bool Make(std::string const &folder, std::string &reason)
    {
        m_folder = folder;
        if (geteuid() != 0) {
            m_made = chmod(folder.c_str(), 0500) == 0;
        } else {
            ProcessResult const result = RunProcess({FindProgram("chattr"), "+i", folder});
            m_made = m_immutable = result.exitStatus == 0;
            reason = "chattr +i failed: " + result.errors;
        }
        return m_made;
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            RunProcess({FindProgram("chattr"), "-i", m_folder});
        else if (m_made)
            chmod(m_folder.c_str(), 0700);
    }

private:
    std::string m_folder;
    bool m_made = false;
    bool m_immutable = false;
};

size_t Occurrences(std::string const &text, std::string const &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(RecoveryOnXvfb, AReadOnlyFolderIsReportedOnceAndEditingGoesOn)
{
    std::string const path = m_session.Work().File("notes.txt");
    WriteFileBytes(path, "notes\n");
    auto editor = m_session.StartEditor({path});
    ASSERT_NE(Focus(*editor), 0u) << editor->ErrorsSoFar();
    // The folder is there once the window is; from now on it refuses new files.
    ASSERT_TRUE(XvfbSession::WaitFor([&] { return PathExists(Folder()); }, 10.0));
    ReadOnlyFolder readOnly;
    std::string reason;
    if (!readOnly.Make(Folder(), reason)) {
        Quit(*editor, 0);
        GTEST_SKIP() << reason;
    }
    auto failures = [&](size_t count) {
        return XvfbSession::WaitFor(
            [&] { return Occurrences(editor->ErrorsSoFar(), "Recovery: Couldn't write the recovery file") >= count; },
            20.0);
    };

    m_session.Xdotool({"type", "--delay", "20", "one "});
    ASSERT_TRUE(failures(1)) << editor->ErrorsSoFar();
    m_session.Xdotool({"type", "--delay", "20", "two "});
    ASSERT_TRUE(failures(2)) << editor->ErrorsSoFar();
    EXPECT_EQ(Occurrences(editor->ErrorsSoFar(), "Error: Couldn't write the recovery file"), 1u)
        << editor->ErrorsSoFar();
    EXPECT_TRUE(Files().empty()) << Listing();

    m_session.Xdotool({"key", "ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(path) == "one two notes\n"; }, 10.0))
        << ReadFileBytes(path);
    EXPECT_EQ(Quit(*editor, 0), 0);
}

} // namespace
