// The edit box widget in an owner: its commands, the history of entered texts across a
// restart, the clipboard, the length limit's message, and the mouse in a scrolled box.
#include "gui/EditBox.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/TextRenderer.h"
#include "platform/Clipboard.h"
#include "gui/PlaceholderWidget.h"
#include "settings/WidgetHistory.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Embeds a box named "FindEditBox" as an owner does, and records what the box sends it.
class Owner : public PlaceholderWidget {
public:
    // The box is built with this owner as its parent. Its history is later read under keys that
    // begin "OwnerFindEditBox", the owner's name followed by the box's.
    explicit Owner(Widget *parent) : PlaceholderWidget("Owner", parent, 20)
    {
        RegisterCommandReceiver(this);
        box = std::make_unique<EditBox>("FindEditBox", this);
    }
    // The destructor body runs before the members are destroyed, so the receiver is unregistered
    // while the box that HandleCommand reads still exists.
    ~Owner() override { UnregisterCommandReceiver(this); }
    CommandValue HandleCommand(char const *sender, char const *command, char const *) override
    {
        // The text is read at the moment the command arrives, so each record also shows what the
        // box held when it told the owner, as in "EditBox|EditBoxReturn|abc".
        heard.push_back(std::string(sender) + "|" + command + "|" + box->GetText());
        return CommandValue::Nothing();
    }

    std::unique_ptr<EditBox> box;
    std::vector<std::string> heard;
};

// Each test gets its own world and owner. Commands go straight to the box through Send, and the
// results are read from the box, from what the owner heard and from the stored history.
class EditBoxTest : public ::testing::Test {
protected:
    // Status messages are shared by the whole program, so one left by an earlier test must be
    // cleared before a test looks at them.
    EditBoxTest() { ClearStatusMessage(); }

    EditBox &Box() { return *m_owner->box; }
    // Calls the box directly, without looking up a receiver by name. The result tells a command
    // that was taken (IsNothing) from one that was not (IsNone).
    CommandValue Send(char const *command, char const *argument = nullptr)
    {
        return Box().HandleCommand("test", command, argument);
    }
    // Sends one command for each byte, as single key presses would. A character of several UTF-8
    // bytes would be split, so such text must go through Send in one piece.
    void Type(char const *text)
    {
        for (char const *p = text; *p; ++p) {
            char const character[2] = {*p, 0};
            Send("insert_text", character);
        }
    }
    // A new owner, and box, on the same widget history.
    void Restart()
    {
        // The owner has the old GUI as its parent, so it must be gone before the world restarts.
        // The new one is then built on the GUI that exists after the restart.
        m_owner.reset();
        m_world.Restart();
        m_owner = std::make_unique<Owner>(&m_world.Gui());
    }
    std::vector<std::string> Stored()
    {
        std::vector<std::string> entries;
        WidgetHistory const *history = Service<WidgetHistory>::Get();
        // The entries lie under numbered keys, OwnerFindEditBox0 to OwnerFindEditBox9, oldest
        // first. A key with no text gives null and is skipped, so the result holds just the
        // entries that exist.
        for (int i = 0; i < 10; ++i)
            if (char const *text = history->GetText(("OwnerFindEditBox" + std::to_string(i)).c_str()))
                entries.emplace_back(text);
        return entries;
    }

    // Declared before the owner, so it is built first and destroyed last: the owner's parent
    // widget belongs to it.
    GuiWorld m_world;
    std::unique_ptr<Owner> m_owner = std::make_unique<Owner>(&m_world.Gui());
};

TEST_F(EditBoxTest, EnterTellsTheOwnerAndRemembersTheTextOnce)
{
    Type("abc\r");
    // Four characters were typed but the owner heard one command: only the return is reported, and
    // the text is still in the box at that moment.
    EXPECT_EQ(m_owner->heard, std::vector<std::string>{"EditBox|EditBoxReturn|abc"});
    // A second return with the same text tells the owner again, but adds no second entry to the
    // history.
    Type("\r");
    EXPECT_EQ(m_owner->heard.size(), 2u);
    EXPECT_EQ(Box().History().Entries(), std::vector<std::string>{"abc"});
    EXPECT_EQ(Stored(), std::vector<std::string>{"abc"});
}

