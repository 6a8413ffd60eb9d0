// The view's own commands, typing through it, paging, its scroll bars and its context menu.
#include "tests/docview/DocViewTestSupport.h"

#include "commands/CommandSender.h"
#include "foundation/Service.h"
#include "gui/MenuBar.h"
#include "platform/SdlInput.h"
#include "settings/PrefsManager.h"
#include "tests/support/TempDir.h"

#include <string>

namespace {

// Each test builds its own ViewWorld, sends commands by name to the widget called "CurrentDoc",
// and checks what they did to the document, the scroll state, the preferences or the menus. Send
// drops a command's reply, while Ask returns it as text. The scroll tests tell the target offset
// from the one shown: Frame catches the view on its way, and Settle lets it arrive. The mouse and
// wheel tests go through the input manager instead of commands. The last test moves from one view
// to the manager that holds several.
std::string Lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + (i + 1 < count ? "\n" : "");
    return text;
}

void Send(char const *command, char const *argument = "")
{
    SendCommandAndFree("test", "CurrentDoc", command, argument);
}

TEST(DocViewCommands, TypedTextGoesIntoTheDocumentAndOtherCommandsOnToIt)
{
    ViewWorld view;
    for (char const *typed : {"a", "\xE4\xB8\xAD", "bc", "\r", "d"})
        Send("insert_text", typed);
    // The carriage return arrives as a line break. The literal is split after \xAD because a hex
    // escape would swallow the "bc" that follows.
    EXPECT_EQ(view.Text(), "a\xE4\xB8\xAD" "bc\nd");
    // Selects the "d", the only character on the second line, so the backspace must take just that
    // and leave the line break before it.
    Send("CursorLeft", "select=true");
    Send("insert_text", "\x08"); // backspace takes the selection
    EXPECT_EQ(view.Text(), "a\xE4\xB8\xAD" "bc\n");
    EXPECT_EQ((SendCommand("test", "CurrentDoc", "GetCursorY", "")).ToText(), "1");
}

// Esc closes one thing at a time: the hover (or signature) box first, then the extra
// cursors; with neither it changes nothing.
TEST(DocViewCommands, EscapeClosesThePopUpFirstThenLeavesOneCursor)
{
    ViewWorld view;
    view.SetText("one\ntwo\nthree");
    // Two added cursors and the first one make three. The hover box comes on top, so the first
    // Escape has two kinds of things it could close.
    Send("AddCursorBelow");
    Send("AddCursorBelow");
    view.View().SetHover("int one", 0, 0);
    Send("Escape");
    EXPECT_EQ(view.View().GetHoverText(), "");
    EXPECT_EQ(view.Doc().GetSelections().Count(), 3u);
    Send("Escape");
    EXPECT_EQ(view.Doc().GetSelections().Count(), 1u);
    EXPECT_EQ(view.Doc().CursorY(), 2); // the cursor added last
    Send("Escape");
    EXPECT_EQ(view.Doc().GetSelections().Count(), 1u);
}

TEST(DocViewCommands, PagingMovesTheCursorAndTheTargetByTheVisibleLines)
{
    ViewWorld view;
    view.SetText(Lines(500));
    view.Frame();
    // VisibleLines can hold a fraction, and the cast drops it: a page counts whole lines only.
    int const page = static_cast<int>(view.View().VisibleLines());
    float const leadAhead = view.View().Scroll().m_leadAhead;
    Send("PageDown");
    EXPECT_EQ(view.Doc().CursorY(), page);
    EXPECT_DOUBLE_EQ(view.View().Scroll().m_targetY, double(page) * view.View().LineHeight());
    // No frame has run since the command, so equal offsets mean there was no glide.
    EXPECT_DOUBLE_EQ(view.View().Scroll().m_scrollY, view.View().Scroll().m_targetY) << "a page lands at once";
    // A page is not a line-by-line move: the look-ahead keeps its size.
    view.Frame();
    EXPECT_FLOAT_EQ(view.View().Scroll().m_leadAhead, leadAhead);
    Send("PageDown", "select=true");
    // The selection starts at column 0 of line "page". Six characters are "line " and the first
    // digit of that number, so the check holds however many lines the view shows.
    EXPECT_EQ(GetSelectedText(view.Doc()).substr(0, 6), "line " + std::to_string(page).substr(0, 1));
    Send("PageUp");
    Send("PageUp");
    EXPECT_EQ(view.Doc().CursorY(), 0);
}

