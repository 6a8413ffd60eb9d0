// The find bar and the results view in the editor's widget tree: finding and replacing in
// a real document view through the bar's commands, and a find in files whose results open
// their file at their line through the document manager's commands.
#include "search/FindBar.h"
#include "search/ResultsView.h"
#include "search/SearchWidgets.h"

#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "docview/MatchMarks.h"
#include "gui/Container.h"
#include "gui/DocumentArea.h"
#include "gui/PlaceholderWidget.h"
#include "tests/docview/DocViewTestSupport.h"
#include "tests/gui/TestDocView.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <strings.h>
#include <unistd.h>

namespace {

// Drops the command's answer; a test that checks the answer calls SendCommand itself.
void Send(char const *object, char const *command, char const *argument = nullptr)
{
    SendCommand("test", object, command, argument);
}

// Joins the lines with a newline between them and none at the end, so the result compares directly
// with the text a test passed in.
std::string Lines(Document const &doc)
{
    std::string out;
    for (int y = 0; y < doc.LineCount(); ++y)
        out += std::string(y ? "\n" : "") + std::string(doc.GetLine(y));
    return out;
}

// Puts the find bar next to a real document view. InstallSearchWidgets has to run before the
// lookup, because the bar is found by name among the installed widgets.
struct BarWorld {
    ViewWorld view;
    FindBar *bar = nullptr;

