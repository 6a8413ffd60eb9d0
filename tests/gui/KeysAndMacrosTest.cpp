// Key bindings and macros in the window's widget tree, on a real document: the shipped
// config_keys.txt, the current document's scope, and recording and replaying what the
// user typed and pressed.
#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "document/MarksManagers.h"
#include "gui/CommandHistory.h"
#include "platform/ExitRequest.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/TestDocView.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <strings.h>

namespace {

// Plays keyboard bindings, loaded from the shipped key file, into a document view, and checks the
// text, selections, marks and status messages that come out. Keys go through the fake input and
// the bindings to become commands, and the command history records those between two toggles and
// sends them again on replay. The replay tests put the text and the cursor back first, because a
// macro holds commands and not positions. Small receivers stand in where a test has to see exactly
// which command arrived, or has to make one fail.
constexpr int kCtrl = InputManager::kKeyCtrl;
constexpr int kShift = InputManager::kKeyShift;
constexpr int kLeft = 37;
constexpr int kHome = 36;

// The world with the shipped bindings and a document view holding the text.
class KeysWorld : public ::testing::Test {
protected:
    // The members are built before this body runs, so the shortcuts are already installed as the
    // service, and the world and the view already exist, when the file is read. A failed load
    // shows its reason but doesn't stop the test.
    KeysWorld()
    {
        std::string reason;
        EXPECT_TRUE(m_shortcuts.LoadFile(std::string(PLINKET_DATA_DIR) + "/config_keys.txt", reason)) << reason;
    }
    CommandHistory &History() { return *m_world.Find<CommandHistory>("CommandHistory"); }
    void SetText(char const *text) { m_view.Reset(text); }