TEST_F(EditBoxTest, TheLastTenEnteredTextsSurviveARestart)
{
    // Eleven texts, text0 to text10, are one more than the history keeps, so text0 must drop out.
    // Selecting everything first makes the typed text replace the previous one instead of being
    // added to it.
    for (int i = 0; i <= 10; ++i) {
        Send("selectAll");
        Type(("text" + std::to_string(i) + "\r").c_str());
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back("text" + std::to_string(i));
    EXPECT_EQ(Box().History().Entries(), expected);
    EXPECT_EQ(Stored(), expected);

    Restart();
    EXPECT_EQ(Box().History().Entries(), expected);
    // The new box starts with the newest entry as its text, with the cursor after its six
    // characters and nothing selected.
    EXPECT_EQ(Box().GetText(), "text10");
    EXPECT_EQ(Box().Content().Cursor(), 6u);
    EXPECT_FALSE(Box().Content().HasSelection());
}

TEST_F(EditBoxTest, BrowsingTheHistoryStopsAtBothEndsAndKeepsWhatWasTyped)
{
    for (char const *entry : {"one\r", "two\r"}) {
        Send("selectAll");
        Type(entry);
    }
    Send("selectAll");
    // No return follows, so the draft is not in the history until the first HistoryPrev puts it
    // there.
    Type("draft");
    struct Step {
        char const *command;
        char const *text;
    };
    Step const steps[] = {
        {"HistoryPrev", "two"},   // the draft is kept as the newest entry first
        {"HistoryPrev", "one"},
        {"HistoryPrev", "one"},   // the oldest: no change
        {"HistoryNext", "two"},
        {"HistoryNext", "draft"},
        {"HistoryNext", "draft"}, // the newest: no change
    };
    for (Step const &step : steps) {
        Send(step.command);
        EXPECT_EQ(Box().GetText(), step.text) << step.command;
        EXPECT_EQ(Box().Content().Cursor(), Box().GetText().size()) << step.command;
        EXPECT_FALSE(Box().Content().HasSelection()) << step.command;
    }
    // Passing the draft again at the newest end adds no duplicate, and browsing leaves the order
    // as it was.
    EXPECT_EQ(Box().History().Entries(), (std::vector<std::string>{"one", "two", "draft"}));
}

TEST_F(EditBoxTest, SetTextSelectsTheNewTextAndRemembersBothTexts)
{
    Type("typed");
    Box().SetText("given");
    // The anchor at 0 and the cursor at 5 select all of "given", so the next typed character would
    // replace it.
    EXPECT_EQ(Box().Content().Anchor(), 0u);
    EXPECT_EQ(Box().Content().Cursor(), 5u);
    EXPECT_EQ(Box().History().Entries(), (std::vector<std::string>{"typed", "given"}));
    // An empty text is not worth browsing back to.
    Box().SetText("");
    EXPECT_EQ(Box().History().Entries().size(), 2u);
}

TEST_F(EditBoxTest, CursorCommandsReadTheSelectFlag)
{
    struct Case {
        char const *command;
        char const *argument;
        std::size_t cursor;
        std::size_t anchor;
    };
    // Each case starts in "ab cd" with cursor and anchor at 2, just before the space. With select
    // on, the anchor stays at 2; otherwise it follows the cursor. A word to the right ends at 3,
    // where "cd" begins, and a word to the left ends at 0. Upper and lower case make no
    // difference, in the command or in the flag's value.
    Case const cases[] = {
        {"cursorright", "select=true", 3, 2},
        {"CursorRight", "select=TRUE", 3, 2},
        {"cursorright", "select=false", 3, 3},
        {"cursorright", nullptr, 3, 3},
        {"cursorLeft", "select=true", 1, 2},
        {"cursorHome", "select=true", 0, 2},
        {"cursorEnd", nullptr, 5, 5},
        {"cursorWordLeft", nullptr, 0, 0},
        {"cursorWordRight", "select=true", 3, 2},
    };
    for (Case const &c : cases) {
        Box().SetText("ab cd");
        // SetText leaves the whole text selected, so the cursor is brought to 2 by plain
        // movements, which also drop the selection.
        Send("cursorHome");
        Send("cursorRight");
        Send("cursorRight");
        CommandValue const result = Send(c.command, c.argument);
        EXPECT_TRUE(result.IsNothing()) << c.command;
        EXPECT_EQ(Box().Content().Cursor(), c.cursor) << c.command << " " << (c.argument ? c.argument : "");
        EXPECT_EQ(Box().Content().Anchor(), c.anchor) << c.command << " " << (c.argument ? c.argument : "");
    }
    // Every other command is taken, so that a key bound to the box goes no further; an
    // unknown cursor movement is not.
    EXPECT_TRUE(Send("NoSuchCommand").IsNothing());
    EXPECT_TRUE(Send("cursorUp").IsNone());
}

TEST_F(EditBoxTest, TypedControlCharacters)
{
    Box().SetText("ab");
    Send("cursorEnd");
    // A tab and a delete character sent as text are swallowed: neither is inserted, and neither
    // removes anything.
    Type("\t\x7f");
    EXPECT_EQ(Box().GetText(), "ab");
    Type("\b");
    EXPECT_EQ(Box().GetText(), "a");
    // Three bytes that form one character, sent in a single command. The one backspace below must
    // remove all three, or broken UTF-8 would stay behind.
    Send("insert_text", "\xE4\xB8\xAD");
    EXPECT_EQ(Box().GetText(), "a\xE4\xB8\xAD");
    Type("\b");
    EXPECT_EQ(Box().GetText(), "a");
}

TEST_F(EditBoxTest, CutCopyAndPasteGoThroughTheClipboard)
{
    FakePlatform &platform = m_world.Platform();
    Box().SetText("hello world");
    Send("cursorEnd");
    // From the end at 11 the cursor goes back to 6, which selects "world" and leaves the space
    // before it unselected.
    Send("cursorWordLeft", "select=true");
    Send("copy");
    EXPECT_EQ(platform.m_clipboard, "world");
    Send("cut");
    EXPECT_EQ(Box().GetText(), "hello ");
    Send("cursorHome");
    Send("paste");
    EXPECT_EQ(Box().GetText(), "worldhello ");
    // The five pasted characters went in at 0, and the cursor stands behind them. The delete
    // further down therefore takes the "h" of "hello".
    EXPECT_EQ(Box().Content().Cursor(), 5u);

    // With nothing selected, cut neither copies nor deletes; delete takes the next character.
    platform.m_clipboard = "kept";
    Send("cut");
    EXPECT_EQ(Box().GetText(), "worldhello ");
    EXPECT_EQ(platform.m_clipboard, "kept");
    Send("copy");
    EXPECT_EQ(platform.m_clipboard, "kept");
    Send("delete");
    EXPECT_EQ(Box().GetText(), "worldello ");

    // Text copied out is UTF-8; a stray Latin-1 byte goes as its character.
    Box().SetText("caf\xE9");
    // No selection command is needed, because SetText has already selected the whole text.
    Send("copy");
    EXPECT_EQ(platform.m_clipboard, "caf\xC3\xA9");
}

TEST_F(EditBoxTest, ACutTheClipboardRefusesLosesNothing)
{
    // The whole text is selected after SetText, so a cut that deleted before the copy had
    // succeeded would empty the box.
    Box().SetText("precious");
    m_world.Platform().m_clipboardFails = true;
    Send("cut");
    EXPECT_EQ(Box().GetText(), "precious");
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find("clipboard"), std::string::npos) << GetStatusMessage().text;
}

