// The file tree in the real widget tree with the document manager: a folder opened in it
// takes the left panel from the document list, keys and the mouse walk it and open files,
// its making, renaming and deleting (to the trash, after asking) go through the command
// line and message boxes, it follows the disk, and it comes back as it was after a restart.
#include "search/FileTree.h"
#include "tests/docmanager/ManagerTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include "commands/StatusMessages.h"
#include "gui/CommandLineBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

// The tests drive the tree as the program does, by named commands and mouse input, and then look
// at its model, the disk and the current document. Closed, the tree has three rows: the root, src
// and README.
class FileTreeWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = m_w.Files().Path();
        m_w.File("src/main.c", "int main;\n");
        m_w.File("src/util.c", "int util;\n");
        m_w.File("README", "read me\n");
        // Comes after the files are written, so the first listing already has them.
        Install(m_root);
    }
    // Sets m_tree, so it must be called again after a restart. An empty folder name asks for none
    // in particular, and the tree then comes back with the root it had before.
    void Install(std::string const &folder)
    {
        m_tree = InstallFileTree(m_w.World().Gui(), folder);
        ASSERT_NE(m_tree, nullptr);
        Frame();
    }
    void Frame()
    {
        m_w.World().Frame();
        m_w.World().Render();
    }
    // The answer is taken before the frame runs. The frame then lets the widgets act on the
    // command, so callers can check the outcome at once.
    std::string Send(char const *command, char const *argument = "")
    {
        CommandValue const value = SendCommand("test", "FileTree", command, argument);
        Frame();
        return value.ToText();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (FileTreeRow const &row : m_tree->Model().Rows())
            names.push_back(std::string(size_t(row.depth) * 2, ' ') + row.name);
        return names;
    }
    // The middle of a row on the screen, counted from the first visible one. With the top at 100,
    // rows 20 high and nothing scrolled, row 3 gives 100 + 60 + 10 = 170.
    int RowY(int row) const
    {
        return m_tree->Top() + (row - m_tree->FirstVisibleRow()) * m_tree->RowHeight() + m_tree->RowHeight() / 2;
    }
    std::string Selected() { return Send("GetSelected"); }
    // The answer to the command line's question, over its first text (all selected).
    void Answer(char const *text)
    {
        SendCommand("test", "CommandLine", "insert_text", text);
        SendCommand("test", "CommandLine", "EditBoxReturn", "");
        Frame();
    }

    ManagerWorld m_w;
    FileTree *m_tree = nullptr;
    std::string m_root;
};

TEST_F(FileTreeWidget, TakesTheLeftPanelAndOpensFilesByKeys)
{
    EXPECT_EQ(Send("GetRoot"), m_root);
    EXPECT_FALSE(m_tree->IsHidden());
    EXPECT_TRUE(m_w.Manager().IsHidden()) << "the document list gives way";
    EXPECT_TRUE(m_tree->IsFocused());
    EXPECT_GT(m_tree->Width(), 0);

    // The selection starts on the root: down reaches src, StepIn opens it, and down again reaches
    // its first file.
    Send("CursorDown");
    Send("StepIn");
    Send("CursorDown");
    EXPECT_EQ(Selected(), m_root + "/src/main.c");
    Send("Activate");
    EXPECT_EQ(m_w.CurrentName(), "main.c");
    // The open flag follows the documents: main.c was activated and has it, while util.c beside it
    // does not.
    EXPECT_TRUE(m_tree->Model().Rows()[m_tree->Model().RowOfPath(m_root + "/src/main.c")].open);
    EXPECT_FALSE(m_tree->Model().Rows()[m_tree->Model().RowOfPath(m_root + "/src/util.c")].open);

    Send("CursorBottom");
    EXPECT_EQ(Selected(), m_root + "/README");
    Send("PageUp");
    EXPECT_EQ(Selected(), m_root) << "a page up from the end of a short tree";
    Send("PageDown");
    EXPECT_EQ(Selected(), m_root + "/README");
    Send("CursorTop");
    EXPECT_EQ(Selected(), m_root);

    // The two panels share one place, so hiding the tree brings the document list back.
    Send("TogglePanel");
    EXPECT_TRUE(m_tree->IsHidden());
    EXPECT_FALSE(m_w.Manager().IsHidden());
    Send("TogglePanel");
    EXPECT_FALSE(m_tree->IsHidden());
}

