// The desktop portal's file chooser over a real session bus of the test's own, answered by
// a stand-in portal: what the editor asks for, how the answers become outcomes, giving up on
// a dialog still open, and the order in which the dialogs are tried.
#include "platform/FileDialog.h"
#include "platform/PortalFileChooser.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDBusSession.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

// Gives each test a bus with no portal on it. A test that needs one calls StartPortal first; the
// fallback test relies on its absence.
class PortalFileChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        ASSERT_TRUE(m_bus.Start(reason)) << reason;
    }

    void StartPortal(std::map<std::string, std::string> const &settings)
    {
        std::string reason;
        ASSERT_TRUE(m_bus.StartPortal(settings, reason)) << reason;
    }

    TestDBusSession m_bus;
    // No stand-in dialog program: the portal is what answers.
    ScopedEnvironmentVariable m_noStandIn{"CODEPLINKET_FILE_DIALOG", std::nullopt};
};

TEST_F(PortalFileChooser, AnswersBecomeOutcomesAndTheRequestCarriesTheDialogsOptions)
{
    // Code 0 means chosen, 1 cancelled and 2 failed, but a 0 whose list holds no local file also
    // counts as failed. Paths come back decoded: "b%20c%C3%A9.h" turns into a name with a blank
    // and a two-byte character.
    struct Case {
        FileDialogKind kind;
        std::string code;
        std::string uris;
        FileDialogOutcome outcome;
        std::vector<std::string> paths;
        // Matched as plain substrings of the log, so the spacing after each colon matters.
        std::vector<std::string> sent; // pieces of the call the portal logged
    } const cases[] = {
        {FileDialogKind::Open, "0", "file:///p/a.c\nfile:///p/b%20c%C3%A9.h", FileDialogOutcome::Chosen,
         {"/p/a.c", "/p/b c\xC3\xA9.h"},
         {"\"method\": \"OpenFile\"", "\"title\": \"Open\"", "\"multiple\": true", "\"current_folder\": \"/p\"",
          "\"modal\": true"}},
        {FileDialogKind::Save, "0", "file:///p/new.txt", FileDialogOutcome::Chosen, {"/p/new.txt"},
         {"\"method\": \"SaveFile\"", "\"current_name\": \"new.txt\"", "\"current_folder\": \"/p\""}},
        {FileDialogKind::Folder, "0", "file:///p/sub", FileDialogOutcome::Chosen, {"/p/sub"},
         {"\"method\": \"OpenFile\"", "\"directory\": true", "\"title\": \"Choose a folder\""}},
        {FileDialogKind::Open, "1", "", FileDialogOutcome::Cancelled, {}, {"OpenFile"}},
        {FileDialogKind::Open, "2", "", FileDialogOutcome::Failed, {}, {"OpenFile"}},
        // Only a place that is not a local file: nothing the editor can open.
        {FileDialogKind::Open, "0", "sftp://host/p/a.c", FileDialogOutcome::Failed, {}, {"OpenFile"}},
    };
    for (Case const &c : cases) {
        // A bus and portal for each case keep the logs apart. Several cases look for "OpenFile",
        // which an earlier case's call would otherwise satisfy.
        TestDBusSession bus;
        std::string reason;
        ASSERT_TRUE(bus.Start(reason)) << reason;
        ASSERT_TRUE(bus.StartPortal({{"PORTAL_RESPONSE", c.code}, {"PORTAL_URIS", c.uris}}, reason)) << reason;
        FileDialogRequest request;
        request.kind = c.kind;
        request.folder = "/p";
        // Only a save dialog suggests a name, which the portal should receive as current_name.
        request.name = c.kind == FileDialogKind::Save ? "new.txt" : "";
        FileDialogResult const result = RunFileDialog(request);
        SCOPED_TRACE(c.uris + " " + c.code);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.paths, c.paths);
        std::string const log = bus.PortalLog();
        for (std::string const &piece : c.sent)
            EXPECT_NE(log.find(piece), std::string::npos) << piece << " in " << log;
    }
}