TEST_F(EditBoxTest, APasteBeyondTheLimitKeepsWhatFitsAndSaysSoOnce)
{
    m_world.Platform().m_clipboard = std::string(5000, 'x');
    // The serial number goes up with each message, so comparing it with the earlier value shows
    // that the whole paste gave one message, not one for each character left out.
    unsigned const before = GetStatusMessage().serial;
    Send("paste");
    EXPECT_EQ(Box().GetText().size(), EditBoxText::kMaxCharacters);
    EXPECT_EQ(GetStatusMessage().serial, before + 1);
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find("4096"), std::string::npos) << GetStatusMessage().text;

    // Typing into the full box is refused the same way.
    Type("y");
    EXPECT_EQ(Box().GetText(), std::string(EditBoxText::kMaxCharacters, 'x'));
    EXPECT_EQ(GetStatusMessage().serial, before + 2);
}

TEST_F(EditBoxTest, TheCurrentTextIsRememberedAfterAFrameWithTyping)
{
    // The owner is given the focus, not the box, before the box takes its input.
    m_world.Gui().SetFocus(m_owner.get());
    Type("part");
    Box().AdvanceInput();
    // The key without a number holds the current text, apart from the numbered entries. No return
    // was typed, so this text is kept by AdvanceInput alone.
    char const *stored = Service<WidgetHistory>::Get()->GetText("OwnerFindEditBox");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored, "part");
    EXPECT_TRUE(Box().IsCursorShown()) << "the cursor shows at once after typing";
}

