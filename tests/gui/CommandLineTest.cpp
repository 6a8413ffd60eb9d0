// The command line in the window's widget tree with the shipped key bindings: a receiver
// asks, the user types and presses Enter or Escape, and the answer (or nothing) goes back;
// the document's "GotoLine" asks through it; the keys of an edit box act on its box.
#include "gui/CommandLineBar.h"

#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/Bitmap.h"
#include "gui/MenuBar.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/TestDocView.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the command line as a user would: a TakeInput command opens it with a prompt, keys pass
// through the window's input, and the tests read back the line, its edit box and the commands that
// reach the asking receiver. The fixture loads the shortcuts first, then builds the window, the
// document and the receiver. Focus ties the steps together: it moves to the line when a question
// opens and returns to the document when it closes, which decides where the next key goes.
// Positions and pixels are read after a frame has laid the widgets out.
constexpr int kCtrl = InputManager::kKeyCtrl;
constexpr int kShift = InputManager::kKeyShift;
constexpr int kEscape = InputManager::kKeyEscape;
constexpr int kBackspace = InputManager::kKeyBackspace;
constexpr int kDelete = InputManager::kKeyDelete;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kDown = 40;
constexpr int kHome = 36;
constexpr int kEnter = InputManager::kKeyEnter;
constexpr int kMenuKey = 93;

// A receiver that asks questions and records the answers it is sent.
class Asker : public CommandReceiver {
public:
    // The answer is addressed by name, so the receiver has to be registered before it asks; the
    // destructor takes it out again so that no later command reaches a dead object.
    Asker() : CommandReceiver("Asker") { RegisterCommandReceiver(this); }
    ~Asker() override { UnregisterCommandReceiver(this); }
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override
    {
        // A null argument is recorded as "(none)", which keeps it apart from an empty answer: that
        // one leaves nothing after the last bar.
        heard.push_back(std::string(sender) + "|" + command + "|" + (argument ? argument : "(none)"));
        // Runs while the line is still delivering the answer, which lets a test ask again from
        // inside the delivery.
        if (onAnswer)
            onAnswer();
        return CommandValue::Nothing();
    }
    void Ask(char const *argument) { SendCommandAndFree("Asker", "CommandLine", "TakeInput", argument); }

    std::vector<std::string> heard;
    std::function<void()> onAnswer;
};

// Loaded before the widget tree is built, as at start-up: menus show the keys bound.
KeyboardShortcuts ShippedBindings()
{
    KeyboardShortcuts shortcuts;
    std::string reason;
    // The failure is only recorded, because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(shortcuts.LoadFile(std::string(PLINKET_DATA_DIR) + "/config_keys.txt", reason)) << reason;
    return shortcuts;
}

class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest()
    {
        // The status message outlives a single test, so an old error is removed before a test
        // looks for its own.
        ClearStatusMessage();
        m_view.Reset("one\ntwo\nthree\nfour\n");
    }
    CommandLineBar &Line() { return *m_world.Find<CommandLineBar>("CommandLine"); }
    EditBox &Box() { return Line().Box(); }
    // The focus belongs to the line itself, not to the edit box inside it, so the comparison is
    // with the line.
    bool LineIsOpen() { return !Line().IsHidden() && m_world.Gui().GetFocus() == &Line(); }
    void Type(char const *text) { TypeText(m_world, text); }
    // Enter is fed as the typed character here; the context menu test presses kEnter as a key
    // instead.
    void Enter() { TypeText(m_world, "\r"); }

    // Members are built in this order and destroyed in reverse: the bindings must be loaded and
    // installed before GuiWorld builds the menus, and must outlive it. The view needs the world's
    // Gui, so it comes after.
    KeyboardShortcuts m_shortcuts = ShippedBindings();
    ScopedService<KeyboardShortcuts> m_installed{m_shortcuts};
    GuiWorld m_world;
    TestDocView m_view{m_world.Gui()};
    Asker m_asker;
};

