// The file dialogs as separate programs: the arguments zenity and kdialog are given, the
// answers read back, and dialogs on worker threads that the editor can close at exit.
#include "platform/FileDialog.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>

namespace {

// Compares whole argument lists, program path first, so the order counts as much as the content.
// An empty title falls back to one for the kind, and a folder gets a closing slash unless it has
// one: "/src" becomes "/src/", while "/src/" with "main.c" becomes "/src/main.c".
TEST(FileDialogArguments, ZenityAndKdialog)
{
    DialogProgram const zenity{"/bin/zenity", DialogFlavour::Zenity};
    DialogProgram const kdialog{"/bin/kdialog", DialogFlavour::Kdialog};
    // The request's fields are, in order, the kind, the start folder, a suggested file name and
    // the title. Without a folder zenity gets no --filename at all, while kdialog's save dialog is
    // given ".".
    struct Case {
        DialogProgram program;
        FileDialogRequest request;
        std::vector<std::string> expected;
    } const cases[] = {
        {zenity, {FileDialogKind::Open, "/home/a b", "", ""},
         {"/bin/zenity", "--file-selection", "--title=Open", "--multiple", "--separator=\n", "--filename=/home/a b/"}},
        {zenity, {FileDialogKind::Open, "", "", ""},
         {"/bin/zenity", "--file-selection", "--title=Open", "--multiple", "--separator=\n"}},
        {zenity, {FileDialogKind::Save, "/src/", "main.c", "Save a copy"},
         {"/bin/zenity", "--file-selection", "--title=Save a copy", "--save", "--confirm-overwrite",
          "--filename=/src/main.c"}},
        {zenity, {FileDialogKind::Folder, "/src", "", ""},
         {"/bin/zenity", "--file-selection", "--title=Choose a folder", "--directory", "--filename=/src/"}},
        {kdialog, {FileDialogKind::Open, "/src", "", ""},
         {"/bin/kdialog", "--title", "Open", "--getopenfilename", "/src/", "--multiple", "--separate-output"}},
        {kdialog, {FileDialogKind::Save, "", "", ""}, {"/bin/kdialog", "--title", "Save As", "--getsavefilename", "."}},
        // A start path that looks like an option is passed as a path.
        {kdialog, {FileDialogKind::Folder, "-rf", "", ""},
         {"/bin/kdialog", "--title", "Choose a folder", "--getexistingdirectory", "./-rf/"}},
    };
    for (Case const &c : cases)
        EXPECT_EQ(FileDialogArguments(c.program, c.request), c.expected) << c.expected.back();
}

// A stand-in dialog program: records its arguments, then answers as the test says.
class FileDialogRun : public ::testing::Test {
protected:
    // The script stores its arguments one per line in "args", then prints the output and exits
    // with the status. The output becomes a printf format between single quotes, so it must hold
    // no single quote and no percent sign.
    void Answer(std::string const &output, int status)
    {
        std::string const script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_dir.File("args") + "'\nprintf '" +
                                   output + "'\nexit " + std::to_string(status) + "\n";
        WriteStandIn(script);
    }
    // A dialog that stays open until it is ended.
    void Hang() { WriteStandIn("#!/bin/sh\nexec sleep 600\n"); }

    void WriteStandIn(std::string const &script)
    {
        // The script is started as a program and needs the execute bit. A fatal assertion returns
        // from the function it stands in, so this helper has to return void.
        ASSERT_EQ(chmod(m_dir.Write("dialog", script).c_str(), 0700), 0);
    }