TEST(DocViewCommands, ScrollCommandsAndSettings)
{
    ViewWorld view;
    view.SetText(Lines(500));
    Send("VScrollLine", "10");
    EXPECT_DOUBLE_EQ(view.View().Scroll().m_targetY, 10.0 * view.View().LineHeight());
    Send("VScroll", "-5");
    EXPECT_DOUBLE_EQ(view.View().Scroll().m_targetY, 10.0 * view.View().LineHeight() - 5);
    Send("HScroll", "40");
    EXPECT_DOUBLE_EQ(view.View().Scroll().m_targetX, 40.0);

    // The factor is held between 0.035 and 0.5: 0.9 comes down to 0.5, and 0.001 goes up to 0.035.
    Send("SetLeadAheadFactor", "0.9");
    EXPECT_FLOAT_EQ(view.View().Scroll().m_leadAhead, 0.5f);
    Send("SetLeadAheadFactor", "0.001");
    EXPECT_FLOAT_EQ(view.View().Scroll().m_leadAhead, 0.035f);

    PrefsManager &prefs = *Service<PrefsManager>::Get();
    // 0 and 2 are stored as given, but 5 becomes 1 and not the nearest accepted value, 2.
    for (auto [argument, want] : {std::pair{"2", 2}, {"0", 0}, {"5", 1}}) {
        Send("DisplayTabs", argument);
        EXPECT_EQ(prefs.GetInt("DisplayTabs"), want) << argument;
    }
    Send("DisplayTrailingSpace", "7");
    EXPECT_EQ(prefs.GetInt("DisplayTrailingSpace"), 1);
    Send("DisplayTrailingSpace", "0");
    EXPECT_EQ(prefs.GetInt("DisplayTrailingSpace"), 0);
}

// Wheel events come from the window system through the platform's pump, as SDL sends them:
// whole notches from a mouse, precise fractions from a touchpad.
TEST(DocViewCommands, TheWheelScrollsWheelScrollLinesPerNotchGlidingAndSidewaysWithShift)
{
    ViewWorld view;
    view.SetText(Lines(400));
    std::string wide(400, 'x');
    view.Doc().Insert(0, 0, 'y');
    InsertText(view.Doc(), wide); // a line wider than the view, so that it scrolls sideways
    // The sums below are exact, so both scroll offsets have to start from zero, with the cursor
    // back at the start and no glide left over.
    view.Doc().SetCursor(0, 0, false);
    view.Settle();
    int const line = view.View().LineHeight();
    auto wheel = [&](float notches, float sideways = 0.0f) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.preciseY = notches;
        // The cast cuts half a notch to 0, so a touchpad's step survives only in preciseY.
        event.wheel.y = static_cast<Sint32>(notches);
        event.wheel.preciseX = sideways;
        view.World().Platform().QueueInput([&view, event] { DispatchSdlEvent(event, &view.World().Input(), nullptr); });
        // Input advances before the gui, so the queued wheel event has arrived by the time the gui
        // takes its step.
        view.World().Input().Advance();
        view.World().Gui().Advance();
    };
    view.World().MoveMouse(view.CellX(10), view.CellY(5));

    for (int notch = 0; notch < 5; ++notch)
        wheel(-1.0f);
    EXPECT_DOUBLE_EQ(view.View().Scroll().m_targetY, 15.0 * line) << "five notches, fifteen lines";
    EXPECT_LT(view.View().Scroll().m_scrollY, 15.0 * line) << "gliding there, not jumping";
    view.Settle();
    EXPECT_DOUBLE_EQ(view.View().Scroll().m_scrollY, 15.0 * line);

    // A touchpad's half notches: half the step each.
    wheel(0.5f);
    wheel(0.5f);
    wheel(0.5f);
    view.Settle();
    // Three half notches of three lines each make 4.5 lines, upwards because they are positive: 15
    // - 4.5 = 10.5. The tolerance of one pixel allows for rounding.
    EXPECT_NEAR(view.View().Scroll().m_targetY, 10.5 * line, 1.0);

    double const top = view.View().Scroll().m_targetY;
    view.World().Input().OnKeyDown(InputManager::kKeyShift);
    wheel(-1.0f);
    view.World().Input().OnKeyUp(InputManager::kKeyShift);
    // Shift is up again here. A notch of -1 with Shift and a sideways 1 both go right by three
    // line heights, six in all.
    wheel(0.0f, 1.0f);
    view.Settle();
    EXPECT_DOUBLE_EQ(view.View().Scroll().m_targetY, top) << "sideways only";
    EXPECT_DOUBLE_EQ(view.View().Scroll().m_targetX, 2 * 3.0 * line) << "Shift+wheel, then the sideways wheel";
}

std::string Ask(char const *query)
{
    return SendCommand("test", "CurrentDoc", query, "").ToText();
}

// The line whose row holds the view's top edge, found from the drawing geometry.
int LineAtTheTop(DocView &view)
{
    int line = 0;
    while (view.LineTop(line + 1) <= view.Top())
        ++line;
    return line;
}