TEST(TakeInputValue, QuotedAndPlainValues)
{
    struct Case {
        char const *argument;
        char const *key;
        char const *value;
    };
    // A value may stand in either kind of quote, so double quotes can hold an apostrophe. Without
    // quotes it ends at the next blank, and blanks around the equals sign are skipped. A missing
    // closing quote lets the value run to the end. The key must match as a whole word, so
    // "noprompt" does not count as "prompt". An absent key and an empty value both give an empty
    // string.
    Case const cases[] = {
        {"prompt='Find what:' initialText='abc'", "prompt", "Find what:"},
        {"prompt='Find what:' initialText='abc'", "initialText", "abc"},
        {"prompt='Goto line:' initialText=''", "initialText", ""},
        {"prompt=\"It's here:\"", "prompt", "It's here:"},
        {"prompt = Name: initialText=x", "prompt", "Name:"},
        {"initialText='two words' prompt='P'", "initialText", "two words"},
        {"Your prompt?", "prompt", ""},
        {"noprompt='x'", "prompt", ""},
        {"prompt='unclosed", "prompt", "unclosed"},
        {"", "prompt", ""},
    };
    for (Case const &c : cases)
        EXPECT_EQ(TakeInputValue(c.argument, c.key), c.value) << c.argument << " / " << c.key;
}

TEST(CommandLine, StartsHiddenWhateverTheLastRunLeft)
{
    // The history says the line was showing when the last run ended; a question cannot survive a
    // restart, so the line has to ignore it.
    GuiWorld shownLastTime("CommandLineHidden = 0\n");
    EXPECT_TRUE(shownLastTime.Find("CommandLine")->IsHidden());
}

TEST_F(CommandLineTest, TheAnswerGoesToTheReceiverThatAsked)
{
    m_asker.Ask("prompt='Find what:' initialText='abc'");
    m_world.Frame();
    ASSERT_TRUE(LineIsOpen());
    EXPECT_EQ(Line().Prompt(), "Find what:");
    EXPECT_EQ(Box().GetText(), "abc");
    // With the anchor at 0 and the whole text selected, the typing below replaces "abc": the
    // answer is "xyz", not "abcxyz".
    EXPECT_EQ(Box().Content().Anchor(), 0u) << "the initial text is all selected";
    EXPECT_GT(Line().Height(), 0);
    EXPECT_GT(Box().Left(), Line().Left() + 10) << "the box starts after the prompt";

    Type("xyz");
    Enter();
    EXPECT_EQ(m_asker.heard, std::vector<std::string>{"CommandLine|TakeInputResponse|xyz"});
    EXPECT_TRUE(Line().IsHidden());
    EXPECT_FALSE(Line().IsTakingInput());
    EXPECT_EQ(m_world.Gui().GetFocus(), &m_view) << "the focus goes back to the document";
    // The initial text is remembered as well as the answer, oldest first, so Up can bring back
    // either.
    EXPECT_EQ(Box().History().Entries(), (std::vector<std::string>{"abc", "xyz"}));
}

TEST_F(CommandLineTest, AnArgumentWithoutAPromptIsThePromptAndAnEmptyEntryIsAnEmptyAnswer)
{
    // There is no prompt key to find here, so the whole argument becomes the prompt and the box
    // starts empty.
    m_asker.Ask("Your name?");
    EXPECT_EQ(Line().Prompt(), "Your name?");
    EXPECT_EQ(Box().GetText(), "");
    Enter();
    EXPECT_EQ(m_asker.heard, std::vector<std::string>{"CommandLine|TakeInputResponse|"});
}

TEST_F(CommandLineTest, ASecondQuestionWaitsItsTurn)
{
    m_asker.Ask("prompt='First:'");
    Type("1");
    // The command and the direct call below are refused with different messages, and neither may
    // disturb the open question's prompt or the text typed so far.
    m_asker.Ask("prompt='Second:'");
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_EQ(GetStatusMessage().text, "Already busy taking input");
    EXPECT_EQ(Line().Prompt(), "First:");
    EXPECT_EQ(Box().GetText(), "1");

    EXPECT_FALSE(Line().WaitForInput("Third:", "", "Asker", "Again"));
    EXPECT_EQ(GetStatusMessage().text, "Already waiting for input");
    EXPECT_EQ(Line().Prompt(), "First:");
}