// The mouse over a box whose text is wider than the box: the box lies over the window's
// own widgets, so the owner is given the focus again after each press.
class EditBoxMouseTest : public EditBoxTest {
protected:
    // Forty words are far wider than the 300 pixels of the box, so after the cursor goes to the
    // end, a frame is needed to scroll the text to it.
    EditBoxMouseTest()
    {
        Box().SetRect(kLeft, kTop, kWidth, 20);
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += "word" + std::to_string(i) + " ";
        Box().SetText(text);
        Send("cursorEnd");
        Frame();
    }
    void Frame()
    {
        m_world.Gui().SetFocus(m_owner.get());
        Box().AdvanceInput();
    }
    // Where the gap before the character at the index is drawn now.
    int GapX(std::size_t index)
    {
        // The text starts 4 pixels inside the box and is shifted left by the scroll. With no
        // scroll, index 0 is at 104. The scroll is read at each call, so a result holds only until
        // the box scrolls again.
        return kLeft + 4 - Box().GetScroll() + TextWidth(GetPropFont(), Box().GetText().c_str(), int(index));
    }
    // Finds the first place where the word occurs, so it must be one that is not the start of an
    // earlier word: "word3" is unique only because its own word comes before "word30".
    std::size_t IndexOf(char const *word) { return Box().GetText().find(word); }

    static constexpr int kLeft = 100;
    static constexpr int kTop = 300;
    static constexpr int kWidth = 300;
};

TEST_F(EditBoxMouseTest, ClicksAndDragsLandOnTheCharacterShownUnderTheMouse)
{
    // Without a scroll, a box that forgot to add it to the mouse position would pass as well.
    ASSERT_GT(Box().GetScroll(), 0) << "the text should be scrolled to show the cursor at its end";
    int const scroll = Box().GetScroll();
    std::size_t const target = IndexOf("word36");
    ASSERT_GT(GapX(target), kLeft);
    ASSERT_LT(GapX(target), kLeft + kWidth);

    // One pixel right of the gap here, and one pixel left of it at the end of the drag: both must
    // land on the nearest gap, not on the character before or after.
    m_world.MoveMouse(GapX(target) + 1, kTop + 10);
    Frame();
    m_world.PressLeft();
    Frame();
    EXPECT_EQ(Box().Content().Cursor(), target);
    EXPECT_EQ(Box().GetScroll(), scroll) << "the click needs no scrolling";

    std::size_t const dragEnd = IndexOf("word38");
    m_world.MoveMouse(GapX(dragEnd) - 1, kTop + 10);
    Frame();
    m_world.ReleaseLeft();
    Frame();
    EXPECT_EQ(Box().Content().Anchor(), target);
    EXPECT_EQ(Box().Content().Cursor(), dragEnd);

    // Shift and a click extend the selection from the anchor.
    std::size_t const shifted = IndexOf("word37");
    // Shift must be down before the press and stay down until the release. The anchor is still
    // where the drag began, so the click shortens the selection from "word38" to "word37".
    m_world.Input().OnKeyDown(InputManager::kKeyShift);
    m_world.MoveMouse(GapX(shifted), kTop + 10);
    m_world.PressLeft();
    Frame();
    m_world.ReleaseLeft();
    m_world.Input().OnKeyUp(InputManager::kKeyShift);
    Frame();
    EXPECT_EQ(Box().Content().Anchor(), target);
    EXPECT_EQ(Box().Content().Cursor(), shifted);
}