    explicit BarWorld(std::string const &text)
    {
        InstallSearchWidgets(view.World().Gui());
        bar = view.World().Find<FindBar>("FindBar");
        view.SetText(text);
    }
    // The mode is sent first because it opens the bar in the layout the boxes are then filled for.
    // The Replace box is looked up with a null check, so a mode without one still works. A call
    // that gives no replacement sets an existing box to the empty text.
    void Find(char const *mode, char const *pattern, char const *replacement = "")
    {
        Send("FindBar", "setMode", mode);
        dynamic_cast<EditBox *>(bar->GetWidgetByName("FindEditBox"))->SetText(pattern);
        if (auto *box = dynamic_cast<EditBox *>(bar->GetWidgetByName("ReplaceEditBox")))
            box->SetText(replacement);
    }
};

TEST(FindBarWidget, FindsAndReplacesInTheCurrentDocument)
{
    BarWorld world("one two\ntwo three two");
    world.Find("mode=0", "two");
    EXPECT_FALSE(world.bar->IsHidden());
    EXPECT_EQ(world.view.World().Gui().GetFocus(), world.bar);
    Send("FindBar", "FindNextButton");
    int x0, y0, x1, y1;
    ASSERT_TRUE(world.view.Doc().GetSelection(x0, y0, x1, y1));
    // Columns come before lines and the end column is exclusive: "two" in "one two" covers columns
    // 4 to 6, so the selection runs from (4, 0) to (7, 0).
    EXPECT_EQ((std::vector<int>{x0, y0, x1, y1}), (std::vector<int>{4, 0, 7, 0}));
    // The search starts from the selection on the first line. No match lies before it, so it goes
    // round to the last "two", at column 10 of "two three two".
    Send("FindBar", "FindInDoc", "directionInverse=true");
    world.view.Doc().GetSelection(x0, y0, x1, y1);
    EXPECT_EQ((std::vector<int>{x0, y0}), (std::vector<int>{10, 1})) << "backwards wraps to the last match";

    // The group takes what follows the t, so "two" becomes "<wo>" and "three" becomes "<hree>".
    // One match on the first line and three on the second make the 4 replacements in the message.
    world.Find("mode=1", "t(\\w+)", "<\\1>");
    dynamic_cast<TickBox *>(world.bar->GetWidgetByName("RegularExpressions"))->HandleCommand("t", "Select", nullptr);
    Send("FindBar", "ReplaceAllButton");
    EXPECT_EQ(Lines(world.view.Doc()), "one <wo>\n<wo> <hree> <wo>");
    EXPECT_EQ(GetStatusMessage().text, "4 replacements made");
    // A single Undo has to bring back all four places, so replacing all must stay one undo step.
    Send("CurrentDoc", "Undo");
    EXPECT_EQ(Lines(world.view.Doc()), "one two\ntwo three two");
}

// Every mode of the bar is a key away with the shipped keys, replacing in files among them.
TEST(FindBarWidget, ShippedKeysOpenEachOfTheFourModes)
{
    KeyboardShortcuts shortcuts;
    std::string reason;
    ASSERT_TRUE(shortcuts.LoadFile(std::string(PLINKET_DATA_DIR) + "/config_keys.txt", reason)) << reason;
    // Installs the loaded shortcuts as the service for the rest of the test, so the simulated key
    // presses go through the shipped key file.
    ScopedService<KeyboardShortcuts> installed{shortcuts};
    BarWorld world("one two");
    constexpr int kCtrl = InputManager::kKeyCtrl, kShift = InputManager::kKeyShift;
    struct Case {
        std::initializer_list<int> modifiers;
        int key;
        int mode;
    };
    for (Case const &c : {Case{{kCtrl}, 'F', 0}, Case{{kCtrl}, 'H', 1}, Case{{kCtrl, kShift}, 'F', 2},
                          Case{{kCtrl, kShift}, 'H', 3}}) {
        SCOPED_TRACE(c.mode);
        // Each round starts with a closed bar and the focus in the document area. Otherwise a bar
        // left open by the previous round could make a key that does nothing look as if it worked.
        Send("FindBar", "close");
        world.view.World().Gui().SetFocus(world.view.World().Find("DocViewManager"));
        PressKey(world.view.World(), c.modifiers, c.key);
        EXPECT_FALSE(world.bar->IsHidden());
        EXPECT_EQ(world.bar->GetMode(), c.mode);
    }
}

TEST(FindBarWidget, BadPatternIsShownOnceWithItsOffsetAndChangesNothing)
{
    BarWorld world("abc");
    // The group is never closed, so compilation fails at the end of the three-character pattern,
    // which is the offset 3 in the message.
    world.Find("mode=1", "a(b");
    dynamic_cast<TickBox *>(world.bar->GetWidgetByName("RegularExpressions"))->HandleCommand("t", "Select", nullptr);
    ClearStatusMessage();
    // Taken after the clearing, so only messages from the replace command count. A serial exactly
    // one higher shows the error was reported once and not again by a second compilation.
    unsigned const before = GetStatusMessage().serial;
    Send("FindBar", "ReplaceAllButton");
    EXPECT_EQ(GetStatusMessage().serial, before + 1);
    // rfind with position 0 is a test for the start of the text. What follows the prefix is left
    // open, since its wording is not this test's concern.
    EXPECT_EQ(GetStatusMessage().text.rfind("Regular expression compilation failed at offset 3: ", 0), 0u)
        << GetStatusMessage().text;
    EXPECT_EQ(Lines(world.view.Doc()), "abc");
}

TEST(FindBarWidget, EditBoxesCycleAndCloseHides)
{
    BarWorld world("x");
    // Mode 3 is used because its cycle goes through all four edit boxes. The order is find,
    // replace, path, file pattern, and then find again; stepping back from find goes round to file
    // pattern.
    Send("FindBar", "setMode", "mode=3");
    EXPECT_EQ(world.bar->FocusedEditBox()->GetName(), std::string("FindEditBox"));
    for (char const *name : {"ReplaceEditBox", "PathEditBox", "FilePatternEditBox", "FindEditBox"}) {
        Send("FindBar", "NextEditBox");
        EXPECT_EQ(world.bar->FocusedEditBox()->GetName(), std::string(name));
    }
    Send("FindBar", "PrevEditBox");
    EXPECT_EQ(world.bar->FocusedEditBox()->GetName(), std::string("FilePatternEditBox"));
    Send("FindBar", "close");
    EXPECT_TRUE(world.bar->IsHidden());
}

// The document manager's part: "Open" answers the document's index, "GotoLine" of the
// current document moves to the line.
class StandInManager : public PlaceholderWidget, public DocumentArea {
public:
    // Registers itself as the document area, and the destructor takes the registration back, so
    // the GuiManager is not left with a pointer to a destroyed object.
    explicit StandInManager(GuiManager &gui) : PlaceholderWidget("DocViewManager", nullptr, 120), m_gui(gui)
    {
        gui.SetDocumentArea(this);
    }
    ~StandInManager() override { m_gui.SetDocumentArea(nullptr); }
    // Logs the command before deciding the answer, so a failed "Open" appears in calls too. A
    // missing argument is logged as nothing after the space.
    CommandValue HandleCommand(char const *, char const *command, char const *argument) override
    {
        calls.push_back(std::string(command) + " " + (argument ? argument : ""));
        if (strcasecmp(command, "Open") == 0)
            return failOpen ? CommandValue::Failed("Couldn't open it") : CommandValue::Integer(0);
        return CommandValue::Nothing();
    }
    // Answers itself as the current view, so commands meant for the document land in the same log
    // as those meant for the manager, and their order can be checked.
    Widget *GetCurrentDocView() override { return this; }
    ExitDecision CheckUnsavedDocuments() override { return ExitDecision::GoAhead; }
    void SaveOpenedFiles() override {}