    // The order of the members matters: the table and its service come before the world, so they
    // are in place while the world is built and outlive it when it is torn down. The view comes
    // after the world whose GUI manager it is given.
    KeyboardShortcuts m_shortcuts;
    ScopedService<KeyboardShortcuts> m_installed{m_shortcuts};
    GuiWorld m_world;
    TestDocView m_view{m_world.Gui()};
    TempDir m_home;
    BookmarksManager m_bookmarks{m_home.File("bookmarks.txt")};
    BreakpointsManager m_breakpoints{m_home.File("breakpoints.txt")};
};

TEST_F(KeysWorld, TheShippedFileLoadsWithoutAWarningOrAClash)
{
    EXPECT_TRUE(m_world.Platform().m_boxes.empty());
    EXPECT_GT(m_shortcuts.Records().size(), 60u);
    // Registered one by one, no two would fire on the same key in the same place.
    KeyboardShortcuts again;
    // Loading left no message box behind, as checked above, so a box found after this loop comes
    // from registering the records a second time in an empty table.
    for (ShortcutRecord const &record : m_shortcuts.Records())
        again.RegisterShortcut(record);
    for (auto const &box : m_world.Platform().m_boxes)
        ADD_FAILURE() << box.text;
}

TEST_F(KeysWorld, EveryShippedBindingIsAnsweredByItsReceiver)
{
    // Receivers whose widgets are still placeholders, or not made yet: their bindings give
    // the status bar's "couldn't find" error, or go unanswered, until they arrive. The find
    // bar, the results views, the go-anywhere box and the command palette come from search/,
    // above this world (tests/search has theirs); the completion pop-up answers only while it
    // is shown (its own tests send these bindings' commands).
    std::set<std::string> const toCome = {"DocViewManager", "FindBar",        "SearchResultsView", "ProblemsView",
                                          "Debugger",       "GoAnywhereBox",  "AutoComplete",      "CommandPalette",
                                          "LanguageServers", "FileTree",       "DocumentTabs"};
    // What a binding's own command answers the untitled document of this world.
    std::set<std::string> const refusals = {"Can't set breakpoints in untitled documents",
                                            "There is no widget called 'GoAnywhereBox'"};
    // The document view's own commands (docview/ is above this world).
    std::set<std::string> const viewCommandsToCome = {"PageUp",   "PageDown", "Escape", "NextChange",
                                                      "PrevChange", "WordWrap", "Fold", "Unfold"};
    SetText("one two\nthree\n");
    // Sends each binding's command straight to its receiver, without pressing the key, so neither
    // focus nor key state decides the outcome here.
    for (ShortcutRecord const &record : m_shortcuts.Records()) {
        SCOPED_TRACE(record.object + " " + record.command);
        ClearStatusMessage();
        CommandValue result = SendCommand("test", record.object.c_str(), record.command.c_str(),
                                   record.argument ? record.argument->c_str() : nullptr);
        // True when the receiver, or this one command of the document view, is on a list above;
        // only then may the command go unanswered.
        bool const later = toCome.count(record.object) ||
                           (record.object == "CurrentDoc" && viewCommandsToCome.count(record.command));
        if (!later) {
            EXPECT_TRUE((result).IsHandled());
        }
        // The only error allowed: a receiver still to come, reached directly or on the way.
        if (GetStatusMessage().isError) {
            std::string const &text = GetStatusMessage().text;
            // The receiver's name is cut out from between the quotes. The prefix has 22
            // characters, so in "Couldn't find object 'FindBar' to send..." the name starts at 22,
            // the closing quote is at 29 and the result is the 7 letters of FindBar. A text
            // without the prefix is kept whole.
            std::string const prefix = "Couldn't find object '";
            std::string const missing = text.rfind(prefix, 0) == 0
                                            ? text.substr(prefix.size(), text.find('\'', prefix.size()) - prefix.size())
                                            : text;
            EXPECT_TRUE(toCome.count(missing) || refusals.count(text)) << text;
        }
        // One of the bindings may have started a recording; it is stopped here so that the
        // commands of later records aren't recorded too.
        if (History().IsRecording())
            SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
        // An exit asked for by a binding is taken here and dropped, so it doesn't stay pending for
        // the records that follow.
        TakeAppExitRequest();
    }
}

TEST_F(KeysWorld, DocumentBindingsFireWhileTheViewHasTheFocus)
{
    SetText("abc");
    PressKey(m_world, {kCtrl}, 'A');
    EXPECT_TRUE(m_view.Doc().IsSelecting()) << "Ctrl+A selects all while the view is focused";

    m_world.Gui().SetFocus(m_world.Find("CommandHistory"));
    // Sets the text afresh, so that the selection made by the first Ctrl+A can't pass for one made
    // by the second.
    SetText("abc");
    PressKey(m_world, {kCtrl}, 'A');
    EXPECT_FALSE(m_view.Doc().IsSelecting()) << "and not while another widget is";
}

TEST_F(KeysWorld, AMacroOfKeysReplaysToTheSameTextAsOneUndoStep)
{
    char const *const start = "one two";
    SetText(start);
    PressKey(m_world, {kCtrl, kShift}, 'R');
    ASSERT_TRUE(History().IsRecording());
    TypeText(m_world, " three");
    PressKey(m_world, {kCtrl, kShift}, kLeft); // " threeone two": select "three"
    // The cut leaves " one two". Home then goes to column 0, the paste gives "three one two", and
    // the space typed after it makes "three  one two" with two spaces.
    PressKey(m_world, {kCtrl}, 'X');
    PressKey(m_world, {}, kHome);
    PressKey(m_world, {kCtrl}, 'V');
    TypeText(m_world, " ");
    PressKey(m_world, {kCtrl, kShift}, 'R');
    ASSERT_FALSE(History().IsRecording());
    std::string const recorded = m_view.Text();
    ASSERT_EQ(recorded, "three  one two");

    SetText(start);
    // The recording began at the start of the text, so the replay must too; from another place the
    // same commands would give another text.
    m_view.Doc().SetCursor(0, 0, false);
    PressKey(m_world, {kCtrl, kShift}, 'Q');
    EXPECT_EQ(m_view.Text(), recorded);
    // A replay runs inside one undo group. Left open, it would swallow later edits into the same
    // undo step.
    EXPECT_FALSE(m_view.Doc().InUndoGroup());
    PressKey(m_world, {kCtrl}, 'Z');
    EXPECT_EQ(m_view.Text(), start) << "one undo takes the whole replay back";
}

TEST_F(KeysWorld, AMacroWithSeveralCursorsReplaysAtEveryCursor)
{
    constexpr int kAlt = InputManager::kKeyAlt;
    constexpr int kDown = 40;
    char const *const start = "foo a\nfoo b\nfoo c\nd";
    SetText(start);
    m_view.Doc().SetCursor(1, 0, false);
    PressKey(m_world, {kCtrl, kShift}, 'R');
    PressKey(m_world, {kCtrl}, 'D'); // the word
    PressKey(m_world, {kCtrl}, 'D'); // and the next "foo"
    TypeText(m_world, "x");
    // After the "x" the lines are "x a", "x b", "foo c" and "d", with cursors at column 1 of the
    // first two. The new cursor lands at column 1 of "foo c", so "!" gives "x! a", "x! b" and
    // "f!oo c".
    PressKey(m_world, {kShift, kAlt}, kDown); // a third cursor, below the last
    TypeText(m_world, "!");
    PressKey(m_world, {kCtrl, kShift}, 'R');
    std::string const recorded = m_view.Text();
    ASSERT_EQ(recorded, "x! ax! bf!oo cd"); // the lines, joined

    SetText(start);
    // Text() joins the lines without breaks, so the undone text is compared with this and not with
    // the literal, which has line breaks.
    std::string const startText = m_view.Text();
    m_view.Doc().SetCursor(1, 0, false);
    PressKey(m_world, {kCtrl, kShift}, 'Q');
    EXPECT_EQ(m_view.Text(), recorded);
    EXPECT_EQ(m_view.Doc().GetSelections().Count(), 3u);
    PressKey(m_world, {kCtrl}, 'Z');
    EXPECT_EQ(m_view.Text(), startText) << "one undo takes the whole replay back";
}

// "ab" stands at columns 0, 5 and 10. The first Ctrl+D selects the one at 0, the chord gives that
// one up for the one at 5, and the last Ctrl+D adds the one at 10, which leaves two selections.
// TextPosition takes the line first, unlike SetCursor.
TEST_F(KeysWorld, CtrlDAddsOccurrencesAndCtrlKCtrlDSkipsOne)
{
    SetText("ab x ab y ab");
    m_view.Doc().SetCursor(0, 0, false);
    PressKey(m_world, {kCtrl}, 'D');
    PressKey(m_world, {kCtrl}, 'K');
    PressKey(m_world, {kCtrl}, 'D');
    PressKey(m_world, {kCtrl}, 'D');
    Selections const &selections = m_view.Doc().GetSelections();
    ASSERT_EQ(selections.Count(), 2u);
    EXPECT_EQ(selections[0].Start(), (TextPosition{0, 5}));
    EXPECT_EQ(selections[1].Start(), (TextPosition{0, 10}));
}

TEST_F(KeysWorld, AMacroReplaysABookmarkToggleOnce)
{
    SetText("one\ntwo\nthree");
    std::string const path = m_view.Doc().GetFullPath();
    m_view.Doc().SetCursor(0, 1, false);
    PressKey(m_world, {kCtrl, kShift}, 'R');
    PressKey(m_world, {kCtrl}, 113); // Ctrl+F2
    PressKey(m_world, {kCtrl, kShift}, 'R');
    EXPECT_TRUE(m_bookmarks.HasMark(path, 1));
    // One key press must be one entry. If a command sent on while handling the toggle were
    // recorded as well, a replay could flip the mark twice and leave it as it was.
    EXPECT_EQ(History().DescribeMacro().size(), 1u);

    PressKey(m_world, {kCtrl, kShift}, 'Q');
    EXPECT_FALSE(m_bookmarks.HasMark(path, 1)) << "the replay toggled the mark off again, once";
    PressKey(m_world, {kCtrl, kShift}, 'Q');
    EXPECT_TRUE(m_bookmarks.HasMark(path, 1));
}

// A command that sends another on, as a bookmark toggle that marks the line.
class Toggler : public CommandReceiver {
public:
    Toggler() : CommandReceiver("Toggler") { RegisterCommandReceiver(this); }
    ~Toggler() override { UnregisterCommandReceiver(this); }
    // "Toggle" sends "Mark" back to this same receiver before it returns, so a nested command runs
    // while the user's own is still being handled. Other commands answer None, which means not
    // handled, while Nothing means handled without a value.
    CommandValue HandleCommand(char const *, char const *command, char const *) override
    {
        if (strcasecmp(command, "Toggle") == 0) {
            ++toggles;
            SendCommandAndFree("Toggler", "Toggler", "Mark", nullptr);
        } else if (strcasecmp(command, "Mark") != 0) {
            return CommandValue::None();
        }
        return CommandValue::Nothing();
    }
    int toggles = 0;
};

TEST_F(KeysWorld, AMacroRecordsOnlyTheCommandsTheUserGave)
{
    Toggler toggler;
    SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
    SendCommandAndFree("user", "Toggler", "Toggle", nullptr);
    SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
    // An entry reads sender, receiver, command and argument, with nothing after the last bar when
    // there is no argument. The nested "Mark" must not be in the list; the counter below couldn't
    // show it, since it counts "Toggle" alone.
    EXPECT_EQ(History().DescribeMacro(), std::vector<std::string>{"user|Toggler|Toggle|"});

    toggler.toggles = 0;
    SendCommandAndFree("test", "CommandHistory", "PlayMacro", nullptr);
    EXPECT_EQ(toggler.toggles, 1);
}

// Answers "Go" until told to refuse it.
class Switch : public CommandReceiver {
public:
    Switch() : CommandReceiver("Switch") { RegisterCommandReceiver(this); }
    ~Switch() override { UnregisterCommandReceiver(this); }
    CommandValue HandleCommand(char const *, char const *command, char const *) override
    {
        return strcasecmp(command, "Go") == 0 && !refuse ? CommandValue::Nothing() : CommandValue::None();
    }
    bool refuse = false;
};

// Records insert "x", Go, insert "y", and then makes Go fail in two ways: with its receiver gone,
// and with the receiver there but answering None. Either way the replay must stop between the two
// inserts.
TEST_F(KeysWorld, AMacroThatFailsHalfwayStopsSaysSoAndClosesItsUndoGroup)
{
    struct Failure {
        bool receiverGone;
        char const *error;
    };
    for (Failure const failure : {Failure{true, "Couldn't find object 'Switch' to send command 'Go' to."},
                                  Failure{false, "Macro stopped: 'Switch' did not carry out 'Go'"}}) {
        SCOPED_TRACE(failure.error);
        // Made anew in each pass, so that it is registered and willing while the macro is
        // recorded.
        Switch receiver;
        SetText("abc");
        SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
        SendCommandAndFree("user", "CurrentDoc", "insert_text", "x");
        SendCommandAndFree("user", "Switch", "Go", nullptr);
        SendCommandAndFree("user", "CurrentDoc", "insert_text", "y");
        SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);

        if (failure.receiverGone)
            UnregisterCommandReceiver(&receiver);
        // Matters only in the second case; in the first the receiver is no longer found, so it
        // isn't asked.
        receiver.refuse = true;
        SetText("abc");
        ClearStatusMessage();
        SendCommandAndFree("test", "CommandHistory", "PlayMacro", nullptr);
        EXPECT_EQ(m_view.Text(), "xabc") << "nothing after the failure is replayed";
        EXPECT_TRUE(GetStatusMessage().isError);
        EXPECT_EQ(GetStatusMessage().text, failure.error);
        EXPECT_FALSE(m_view.Doc().InUndoGroup());
        // This undo has just the "x" to take back, which works as one step because the failed
        // replay closed its group.
        SendCommandAndFree("test", "CurrentDoc", "Undo", nullptr);
        EXPECT_EQ(m_view.Text(), "abc");
    }
}

} // namespace