TEST_F(FileTreeWidget, AClickOpensAFolderAndADoubleClickAFile)
{
    int const x = m_tree->Left() + 40;
    // One click is enough to open a folder. The rows below shift, which puts main.c at row 2 and
    // util.c at row 3 for the next click.
    m_w.World().Click(x, RowY(1)); // src
    EXPECT_EQ(Names(), (std::vector<std::string>{m_tree->Model().Rows()[0].name, "  src", "    main.c", "    util.c",
                                                 "  README"}));
    m_w.World().Click(x, RowY(3)); // util.c: selected, not opened
    EXPECT_EQ(Selected(), m_root + "/src/util.c");
    EXPECT_NE(m_w.CurrentName(), "util.c");
    InputManager &input = m_w.World().Input();
    // The click above was the first half. This press and release at the same spot make it a double
    // click, so nothing may move the pointer in between.
    input.OnButton(MouseButton::Left, true);
    Frame();
    input.OnButton(MouseButton::Left, false);
    Frame();
    EXPECT_EQ(m_w.CurrentName(), "util.c");
    m_w.World().Click(x, RowY(1)); // src again: closed
    // With src closed only the root, src and README are left.
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(FileTreeWidget, MakesRenamesAndDeletesThroughTheCommandLineAndABox)
{
    TempDir data;
    // Delete moves files to the trash, which must be the test's own and not the user's.
    ScopedEnvironmentVariable trash("XDG_DATA_HOME", data.Path());
    auto *line = dynamic_cast<CommandLineBar *>(m_w.World().Gui().GetWidgetByName("CommandLine"));
    ASSERT_NE(line, nullptr);

    Send("CursorDown"); // src
    Send("NewFile");
    EXPECT_TRUE(line->IsTakingInput());
    // Closing the command line drops the question, and NewFile must then be able to ask again.
    SendCommand("test", "CommandLine", "Close", "");
    Send("NewFile");
    // The selected row is the folder src, so the file is made inside it.
    Answer("fresh.c");

    EXPECT_TRUE(std::filesystem::exists(m_root + "/src/fresh.c"));
    EXPECT_EQ(Selected(), m_root + "/src/fresh.c");
    EXPECT_EQ(m_w.CurrentName(), "fresh.c") << "a new file opens";

    // The new file is selected now, and Rename acts on the selection. The first two answers are
    // refused and leave it selected for the third.
    Send("Rename");
    Answer("main.c");
    EXPECT_TRUE(std::filesystem::exists(m_root + "/src/fresh.c")) << "never over another file";
    EXPECT_EQ(ReadFile(m_root + "/src/main.c"), "int main;\n");
    Send("Rename");
    Answer("../outside.c");
    EXPECT_TRUE(std::filesystem::exists(m_root + "/src/fresh.c")) << "a name, not a path";
    Send("Rename");
    Answer("renamed.c");
    EXPECT_TRUE(std::filesystem::exists(m_root + "/src/renamed.c"));
    EXPECT_EQ(Selected(), m_root + "/src/renamed.c");

    FakePlatform &platform = m_w.World().Platform();
    // Counted beforehand so that the check below sees only the box that Delete shows.
    size_t const boxes = platform.m_boxes.size();
    // The answer must be queued before the command, because the box is shown and answered while
    // Send runs.
    platform.QueueAnswer(MessageBoxAnswer::No);
    Send("Delete");
    ASSERT_EQ(platform.m_boxes.size(), boxes + 1);
    EXPECT_NE(platform.m_boxes.back().text.find("renamed.c"), std::string::npos) << platform.m_boxes.back().text;
    EXPECT_TRUE(std::filesystem::exists(m_root + "/src/renamed.c"));
    platform.QueueAnswer(MessageBoxAnswer::Yes);
    Send("Delete");
    EXPECT_FALSE(std::filesystem::exists(m_root + "/src/renamed.c"));
    // The file is gone from the project but not destroyed: it lies in the trash under its own
    // name.
    EXPECT_TRUE(std::filesystem::exists(data.File("Trash/files/renamed.c")));
    EXPECT_LT(m_tree->Model().RowOfPath(m_root + "/src/renamed.c"), 0);

    m_tree->Model().Select(0); // the root: new entries go at the top
    Send("NewFolder");
    Answer("lib");
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/lib"));
    EXPECT_GE(m_tree->Model().RowOfPath(m_root + "/lib"), 0);
}

TEST_F(FileTreeWidget, FollowsTheDiskAndComesBackAfterARestart)
{
    // src has to be open before the file is written, since a closed folder is not listed and so
    // not watched.
    Send("CursorDown");
    Send("StepIn");
    m_w.File("src/later.c", "\n");
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No reload is asked for; running frames is all it takes for the tree to pick up the change.
    // The deadline only ends a failing run.
    while (m_tree->Model().RowOfPath(m_root + "/src/later.c") < 0 && std::chrono::steady_clock::now() < deadline)
        Frame();
    EXPECT_GE(m_tree->Model().RowOfPath(m_root + "/src/later.c"), 0) << "the watch saw the new file";

    m_w.Restart();
    Install("");
    EXPECT_EQ(Send("GetRoot"), m_root);
    EXPECT_FALSE(m_tree->IsHidden());
    EXPECT_TRUE(m_w.Manager().IsHidden());
    // main.c has a row only while src is open, so finding one shows that the expansion was kept as
    // well as the root.
    EXPECT_GE(m_tree->Model().RowOfPath(m_root + "/src/main.c"), 0) << "src is still expanded";
}

TEST_F(FileTreeWidget, AFolderThatCannotBeOpenedKeepsTheTree)
{
    // Sent without the helper, since the test needs the value itself and not its text. The command
    // counts as handled even though the folder could not be opened; the failure is told in the
    // status message.
    EXPECT_TRUE(SendCommand("test", "FileTree", "OpenFolder", (m_root + "/missing").c_str()).IsHandled());
    Frame();
    EXPECT_EQ(Send("GetRoot"), m_root);
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find("missing"), std::string::npos) << GetStatusMessage().text;
}

} // namespace