    std::vector<std::string> calls;
    // Makes "Open" answer a failure; other commands are not affected.
    bool failOpen = false;

private:
    GuiManager &m_gui;
};

TEST(SearchResultsWidget, FindInFilesFillsTheViewAndResultsOpenAtTheirLine)
{
    GuiWorld world;
    InstallSearchWidgets(world.Gui());
    StandInManager manager(world.Gui());
    auto *slot = dynamic_cast<Container *>(world.Gui().GetWidgetByName("DocViewManager")->GetParent());
    ASSERT_TRUE(slot->ReplaceChild("DocViewManager", &manager));

    TempDir dir;
    dir.Write("a.txt", "x\nneedle\n");
    dir.Write("b.txt", "needle\n");
    Send("FindBar", "setMode", "mode=2");
    auto *bar = world.Find<FindBar>("FindBar");
    dynamic_cast<EditBox *>(bar->GetWidgetByName("FindEditBox"))->SetText("needle");
    dynamic_cast<EditBox *>(bar->GetWidgetByName("PathEditBox"))->SetText(dir.Path() + "/");
    Send("FindBar", "GoButton");
    // The run advances with the frames, so the test has to draw them. The bound of 2000 rounds
    // turns a run that never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 2000 && bar->IsRunning(); ++i) {
        world.Frame();
        usleep(500);
    }
    ASSERT_FALSE(bar->IsRunning());
    auto *view = world.Find<ResultsView>("SearchResultsView");
    ResultList const &results = view->Results();
    ASSERT_GE(results.Count(), 5);
    EXPECT_EQ(results.Line(1).text, "Searching in " + dir.Path() + "/...");
    EXPECT_EQ(results.Line(results.Count() - 1).text, "Total of 2 matches found");
    EXPECT_EQ(view->CursorLine(), 0);

    Send("SearchResultsView", "NextResult");
    ASSERT_EQ(manager.calls.size(), 2u);
    // The file has to be opened before the line is sent, because "GotoLine" acts on the current
    // document. lineIndex counts from 0 and the command from 1, hence the added 1.
    EXPECT_EQ(manager.calls[0], "Open " + results.FileOf(results.Line(view->CursorLine())));
    EXPECT_EQ(manager.calls[1], "GotoLine " + std::to_string(results.Line(view->CursorLine()).lineIndex + 1));
    // One step forward and one back must return to the same result line.
    int const first = view->CursorLine();
    Send("SearchResultsView", "NextResult");
    Send("SearchResultsView", "PrevResult");
    EXPECT_EQ(view->CursorLine(), first);

    manager.failOpen = true;
    manager.calls.clear();
    // Shows the result under the cursor again. With the open failing, a "GotoLine" would move the
    // cursor in whatever document happened to be current.
    Send("SearchResultsView", "ShowResult");
    EXPECT_EQ(manager.calls.size(), 1u) << "no GotoLine after a failed open";
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_EQ(GetStatusMessage().text.rfind("Couldn't open file to show search result: ", 0), 0u);
    // The manager is declared after the world and is destroyed before it, so a placeholder owned
    // by the GuiManager takes its slot back first. Otherwise the widget tree would still hold the
    // destroyed manager.
    slot->ReplaceChild("DocViewManager", world.Gui().Adopt(std::make_unique<PlaceholderWidget>("DocViewManager", slot, 120)));
}

// Find in files starts at the current document's project; a Path already typed stays.
// While the bar is open its Find text's matches are marked in the views and counted for
// the current document; closing it takes the marks away.
TEST(FindBarWidget, OpenBarMarksAndCountsTheMatchesOfItsText)
{
    BarWorld world("one two\ntwo three two");
    world.Find("mode=0", "two");
    // The count arrives some frames after the text is set, so frames are drawn until it is there.
    // The empty text means that no count is ready yet.
    for (int i = 0; i < 5000 && world.bar->MatchCountText().empty(); ++i) {
        world.view.Frame();
        usleep(1000);
    }
    ASSERT_TRUE(CurrentMatchMarks().regex);
    EXPECT_EQ(world.bar->MatchCountText(), "3 matches");
    Send("FindBar", "FindNextButton");
    // Finding a match selects it, and the count then changes from the total to the place of the
    // selected match.
    EXPECT_EQ(world.bar->MatchCountText(), "1 of 3");
    // A pattern that does not compile marks nothing.
    world.Find("mode=0", "t(");
    // Only as a regular expression is "t(" invalid; as plain text it could be searched for. The
    // tick is therefore what makes the marks go.
    dynamic_cast<TickBox *>(world.bar->GetWidgetByName("RegularExpressions"))->HandleCommand("t", "Select", nullptr);
    world.view.Frame();
    EXPECT_FALSE(CurrentMatchMarks().regex);
    Send("FindBar", "close");
    EXPECT_FALSE(CurrentMatchMarks().regex);
}