TEST_F(EditBoxMouseTest, ADoubleClickSelectsTheWordAndTheDragAfterItDoesNotUndoThat)
{
    std::size_t const word = IndexOf("word37");
    // Six pixels past the gap puts the mouse on the word itself, not on the space before it.
    int const x = GapX(word) + 6;
    m_world.MoveMouse(x, kTop + 10);
    m_world.PressLeft();
    m_world.ReleaseLeft();
    Frame();
    m_world.Input().OnButton(MouseButton::Left, true);
    m_world.Frame(); // within the double-click time
    Frame();
    EXPECT_EQ(Box().Content().Anchor(), word);
    // "word37" has six characters, so the selection ends before the space that follows. The move
    // of 30 pixels below, with the button still down, must not change that end.
    EXPECT_EQ(Box().Content().Cursor(), word + 6);
    m_world.MoveMouse(x + 30, kTop + 10);
    Frame();
    EXPECT_EQ(Box().Content().Cursor(), word + 6);
    m_world.ReleaseLeft();
    Frame();
}

// What the user selects in a box goes to the other programs as PRIMARY once the button is
// up; a triple click selects the box's whole text.
TEST_F(EditBoxMouseTest, ASelectionIsOfferedAsPrimaryAndATripleClickSelectsEverything)
{
    // A known text is put there first, so that it can be seen whether the box replaces it.
    SetPrimarySelectionText("before");
    Frame();
    std::string primary;
    ASSERT_TRUE(GetPrimarySelectionText(primary));
    EXPECT_EQ(primary, "before") << "nothing selected, nothing offered";

    std::size_t const word = IndexOf("word37");
    int const x = GapX(word) + 6;
    m_world.MoveMouse(x, kTop + 10);
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        // Each press and each release gets a frame of its own, so the box sees three separate
        // clicks. After the second, PRIMARY holds the word; after the third, the whole text.
        m_world.Input().OnButton(MouseButton::Left, true);
        m_world.Frame();
        Frame();
        m_world.Input().OnButton(MouseButton::Left, false);
        m_world.Frame();
        Frame();
        if (click == 2) {
            ASSERT_TRUE(GetPrimarySelectionText(primary));
            EXPECT_EQ(primary, "word37");
        }
    }
    EXPECT_EQ(Box().Content().SelectionStart(), 0u);
    EXPECT_EQ(Box().Content().SelectionEnd(), Box().GetText().size());
    ASSERT_TRUE(GetPrimarySelectionText(primary));
    EXPECT_EQ(primary, Box().GetText());
}

TEST_F(EditBoxMouseTest, AnIgnoredPressPlacesNoCursor)
{
    // The cursor is still at the end of the text. The press is ignored before the box has had a
    // frame to act on it, and the move with the button held must not start a drag either.
    std::size_t const before = Box().Content().Cursor();
    m_world.MoveMouse(GapX(IndexOf("word36")), kTop + 10);
    m_world.PressLeft();
    Box().IgnoreThisPress();
    Frame();
    m_world.MoveMouse(GapX(IndexOf("word37")), kTop + 10);
    Frame();
    EXPECT_EQ(Box().Content().Cursor(), before);
    m_world.ReleaseLeft();
    Frame();
}

TEST_F(EditBoxMouseTest, DeletingTheEndScrollsBackSoNoSpaceIsWasted)
{
    // The long text had been scrolled far to the left. If that scroll were kept, the five
    // characters of "short" would lie outside the box.
    Send("selectAll");
    Type("short");
    Frame();
    EXPECT_EQ(Box().GetScroll(), 0);
}

} // namespace
