// Unsaved work survives a kill of the real editor: typing reaches the recovery folder at
// once, and the next start brings every document back modified with its exact bytes while
// the file on disk waits for a save. A key a second is never more than moments from the
// disk; a kill in the middle of any write leaves a whole file no older than it was, and
// the next start clears the half-written temporaries. A save and "No" at the exit
// question remove the files; a damaged file is kept aside and reported; a second instance
// never takes the files of one still running; a folder that refuses the writes is
// reported once and editing goes on.
#include "document/RecoveryFile.h"
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/UserFolders.h"
#include "tests/support/XvfbSession.h"
#include "tests/support/XvfbWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class RecoveryOnXvfb : public ::testing::Test {
protected:
    static constexpr int kBlockLine = 1024;
    static constexpr int kBlockLines = 512;
    static std::string Blocks(int count)
    {
        std::string const line = std::string(kBlockLine - 1, 'B') + "\n";
        std::string blocks;
        for (int i = 0; i < count * kBlockLines; ++i)
            blocks += line;
        return blocks;
    }

    void SetUp() override
    {
        std::string reason;
        if (!m_session.Prepare(reason))
            GTEST_SKIP() << reason;
        // F1 saves a copy of every recovered document and lists them; F11 inserts a block
        // of kBlock at the cursor.
        std::ofstream(m_session.DataDirectory() + "/config_keys.txt", std::ios::app)
            << "\nkey=F1 object=Script command=RecoveryProbe focus=global\n"
               "key=F11 object=Script command=RecoveryBlock focus=global\n";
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
               "    os.rename(out + '/names.part', out + '/names')\n"
               "\ndef RecoveryBlock():\n"
               "    editor.send_command('CurrentDoc', 'Insert', ('B' * "
            << kBlockLine - 1 << " + '\\n') * " << kBlockLines << ")\n";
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

// Checks the condition every millisecond: a write is under way only for moments.
bool PollFor(std::function<bool()> const &condition, double seconds)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

long long FileSize(std::string const &path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

bool EndsWith(std::string const &text, std::string const &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(RecoveryOnXvfb, AKeyASecondIsNeverMoreThanMomentsFromTheDisk)
{
    std::string const path = m_session.Work().File("paced.txt");
    WriteFileBytes(path, "paced\n");
    auto editor = m_session.StartEditor({path});
    ASSERT_NE(Focus(*editor), 0u) << editor->ErrorsSoFar();
    // The rhythm under test: never a pause long enough for a quiet spell.
    std::string const keys = "abcdefghijklmnopqrst";
    auto const start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < keys.size(); ++i) {
        std::this_thread::sleep_until(start + std::chrono::seconds(i));
        m_session.Xdotool({"type", keys.substr(i, 1)});
    }
    ASSERT_TRUE(editor->Signal(SIGKILL));
    ProcessResult killed;
    ASSERT_TRUE(editor->Wait(killed, 10.0));
    std::vector<std::string> const files = Files();
    ASSERT_EQ(files.size(), 1u) << Listing();
    RecoveryRecord record;
    std::string reason;
    ASSERT_EQ(ReadRecoveryFile(Folder() + "/" + files[0], record, reason), RecoveryReadResult::Read) << reason;
    // Every key typed more than two seconds before the kill is there, in order.
    ASSERT_TRUE(EndsWith(record.text, "paced\n")) << record.text;
    std::string const typed = record.text.substr(0, record.text.size() - 6);
    EXPECT_EQ(typed, keys.substr(0, typed.size()));
    EXPECT_GE(typed.size(), keys.size() - 2) << typed;

    auto again = m_session.StartEditor();
    ASSERT_NE(Focus(*again), 0u) << again->ErrorsSoFar();
    std::map<std::string, std::string> const copies = Probe(*again);
    ASSERT_EQ(copies.count(path), 1u) << again->ErrorsSoFar();
    EXPECT_EQ(copies.at(path), record.text);
    EXPECT_EQ(Quit(*again, 1), 0);
}

// What a kill in the middle of a write may leave: the recovery file (when there is one)
// must read whole, as one of the states the typing went through.
struct KilledRound {
    char const *during;
    // Starts the writes in the running editor; true once the kill should come.
    std::function<bool()> drive;
    // The text before the file's after n steps of the edit (the first one a typed key).
    std::function<std::string(size_t)> head;
    size_t most; // steps the edit can have
    // Typed by xdotool at a key every 3 ms: on a machine loaded past its cores a key now and
    // then never reaches the editor, so the document holds the typing with a character
    // missing. The recovery must still be that document whole.
    bool keysMayBeLost = false;
};

// How many characters of the typed text the head holds in order, skipping those the
// typing lost; npos when the head holds anything the typing did not type.
size_t TypedCharactersHeld(std::string const &head, std::string const &typed)
{
    size_t at = 0;
    for (char const c : head) {
        while (at < typed.size() && typed[at] != c)
            ++at;
        if (at == typed.size())
            return std::string::npos;
        ++at;
    }
    return at;
}

TEST_F(RecoveryOnXvfb, AKillDuringAnyWriteLeavesAWholeFileNoOlderThanBefore)
{
    std::string fixture;
    for (int i = 0; fixture.size() < (8u << 20); ++i)
        fixture += "line " + std::to_string(i) + " of the file on disk, which no kill may touch\n";
    std::string const path = m_session.Work().File("large.txt");
    WriteFileBytes(path, fixture);
    std::string const typing = "the quick brown fox jumps over the lazy dog, again and again; ";
    auto Temporaries = [this] {
        std::vector<std::string> found;
        for (std::string const &name : Files())
            if (EndsWith(name, ".tmp"))
                found.push_back(name);
        return found;
    };
    auto Kept = [this]() -> std::string {
        for (std::string const &name : Files())
            if (EndsWith(name, ".recovery"))
                return Folder() + "/" + name;
        return {};
    };
    std::unique_ptr<ChildProcess> typist;
    KilledRound const rounds[] = {
        {"the first base, copied from the file",
         [&] {
             m_session.Xdotool({"type", "x"});
             return PollFor([&] { return !Temporaries().empty() || !Kept().empty(); }, 20.0);
         },
         [](size_t n) { return std::string("x").substr(0, n); }, 1},
        {"journal appends",
         [&] {
             m_session.Xdotool({"type", "x"});
             if (!PollFor([&] { return !Kept().empty(); }, 20.0))
                 return false;
             long long const before = FileSize(Kept());
             typist = m_session.StartXdotool({"type", "--delay", "3", typing});
             return PollFor([&] { return FileSize(Kept()) > before + 400; }, 20.0);
         },
         [&](size_t n) { return n == 0 ? std::string() : "x" + typing.substr(0, n - 1); }, typing.size() + 1, true},
        {"a new base replayed from the journal",
         [&] {
             m_session.Xdotool({"type", "x"});
             if (!PollFor([&] { return !Kept().empty(); }, 20.0))
                 return false;
             for (int press = 0; press < 12; ++press) {
                 m_session.Xdotool({"key", "F11"});
                 if (PollFor([&] { return !Temporaries().empty(); }, 1.0))
                     return true;
             }
             return false;
         },
         [](size_t n) { return n == 0 ? std::string() : "x" + Blocks(static_cast<int>(n) - 1); }, 13},
    };
    std::vector<std::string> leftTemporaries;
    int killsInABase = 0;
    // Three times over, and on until a kill has come in the middle of a base (how the kills
    // fall depends on how busy the machine is), eight at most.
    for (int repeat = 0; repeat < 3 || (killsInABase == 0 && repeat < 8); ++repeat) {
        for (KilledRound const &round : rounds) {
            SCOPED_TRACE(std::string(round.during) + ", round " + std::to_string(repeat));
            auto editor = m_session.StartEditor({path});
            ASSERT_NE(Focus(*editor), 0u) << editor->ErrorsSoFar();
            // Start-up cleared what the last kill left half written.
            for (std::string const &name : leftTemporaries)
                EXPECT_FALSE(PathExists(Folder() + "/" + name)) << name;
            // How many steps of the edit a reading just before the kill finds.
            std::string seen; // what the last reading found, for the messages
            auto StepsIn = [&](std::string const &file, bool &whole) -> size_t {
                RecoveryRecord record;
                std::string reason;
                whole = ReadRecoveryFile(file, record, reason) == RecoveryReadResult::Read;
                seen = whole ? std::to_string(record.text.size()) + " bytes: " + record.text.substr(0, 80) : reason;
                if (!whole || !EndsWith(record.text, fixture))
                    return whole = false, 0;
                size_t const headSize = record.text.size() - fixture.size();
                size_t steps = 0;
                while (round.head(steps).size() < headSize && steps <= round.most)
                    ++steps;
                std::string const head = round.head(steps);
                whole = head.size() == headSize && record.text.compare(0, headSize, head) == 0;
                if (!whole && round.keysMayBeLost) {
                    size_t const held = TypedCharactersHeld(record.text.substr(0, headSize), round.head(round.most));
                    whole = held != std::string::npos;
                    steps = whole ? held : 0;
                }
                return steps;
            };
            ASSERT_TRUE(round.drive()) << "the write never began\n" << Listing() << editor->ErrorsSoFar();
            bool wholeBefore = true;
            std::string const keptBefore = Kept();
            size_t const before = keptBefore.empty() ? 0 : StepsIn(keptBefore, wholeBefore);
            ASSERT_TRUE(editor->Signal(SIGKILL));
            ProcessResult killed;
            ASSERT_TRUE(editor->Wait(killed, 10.0));
            typist.reset();
            EXPECT_TRUE(wholeBefore) << seen;

            std::string const kept = Kept();
            if (!kept.empty()) {
                bool whole = false;
                EXPECT_GE(StepsIn(kept, whole), before) << "an older state than was on disk";
                EXPECT_TRUE(whole) << "a torn document: " << seen;
            } else {
                EXPECT_TRUE(keptBefore.empty()) << "the file was lost";
            }
            for (std::string const &name : Files())
                EXPECT_FALSE(EndsWith(name, ".damaged")) << Listing();
            EXPECT_TRUE(ReadFileBytes(path) == fixture);
            // The next round starts with no work to offer back, and its start-up must clear
            // the temporaries this kill left.
            leftTemporaries = Temporaries();
            killsInABase += leftTemporaries.empty() ? 0 : 1;
            if (!kept.empty())
                std::remove(kept.c_str());
        }
    }
    EXPECT_GT(killsInABase, 0) << "no kill came in the middle of a base";
    auto last = m_session.StartEditor();
    ASSERT_NE(Focus(*last), 0u) << last->ErrorsSoFar();
    for (std::string const &name : leftTemporaries)
        EXPECT_FALSE(PathExists(Folder() + "/" + name)) << name;
    EXPECT_EQ(Quit(*last, 0), 0);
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