TEST(DocViewCommands, TheFirstVisibleLineIsTheOneShownAtTheTopWhileTheViewGlides)
{
    ViewWorld view;
    view.SetText(Lines(3000));
    view.Settle();
    EXPECT_EQ(Ask("GetFirstVisibleLine"), "0");

    struct {
        char const *name;
        char const *command;
        char const *argument;
    } const moves[] = {
        {"a far line", "GotoLine", "2000"},
        {"back to the top", "CursorTop", ""},
        {"the last line", "CursorBottom", ""},
    };
    for (auto const &move : moves) {
        SCOPED_TRACE(move.name);
        Send(move.command, move.argument);
        view.Frame(); // under way: what is shown, not where the glide is heading
        std::string const underWay = Ask("GetFirstVisibleLine");
        EXPECT_EQ(underWay, std::to_string(LineAtTheTop(view.View())));
        view.Settle();
        EXPECT_EQ(Ask("GetFirstVisibleLine"), std::to_string(LineAtTheTop(view.View())));
        // A different answer after settling shows that the first one was really taken during the
        // glide.
        EXPECT_NE(Ask("GetFirstVisibleLine"), underWay);
        EXPECT_DOUBLE_EQ(view.View().Scroll().m_scrollY, view.View().Scroll().m_targetY);
    }
    EXPECT_GT(std::stoi(Ask("GetFirstVisibleLine")), 2900);
}

TEST(DocViewCommands, TheGutterWidthIsWhereTheTextBegins)
{
    ViewWorld view;
    view.SetText(Lines(50));
    view.Frame();
    DocView &v = view.View();
    int const gutter = std::stoi(Ask("GetGutterWidth"));
    ASSERT_GT(gutter, 0);
    int const y = view.CellY(3);
    // The width counts pixels from the view's left edge: with a width of 40, offset 39 is the
    // gutter's last pixel and offset 40 is already text.
    EXPECT_TRUE(v.MouseToText(v.Left() + gutter - 1, y).inGutter);
    EXPECT_FALSE(v.MouseToText(v.Left() + gutter, y).inGutter);
    // The text is drawn right of it: its first cell starts a few pixels past the gutter.
    EXPECT_GT(v.ColumnX(0), v.Left() + gutter - 1);
    EXPECT_LT(v.ColumnX(0), v.Left() + gutter + v.CharWidth());
}

TEST(DocViewCommands, AClickOnTheVerticalBarsTrackPagesDown)
{
    ViewWorld view;
    view.SetText(Lines(2000));
    view.Frame();
    DocView &v = view.View();
    // With 2000 lines and the view at the top, the thumb is at the upper end, so a point 40 pixels
    // above the bottom hits the track below it.
    view.World().Click(v.Left() + v.Width() - 7, v.Top() + v.Height() - 40);
    EXPECT_GT(v.Scroll().m_targetY, 0.0);
    EXPECT_EQ(view.Doc().CursorY(), 0); // the bar scrolls; the cursor stays
}

TEST(DocViewCommands, TheRightButtonOpensTheContextMenu)
{
    ViewWorld view;
    view.SetText("some text");
    view.Frame();
    MenuBar *bar = FindMenuBar();
    ASSERT_NE(bar, nullptr);
    view.World().Click(view.CellX(2), view.CellY(0), MouseButton::Right);
    Menu *menu = bar->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->GetName(), "DocView Context Menu");
    // An assertion and not an expectation, because the lines below index the items.
    ASSERT_EQ(menu->Items().size(), 3u);
    EXPECT_EQ(menu->Items()[0].label, "Cut");
    EXPECT_EQ(*menu->Items()[2].command, "Paste");
}

// The document manager around the views: "Save" saves the current document, and a file
// dropped or handed over opens beside an unsaved one without touching it.
TEST(DocumentManagerViews, SavesAndTakesAFileHandedOver)
{
    ViewWorld view;
    TempDir dir;
    std::string const first = dir.Write("first.txt", "one\n");
    std::string const second = dir.Write("second.txt", "two\n");
    auto *manager = dynamic_cast<DocViewManager *>(view.World().Gui().GetWidgetByName("DocViewManager"));
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(view.Open(first));
    SendCommandAndFree("test", "CurrentDoc", "insert_text", "x");
    SendCommandAndFree("test", "DocViewManager", "Save", "");
    EXPECT_EQ(ReadFileBytes(first), "xone\n");

    // This edit stays unsaved, so the first document is modified when the second file arrives.
    SendCommandAndFree("test", "CurrentDoc", "insert_text", "y");
    manager->HandleFileOpenEvent(second);
    // No message box came up to ask about the unsaved edit.
    EXPECT_TRUE(view.World().Platform().m_boxes.empty());
    EXPECT_EQ(view.Doc().GetFullPath(), second);
    ASSERT_EQ(manager->Count(), 2);
    // The first document is looked up by its path, since the current view now shows the second
    // file.
    EXPECT_TRUE(manager->ViewAt(manager->GetDocViewIndex(first))->GetDocument().IsModified());
    EXPECT_EQ(ReadFileBytes(first), "xone\n");
    // The name "CurrentDoc" has moved to the new view, so commands sent from here on would reach
    // the second file.
    EXPECT_EQ(view.World().Gui().GetWidgetByName("CurrentDoc"), &view.View());
}

} // namespace