TEST_F(CommandLineTest, EscapeAndTheCloseButtonDropTheQuestion)
{
    m_asker.Ask("prompt='Name:'");
    Type("half");
    PressKey(m_world, {}, kEscape);
    EXPECT_TRUE(Line().IsHidden());
    EXPECT_EQ(m_world.Gui().GetFocus(), &m_view);
    // Counting lines before and after shows where the key went: a line that still took Enter would
    // leave the count unchanged.
    int const lines = m_view.Doc().LineCount();
    Enter();
    EXPECT_EQ(m_view.Doc().LineCount(), lines + 1) << "Enter now goes to the document";

    // A second close leaves the line closed.
    SendCommandAndFree("test", "CommandLine", "Close", nullptr);
    m_world.Frame();
    EXPECT_TRUE(Line().IsHidden());

    m_asker.Ask("prompt='Name:'");
    m_world.Frame();
    ASSERT_TRUE(LineIsOpen());
    // Laid out over the line: the close button sits at its right end.
    m_world.Click(Line().Left() + Line().Width() - 12, Line().Top() + 10);
    EXPECT_TRUE(Line().IsHidden());
    EXPECT_TRUE(m_asker.heard.empty());
    // Enter with no question open is not the line's business.
    EXPECT_TRUE(Line().HandleCommand("EditBox", "EditBoxReturn", nullptr).IsNone());
}

TEST_F(CommandLineTest, AReceiverThatAsksAgainAtOnceGetsAFreshPrompt)
{
    m_asker.onAnswer = [this] {
        m_asker.onAnswer = nullptr;
        m_asker.Ask("prompt='And again:' initialText='next'");
    };
    m_asker.Ask("prompt='Once:'");
    Type("first");
    Enter();
    EXPECT_EQ(m_asker.heard.size(), 1u);
    // The second question is opened during the delivery of the first answer. Any closing or
    // clearing done by the line after sending would wipe it out, so the old question must be
    // finished before the answer goes.
    EXPECT_TRUE(LineIsOpen());
    EXPECT_EQ(Line().Prompt(), "And again:");
    EXPECT_EQ(Box().GetText(), "next");
    Enter();
    EXPECT_EQ(m_asker.heard.back(), "CommandLine|TakeInputResponse|next");
}

TEST_F(CommandLineTest, CommandsForTheLineActOnItsBox)
{
    m_asker.Ask("prompt='P:' initialText='abc'");
    // The cursor stands at 3, after the selected "abc". Moving left drops the selection and steps
    // to 2 rather than jumping to the start of the selection.
    SendCommandAndFree("test", "CommandLine", "cursorleft", nullptr);
    EXPECT_EQ(Box().Content().Cursor(), 2u);
    EXPECT_FALSE(Box().Content().HasSelection());
    SendCommandAndFree("test", "CommandLine", "selectAll", nullptr);
    EXPECT_EQ(Box().Content().SelectedText(), "abc");
}

TEST_F(CommandLineTest, CtrlGAsksForALineAndGoesThere)
{
    PressKey(m_world, {kCtrl}, 'G');
    ASSERT_TRUE(LineIsOpen());
    EXPECT_EQ(Line().Prompt(), "Goto line:");
    Type("3");
    Enter();
    // The user counts lines from 1 and the document from 0, so "3" lands on row 2.
    EXPECT_EQ(m_view.Doc().CursorY(), 2);
    EXPECT_EQ(m_view.Doc().CursorX(), 0);
    EXPECT_TRUE(Line().IsHidden());
    EXPECT_EQ(m_world.Gui().GetFocus(), &m_view);

    // A line that is not there is the document's error, and the cursor stays.
    PressKey(m_world, {kCtrl}, 'G');
    Type("99");
    Enter();
    EXPECT_EQ(m_view.Doc().CursorY(), 2);
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find("99"), std::string::npos) << GetStatusMessage().text;

    // Up brings back the last answer, then the one before.
    m_view.Doc().SetCursor(0, 0, false);
    PressKey(m_world, {kCtrl}, 'G');
    PressKey(m_world, {}, kUp);
    EXPECT_EQ(Box().GetText(), "99");
    PressKey(m_world, {}, kUp);
    EXPECT_EQ(Box().GetText(), "3");
    PressKey(m_world, {}, kDown);
    EXPECT_EQ(Box().GetText(), "99");
    PressKey(m_world, {}, kUp);
    Enter();
    EXPECT_EQ(m_view.Doc().CursorY(), 2);
}