    // Declared before m_standIn, whose initializer asks it for a path.
    TempDir m_dir;
    ScopedEnvironmentVariable m_standIn{"CODEPLINKET_FILE_DIALOG", m_dir.File("dialog")};
};

// Status 0 with a path is a choice; status 0 without output and status 1 both mean cancelled;
// status 5 is a failure. Paths are split at line breaks only, so "/p/b c.h" stays whole.
TEST_F(FileDialogRun, AnswersBecomeOutcomes)
{
    struct Case {
        FileDialogKind kind;
        // The doubled backslash leaves \n for the script's printf to turn into a line break.
        char const *output;
        int status;
        FileDialogOutcome outcome;
        std::vector<std::string> paths;
    } const cases[] = {
        {FileDialogKind::Open, "/p/a.c\\n/p/b c.h\\n", 0, FileDialogOutcome::Chosen, {"/p/a.c", "/p/b c.h"}},
        {FileDialogKind::Save, "/p/new.txt\\n", 0, FileDialogOutcome::Chosen, {"/p/new.txt"}},
        {FileDialogKind::Save, "", 0, FileDialogOutcome::Cancelled, {}},
        {FileDialogKind::Open, "", 1, FileDialogOutcome::Cancelled, {}},
        {FileDialogKind::Folder, "", 5, FileDialogOutcome::Failed, {}},
    };
    for (Case const &c : cases) {
        // Each run overwrites "args", so after the loop it holds the arguments of the last case,
        // the folder request.
        Answer(c.output, c.status);
        FileDialogRequest request;
        request.kind = c.kind;
        request.folder = "/p";
        FileDialogResult const result = RunFileDialog(request);
        EXPECT_EQ(result.outcome, c.outcome) << c.output << " " << c.status;
        EXPECT_EQ(result.paths, c.paths);
    }
    // The stand-in was given zenity's arguments.
    EXPECT_EQ(ReadFileBytes(m_dir.File("args")), "--file-selection\n--title=Choose a folder\n--directory\n--filename=/p/\n");
}

TEST_F(FileDialogRun, MissingProgramAsksElsewhere)
{
    m_standIn.Set(m_dir.File("no-such-dialog"));
    EXPECT_EQ(RunFileDialog(FileDialogRequest{}).outcome, FileDialogOutcome::NoDialogProgram);
    {
        // Neither zenity nor kdialog on PATH, and no session bus for a portal.
        ScopedEnvironmentVariable const noStandIn("CODEPLINKET_FILE_DIALOG", std::nullopt);
        ScopedEnvironmentVariable const path("PATH", m_dir.Path());
        ScopedEnvironmentVariable const noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir.File("no-bus"));
        EXPECT_FALSE(FindFileDialogProgram().has_value());
        EXPECT_EQ(RunFileDialog(FileDialogRequest{}).outcome, FileDialogOutcome::NoDialogProgram);
    }
}

// What a dialog's thread hands back, waited for with a bound.
struct Outcomes {
    // Guards results, which a dialog's thread appends to while the test waits.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<FileDialogResult> results;

    // The callable keeps a pointer to this object, which must therefore outlive the runner that
    // calls it.
    auto Callback()
    {
        return [this](FileDialogResult result) {
            std::lock_guard<std::mutex> hold(lock);
            results.push_back(std::move(result));
            changed.notify_all();
        };
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock);
        // The condition is checked under the lock before the first wait too, so an answer that
        // came earlier is not missed. False means the time ran out.
        return changed.wait_for(hold, std::chrono::seconds(20), [&] { return results.size() >= count; });
    }
};

TEST_F(FileDialogRun, RunnerAnswersOnItsThreadAndClosesOpenDialogsAtTheEnd)
{
    // Declared outside the block so that the runner is destroyed first and can still deliver the
    // last answer here.
    Outcomes outcomes;
    {
        FileDialogRunner runner;
        Answer("/p/chosen.c\\n", 0);
        runner.Start(FileDialogRequest{}, outcomes.Callback());
        ASSERT_TRUE(outcomes.WaitFor(1));
        EXPECT_EQ(outcomes.results[0].paths, std::vector<std::string>{"/p/chosen.c"});

        // Still open when the editor ends: the runner closes it and joins its thread.
        Hang();
        runner.Start(FileDialogRequest{}, outcomes.Callback());
        // A lower bound, so it does not matter whether the answered dialog is still counted.
        EXPECT_GE(runner.RunningCount(), 1);
    }
    // The runner's threads have been joined at the end of the block, so the second result is there
    // without waiting and is read without the lock. A dialog closed this way counts as cancelled,
    // not as failed.
    ASSERT_EQ(outcomes.results.size(), 2u);
    EXPECT_EQ(outcomes.results[1].outcome, FileDialogOutcome::Cancelled);
}

} // namespace