TEST(FindBarWidget, PathStartsAtTheDocumentsProjectRoot)
{
    TempDir dir;
    // The .git directory marks repo as the project root. The document lies two directories below
    // it, so the root has to be found by going up from the file.
    dir.Write("repo/.git/HEAD", "ref\n");
    std::string const file = dir.Write("repo/src/deep/a.c", "int a;\n");
    BarWorld world("");
    ASSERT_TRUE(world.view.Doc().Load(file));
    Send("FindBar", "setMode", "mode=0");
    // Path belongs to finding in files, so the bar goes from mode 0 to mode 2 before the box is
    // looked up and its suggestion checked.
    Send("FindBar", "setMode", "mode=2");
    auto *path = dynamic_cast<EditBox *>(world.bar->GetWidgetByName("PathEditBox"));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->GetText(), dir.File("repo"));
    // A typed path must survive both closing the bar and opening it in the other files mode,
    // though the document's project root is still repo.
    path->SetText(dir.File("repo/src"));
    Send("FindBar", "close");
    Send("FindBar", "setMode", "mode=3");
    EXPECT_EQ(path->GetText(), dir.File("repo/src"));
    EXPECT_TRUE(world.bar->GetWidgetByName("IncludeIgnored"));
}

// In a repository the run leaves out what git ignores; the tick box brings it back.
TEST(FindBarWidget, IncludeIgnoredFilesTickBoxSearchesWhatGitIgnores)
{
    GuiWorld world;
    InstallSearchWidgets(world.Gui());
    TempDir dir;
    // Makes the temporary directory a repository, so that its .gitignore applies.
    dir.Write(".git/HEAD", "ref\n");
    dir.Write(".gitignore", "*.log\n");
    dir.Write("a.c", "needle\n");
    dir.Write("b.log", "needle\n");
    Send("FindBar", "setMode", "mode=2");
    auto *bar = world.Find<FindBar>("FindBar");
    dynamic_cast<EditBox *>(bar->GetWidgetByName("FindEditBox"))->SetText("needle");
    dynamic_cast<EditBox *>(bar->GetWidgetByName("PathEditBox"))->SetText(dir.Path());
    // Starts a run, draws frames until it ends and returns the last result line, which holds the
    // total. Both runs use it, so the tick box is the only difference between them.
    auto run = [&] {
        Send("FindBar", "GoButton");
        for (int i = 0; i < 5000 && bar->IsRunning(); ++i) {
            world.Frame();
            usleep(500);
        }
        EXPECT_FALSE(bar->IsRunning());
        ResultList const &results = world.Find<ResultsView>("SearchResultsView")->Results();
        return results.Line(results.Count() - 1).text;
    };
    // Only a.c counts at first, since b.log matches "*.log". With the box ticked both files count.
    EXPECT_EQ(run(), "Total of 1 matches found");
    dynamic_cast<TickBox *>(bar->GetWidgetByName("IncludeIgnored"))->HandleCommand("t", "Select", nullptr);
    EXPECT_EQ(run(), "Total of 2 matches found");
}

TEST(FindBarWidget, BusyRunRefusesCommandsAndStopEndsIt)
{
    GuiWorld world;
    InstallSearchWidgets(world.Gui());
    TempDir dir;
    // Enough files that the run is still going when the next commands arrive. No frame is drawn
    // between starting and stopping it.
    for (int i = 0; i < 400; ++i)
        dir.Write("f" + std::to_string(i) + ".txt", "hit\n");
    Send("FindBar", "setMode", "mode=2");
    auto *bar = world.Find<FindBar>("FindBar");
    dynamic_cast<EditBox *>(bar->GetWidgetByName("FindEditBox"))->SetText("hit");
    dynamic_cast<EditBox *>(bar->GetWidgetByName("PathEditBox"))->SetText(dir.Path());
    Send("FindBar", "GoButton");
    ASSERT_TRUE(bar->IsRunning());
    // Calls SendCommand directly to see the answer: a refused command answers none and gives its
    // reason in the status message.
    CommandValue result = SendCommand("test", "FindBar", "open", nullptr);
    EXPECT_TRUE((result).IsNone());
    EXPECT_EQ(GetStatusMessage().text, "Find-in-files is busy. Command ignored.");
    // Closing stops the run instead of hiding the bar.
    Send("FindBar", "close");
    EXPECT_FALSE(bar->IsRunning());
    EXPECT_FALSE(bar->IsHidden());
    // Stopping takes effect within the command, without a further frame, and leaves "Stopped" as
    // the last line. Only with no run going does the next close hide the bar.
    ResultList const &results = world.Find<ResultsView>("SearchResultsView")->Results();
    EXPECT_EQ(results.Line(results.Count() - 1).text, "Stopped");
    Send("FindBar", "close");
    EXPECT_TRUE(bar->IsHidden());
}