TEST_F(CommandLineTest, EditingKeysActOnTheBoxAndNotOnTheDocument)
{
    std::string const document = m_view.Text();
    m_asker.Ask("prompt='Text:'");
    Type("one two three");
    // Removes the word "three" but keeps the blank before it. Left then steps over that blank, so
    // Shift+Home selects "one two" without it, and Delete leaves a single blank.
    PressKey(m_world, {kCtrl}, kBackspace);
    EXPECT_EQ(Box().GetText(), "one two ");
    PressKey(m_world, {}, kLeft);
    PressKey(m_world, {kShift}, kHome);
    EXPECT_EQ(Box().Content().SelectedText(), "one two");
    PressKey(m_world, {kCtrl}, 'C');
    EXPECT_EQ(m_world.Platform().m_clipboard, "one two");
    PressKey(m_world, {}, kDelete);
    EXPECT_EQ(Box().GetText(), " ");
    // The cursor is at 0 after the delete, so the paste goes in front of the remaining blank and
    // gives "one two " again.
    PressKey(m_world, {kCtrl}, 'V');
    PressKey(m_world, {kCtrl}, 'A');
    EXPECT_EQ(Box().Content().SelectedText(), "one two ");
    EXPECT_EQ(m_view.Text(), document);
    EXPECT_EQ(m_view.Doc().CursorX(), 0);
    EXPECT_FALSE(m_view.Doc().IsSelecting());
}

TEST_F(CommandLineTest, TheContextMenuCutsCopiesAndPastesThroughTheBox)
{
    m_asker.Ask("prompt='Text:' initialText='hello world'");
    m_world.Frame();
    MenuBar *bar = FindMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> labels;
    for (MenuItem const &item : Box().ContextMenu().Items())
        labels.push_back(item.label + " " + item.shortcutText);
    EXPECT_EQ(labels, (std::vector<std::string>{"Cut Ctrl+X", "Copy Ctrl+C", "Paste Ctrl+V"}));

    // A right click over the box shows the menu where the mouse is; Cut is the first item.
    int const x = Box().Left() + 20;
    int const y = Box().Top() + 5;
    m_world.Click(x, y, MouseButton::Right);
    ASSERT_EQ(bar->GetContextMenu(), &Box().ContextMenu());
    EXPECT_EQ(Box().ContextMenu().Top(), y);
    // The first item is already highlighted when the menu opens, so Enter alone picks Cut; Paste,
    // the third, takes two Downs below. Cut gets the whole text because the right click left the
    // initial selection in place.
    PressKey(m_world, {}, kEnter);
    EXPECT_EQ(bar->GetContextMenu(), nullptr);
    EXPECT_EQ(m_world.Platform().m_clipboard, "hello world");
    EXPECT_EQ(Box().GetText(), "");
    EXPECT_TRUE(LineIsOpen()) << "the focus comes back to the line";

    // The menu key shows it under the box; Paste is the third item.
    m_world.Input().OnKeyDown(kMenuKey);
    m_world.Frame();
    m_world.Input().OnKeyUp(kMenuKey);
    m_world.Frame();
    ASSERT_EQ(bar->GetContextMenu(), &Box().ContextMenu());
    PressKey(m_world, {}, kDown);
    PressKey(m_world, {}, kDown);
    PressKey(m_world, {}, kEnter);
    EXPECT_EQ(Box().GetText(), "hello world");
    EXPECT_TRUE(m_asker.heard.empty()) << "choosing with Enter answers nothing";
}

// How many pixels of the rectangle have the colour.
int CountPixels(GuiWorld &world, int left, int top, int width, int height, Colour colour)
{
    int count = 0;
    // Only exact matches count, so a pixel blended with another colour is left out; the checks
    // that expect a colour therefore leave some slack.
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            count += Colour::FromPixel(world.BackBuffer().GetPixelClipped(x, y)) == colour ? 1 : 0;
    return count;
}