TEST_F(PortalFileChooser, ADialogStillOpenIsClosedWhenTheEditorGivesUpOnIt)
{
    // The portal holds back its answer, so only the cancel can end the dialog.
    StartPortal({{"PORTAL_HOLD", "1"}});
    ProgramCancel cancel;
    FileDialogResult result;
    // The call blocks until the dialog ends, so it runs on its own thread. That thread writes
    // result, which may be read only after the join.
    std::thread dialog([&] { result = RunPortalFileChooser(FileDialogRequest{}, "Open", &cancel); });
    // Cancelling before the request reaches the portal would leave no open dialog to close, so
    // this waits until the call is in the log.
    ASSERT_TRUE(XvfbSession::WaitFor([&] { return m_bus.PortalLog().find("OpenFile") != std::string::npos; }, 20.0));
    cancel.Cancel();
    dialog.join();
    EXPECT_EQ(result.outcome, FileDialogOutcome::Cancelled);
    // The log is polled because the portal may record the Close after the chooser has already
    // returned.
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return m_bus.PortalLog().find("\"method\": \"Close\"") != std::string::npos; },
                                     20.0))
        << "the portal's request was not closed: " << m_bus.PortalLog();
}

TEST_F(PortalFileChooser, WithoutAPortalOrABusTheOtherDialogsAreTried)
{
    TempDir bin;
    for (char const *name : {"zenity", "kdialog"})
        ASSERT_EQ(chmod(bin.Write(name, "#!/bin/sh\nexit 1\n").c_str(), 0700), 0);
    // PATH holds nothing but this folder, so dialog programs installed on the machine cannot
    // change the result.
    ScopedEnvironmentVariable const path("PATH", bin.Path());
    // A bus with no portal on it: the dialog programs come next, as far as the choice allows.
    struct {
        // With both programs present Auto settles on zenity. Portal and Prompt find no program
        // even though both are there, so an explicit choice does not fall through to another
        // dialog.
        FileDialogChoice choice;
        char const *program; // "" for none: the editor's own prompt
    } const cases[] = {
        {FileDialogChoice::Auto, "zenity"},   {FileDialogChoice::Zenity, "zenity"},
        {FileDialogChoice::Kdialog, "kdialog"}, {FileDialogChoice::Portal, ""},
        {FileDialogChoice::Prompt, ""},
    };
    for (auto const &c : cases) {
        std::optional<DialogProgram> const program = FindFileDialogProgram(c.choice);
        // An empty string stands for no program on both sides, so one comparison covers found and
        // not found.
        EXPECT_EQ(program ? program->path : std::string(), *c.program ? bin.File(c.program) : std::string())
            << static_cast<int>(c.choice);
        FileDialogRequest request;
        request.choice = c.choice;
        // The stand-ins exit 1, as a cancelled dialog does.
        EXPECT_EQ(RunFileDialog(request).outcome,
                  *c.program ? FileDialogOutcome::Cancelled : FileDialogOutcome::NoDialogProgram);
    }
    // No bus at all.
    ScopedEnvironmentVariable const noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bin.File("no-bus"));
    FileDialogRequest portalOnly;
    portalOnly.choice = FileDialogChoice::Portal;
    EXPECT_EQ(RunFileDialog(portalOnly).outcome, FileDialogOutcome::NoDialogProgram);
}

TEST(FileDialogChoiceWords, AreReadWithoutRegardToCase)
{
    struct {
        char const *word;
        bool known;
        FileDialogChoice choice;
    } const cases[] = {
        {"auto", true, FileDialogChoice::Auto},       {"Portal", true, FileDialogChoice::Portal},
        {"ZENITY", true, FileDialogChoice::Zenity},   {"kdialog", true, FileDialogChoice::Kdialog},
        {"prompt", true, FileDialogChoice::Prompt},   {"gtk", false, FileDialogChoice::Auto},
        {"", false, FileDialogChoice::Auto},
    };
    for (auto const &c : cases) {
        // Starts at Auto, which is also what the unknown words "gtk" and "" must leave behind; for
        // those rows the returned bool is what tells them from a real "auto".
        FileDialogChoice choice = FileDialogChoice::Auto;
        EXPECT_EQ(ParseFileDialogChoice(c.word, choice), c.known) << c.word;
        EXPECT_EQ(choice, c.choice) << c.word;
    }
}

TEST(FileUris, BecomeLocalPathsOnly)
{
    // Escapes are decoded after the path is taken from the URI, so "%23" ends up as a "#" in the
    // file name and does not start a fragment.
    EXPECT_EQ(PathFromFileUri("file:///home/a%20b/c%23d.txt"), "/home/a b/c#d.txt");
    EXPECT_EQ(PathFromFileUri("file:///x"), "/x");
    // An empty string is the answer for anything that is not a local file, whether another scheme
    // or no URI at all.
    EXPECT_EQ(PathFromFileUri("sftp://host/x"), "");
    EXPECT_EQ(PathFromFileUri("not a uri"), "");
}

} // namespace