// Only Yes rewrites the files; the question names the folder, the filter and that it is
// final.
TEST(FindBarWidget, ReplaceInFilesAsksFirstAndNoTouchesNothing)
{
    for (MessageBoxAnswer answer : {MessageBoxAnswer::No, MessageBoxAnswer::Yes}) {
        GuiWorld world;
        InstallSearchWidgets(world.Gui());
        TempDir dir;
        std::string const path = dir.Write("a.c", "old\n");
        Send("FindBar", "setMode", "mode=3");
        auto *bar = world.Find<FindBar>("FindBar");
        dynamic_cast<EditBox *>(bar->GetWidgetByName("FindEditBox"))->SetText("old");
        dynamic_cast<EditBox *>(bar->GetWidgetByName("ReplaceEditBox"))->SetText("new");
        dynamic_cast<EditBox *>(bar->GetWidgetByName("PathEditBox"))->SetText(dir.Path());
        dynamic_cast<EditBox *>(bar->GetWidgetByName("FilePatternEditBox"))->SetText("*.c");
        auto *view = world.Find<ResultsView>("SearchResultsView");
        // Gives the list something to lose, so the No case can show that starting over was not
        // done before the question. The added line is at index 1.
        view->Results().Add("earlier results");
        // Queued before the button is pressed, because the question is asked and answered within
        // that command.
        world.Platform().QueueAnswer(answer);
        Send("FindBar", "GoButton");
        ASSERT_EQ(world.Platform().m_boxes.size(), 1u);
        FakePlatform::ShownBox const &box = world.Platform().m_boxes[0];
        EXPECT_EQ(box.buttons, MessageBoxButtons::YesNo);
        for (std::string part : {dir.Path(), std::string("\"*.c\""), std::string("This cannot be undone")})
            EXPECT_NE(box.text.find(part), std::string::npos) << part << " in " << box.text;
        // After No there is no run to wait for, so the loop ends at once; after Yes it draws
        // frames until the files are rewritten.
        for (int i = 0; i < 2000 && bar->IsRunning(); ++i) {
            world.Frame();
            usleep(500);
        }
        if (answer == MessageBoxAnswer::No) {
            EXPECT_EQ(ReadFileBytes(path), "old\n");
            EXPECT_EQ(view->Results().Line(1).text, "earlier results") << "the results are left alone";
        } else {
            EXPECT_EQ(ReadFileBytes(path), "new\n");
            EXPECT_EQ(view->Results().Line(view->Results().Count() - 1).text, "Total of 1 replacements made");
        }
    }
}

TEST(SearchResultsWidget, InsertLineAndDeleteAll)
{
    GuiWorld world;
    InstallSearchWidgets(world.Gui());
    auto *view = world.Find<ResultsView>("SearchResultsView");
    // The argument is text, file and line number, separated by semicolons. The number counts from
    // 1 and is stored from 0, so 7 becomes 6.
    Send("SearchResultsView", "InsertLine", "hit;/nowhere/a.c;7");
    Send("SearchResultsView", "InsertLine", "no file");
    // A list holds one line even after DeleteAll, so the count of 2 is that line and the hit. "no
    // file" lacks the other two fields and adds nothing.
    ASSERT_EQ(view->Results().Count(), 2);
    EXPECT_EQ(view->Results().Line(1).lineIndex, 6);
    CommandValue count = SendCommand("test", "SearchResultsView", "GetLineCount", nullptr);
    ASSERT_TRUE((count).IsHandled());
    EXPECT_EQ(count.ToText(), "2");
    Send("SearchResultsView", "DeleteAll");
    EXPECT_EQ(view->Results().Count(), 1);
}

} // namespace