TEST_F(CommandLineTest, TheBoxShowsItsSelectionAndCursorWhileTheLineHasTheFocus)
{
    GuiColours const &colours = m_world.Gui().Colours();
    int const lineHeight = GuiLineHeight();
    m_asker.Ask("prompt='P:' initialText='abc'");
    m_world.Frame();
    m_world.Render();
    EditBox const &box = Box();
    int const selected = CountPixels(m_world, box.Left(), box.Top(), box.Width(), box.Height(), colours.selection);
    // Asks for a band more than 10 pixels wide over nearly a full line; with a line height of 16
    // that is more than 150 pixels.
    EXPECT_GT(selected, 10 * (lineHeight - 1)) << "the initial text shows selected";

    SendCommandAndFree("test", "EditBox", "cursorEnd", nullptr);
    m_world.Frame();
    m_world.Render();
    // The text starts 3 pixels inside the box, so the cursor bar stands at that inset plus the
    // width of "abc".
    int const cursorX = box.Left() + 3 + TextWidth(GetPropFont(), "abc");
    EXPECT_EQ(CountPixels(m_world, box.Left(), box.Top(), box.Width(), box.Height(), colours.selection), 0);
    EXPECT_GE(CountPixels(m_world, cursorX, box.Top() + 2, 2, lineHeight, colours.textNormal), 2 * lineHeight - 2)
        << "the cursor bar stands after the text";

    // The line keeps its question while the user looks elsewhere, without cursor or band.
    SendCommandAndFree("test", "EditBox", "selectAll", nullptr);
    m_world.Gui().SetFocus(&m_view);
    m_world.Frame();
    m_world.Render();
    EXPECT_FALSE(Line().IsHidden());
    EXPECT_EQ(CountPixels(m_world, box.Left(), box.Top(), box.Width(), box.Height(), colours.selection), 0);
    EXPECT_EQ(CountPixels(m_world, cursorX, box.Top() + 2, 2, lineHeight, colours.textNormal), 0);
}

// A question for a path: Tab completes from the folder given, a second Tab that adds
// nothing lists the names, and the answer is the whole path. Other questions keep Tab
// as the edit box has it (it types nothing).
TEST_F(CommandLineTest, TabCompletesOnlyAQuestionForAPath)
{
    TempDir tree;
    // "rep" fits only the reports folder, since "readme" parts from it at the third letter, so Tab
    // completes it fully and adds a slash. The two files inside share "ma", where the next
    // completion has to stop.
    for (char const *name : {"reports/march.txt", "reports/may.txt", "readme"})
        tree.Write(name, "x\n");
    ASSERT_TRUE(Line().WaitForPath("Open:", "", tree.Path(), "Asker", "Opened"));
    Type("rep");
    TypeText(m_world, "\t");
    EXPECT_EQ(Box().GetText(), "reports/");
    Type("m");
    TypeText(m_world, "\t");
    EXPECT_EQ(Box().GetText(), "reports/ma");
    // Clears whatever the earlier Tabs reported, so the text read below can only come from this
    // one.
    ClearStatusMessage();
    TypeText(m_world, "\t");
    EXPECT_EQ(Box().GetText(), "reports/ma");
    EXPECT_EQ(GetStatusMessage().text, "march.txt  may.txt") << "the second Tab lists the matches";
    Type("y");
    TypeText(m_world, "\t");
    Enter();
    // The folder given to WaitForPath is put in front of the typed path, and the answer arrives
    // under the command name passed there, "Opened", instead of TakeInputResponse.
    EXPECT_EQ(m_asker.heard, std::vector<std::string>{"CommandLine|Opened|" + tree.Path() + "/reports/may.txt"});
    EXPECT_EQ(Box().History().Entries().back(), "reports/may.txt") << "remembered as typed";

    // Nothing that matches says so and leaves the line as it was.
    ASSERT_TRUE(Line().WaitForPath("Open:", "", tree.Path(), "Asker", "Opened"));
    Type("zz");
    TypeText(m_world, "\t");
    EXPECT_EQ(Box().GetText(), "zz");
    EXPECT_TRUE(GetStatusMessage().isError);
    PressKey(m_world, {}, kEscape);

    // Asked right after a path question was dropped, so this also shows that completion does not
    // linger into the next question.
    m_asker.Ask("prompt='Name:'");
    Type("rep");
    TypeText(m_world, "\t");
    EXPECT_EQ(Box().GetText(), "rep");
    Enter();
    EXPECT_EQ(m_asker.heard.back(), "CommandLine|TakeInputResponse|rep") << "not a path: taken as typed";
}

} // namespace
