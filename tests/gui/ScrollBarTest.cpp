// The scroll bars driven through the input state, inside a small owner that scrolls as the
// scrolled widgets do: arrows, clicks in the track, thumb drags, the wheel, and the drawn
// thumb.
#include "gui/ScrollBar.h"

#include "gui/PlaceholderWidget.h"
#include "settings/PrefsManager.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Runs its bars each frame the way a scrolled widget does, and adds what they send to its
// targets.
class Scrolled : public PlaceholderWidget {
public:
    // The rectangles are in screen coordinates. The owner covers x 250..749 and y 90..509, so both
    // bars lie within it, with room beside them for tests that need the mouse over the owner but
    // off the bars.
    explicit Scrolled(GuiManager &gui) : PlaceholderWidget("Scrolled", &gui, 20)
    {
        SetRect(250, 90, 500, 420);
        vbar.SetRect(300, 100, 15, 400);
        hbar.SetRect(400, 400, 300, 15);
    }
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override
    {
        // The argument is a distance, not a position, and is added without a clamp. A bar that
        // scrolled too far would therefore show up in the targets.
        heard.push_back(std::string(sender) + "|" + command + "|" + argument);
        (strcasecmp(command, "VScroll") == 0 ? target : hTarget) += std::atoi(argument);
        return CommandValue::Nothing();
    }
    void Advance() override
    {
        // Sizes and position are handed over before the bar runs, because it works from them. What
        // it sends changes target at once, but the bar gets the new position only at the next
        // Advance.
        vbar.SetContentSize(content);
        vbar.SetPageSize(page);
        vbar.SetLineStep(lineStep);
        vbar.SetPosition(target);
        vbar.Advance();
        hbar.SetContentSize(hContent);
        hbar.SetPageSize(hPage);
        hbar.SetPosition(hTarget);
        hbar.Advance();
    }
    // The sum of what the bars sent, and forgetting it.
    int TakeSum()
    {
        int sum = 0;
        // The number follows the last "|", sign included, so "Scrolled|VScroll|-12" counts as -12.
        // Both bars go into the same sum.
        for (std::string const &text : heard)
            sum += std::atoi(text.substr(text.rfind('|') + 1).c_str());
        heard.clear();
        return sum;
    }

    VScrollBar vbar{this};
    HScrollBar hbar{this};
    // With these values the vertical thumb is 200 / 1000 of a 367-pixel track, 73 pixels long. A
    // page of -1 makes a bar inactive.
    int content = 1000;
    int page = 200;
    int lineStep = 390;
    int target = 0;
    int hContent = 2000;
    int hPage = 300;
    int hTarget = 0;
    std::vector<std::string> heard;
};

class ScrollBars : public testing::Test {
protected:
    // A frame of the GUI, then of the owner, which runs its bars.
    void Frame()
    {
        m_world.Frame();
        m_owner.Advance();
    }
    void Move(int x, int y)
    {
        // The frame publishes the move on its own, so a button pressed next is pressed at the new
        // place.
        m_world.Input().OnMouseMove(x, y);
        Frame();
    }
    void Press(int x, int y)
    {
        Move(x, y);
        m_world.Wait(1.0); // never a double click
        Frame();
        m_world.Input().OnButton(MouseButton::Left, true);
        Frame();
    }
    void Release()
    {
        m_world.Input().OnButton(MouseButton::Left, false);
        Frame();
    }
    void Click(int x, int y)
    {
        Press(x, y);
        Release();
    }
    void Wheel(double notches)
    {
        // Negative notches are towards the user and scroll down.
        m_world.Input().OnWheel(notches);
        Frame();
    }
    void FocusOwner() { m_world.Gui().SetFocus(&m_owner); }

    // The world comes before the owner, which is built as a child of its GUI and destroyed ahead
    // of it.
    GuiWorld m_world;
    Scrolled m_owner{m_world.Gui()};
    InputManager &m_input = m_world.Input();
};

constexpr int kBarX = 307; // the middle of the vertical bar at x 300..314, y 100..499

TEST_F(ScrollBars, ClicksInTheTrackPageAndNeverScrollBeforeTheStart)
{
    Move(0, 0);
    // Content 1000, page 200: the thumb covers 115..187 at position 0.
    Click(kBarX, 300);
    EXPECT_EQ(m_owner.heard, std::vector<std::string>{"Scrolled|VScroll|200"})
        << "a click below the thumb pages forward, sent straight to the owner";
    m_owner.heard.clear();

    // Click moves the mouse first, and that frame hands the new target to the bar before the
    // button goes down. A full page back would be 200, but only 100 are left.
    m_owner.target = 100; // the thumb now starts at 151
    Click(kBarX, 130);
    EXPECT_EQ(m_owner.heard, std::vector<std::string>{"Scrolled|VScroll|-100"}) << "a page back stops at the start";
    m_owner.heard.clear();

    // The target is 0 again and the thumb covers 115..187, so this press lands on the thumb and,
    // without a movement, sends nothing. 105 is on the top arrow.
    Click(kBarX, 130);
    Click(kBarX, 105);
    EXPECT_TRUE(m_owner.heard.empty()) << "at the start, neither the track nor the top arrow scrolls back";

    // 800 is the last position, content less page: 1000 - 200.
    m_owner.target = 800;
    Click(kBarX, 483); // between the thumb (408..480) and the bottom arrow
    EXPECT_TRUE(m_owner.heard.empty()) << "at the end, a click below the thumb does nothing";
}

TEST_F(ScrollBars, HoldingAnArrowScrollsTheLineStepPerSecond)
{
    // Slow line steps move a fraction of a pixel per frame, which adds up rather than being
    // dropped.
    for (int lineStep : {450, 30, 1}) {
        SCOPED_TRACE(lineStep);
        // The content is long enough that even 900 pixels, two seconds at 450, come nowhere near
        // its end.
        m_owner.content = 100000;
        m_owner.target = 0;
        m_owner.lineStep = lineStep;
        Move(kBarX, 495);
        m_input.OnButton(MouseButton::Left, true);
        Frame();
        for (int frame = 0; frame < 120; ++frame)
            Frame();
        Release();
        // At a step of 1 each frame is worth 1/60 pixel, yet 2 pixels must arrive in the end. The
        // sum is taken after the release, so it also shows that letting go after a long hold adds
        // no extra line.
        EXPECT_NEAR(m_owner.TakeSum(), 2 * lineStep, 1) << "two seconds at 60 frames a second after the press";
    }
}

TEST_F(ScrollBars, AQuickClickOnAnArrowScrollsOneLineAndOnlyWhenReleasedOnIt)
{
    // Starting at 5000 leaves room both ways. A quick click moves by the wheel's line height, 12,
    // and not by lineStep, which is a speed.
    m_owner.content = 100000;
    m_owner.target = 5000;
    m_owner.lineStep = 30;
    m_owner.vbar.SetWheelLineHeight(12);
    struct {
        char const *name;
        int y;        // pressed at
        int releaseY; // released at
        int expected;
    } const cases[] = {
        {"the bottom arrow: one line down", 495, 495, 12},
        {"the top arrow: one line up", 105, 105, -12},
        {"released off the arrow: nothing", 495, 300, 0},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        Move(kBarX, c.y);
        m_world.Wait(1.0);
        // Pressed and released between two frames, as a touchpad tap comes.
        m_input.OnButton(MouseButton::Left, true);
        // The release off the arrow needs a frame with the button held on it first. At 30 pixels a
        // second that frame is worth half a pixel, so the sum stays 0.
        if (c.releaseY != c.y)
            Frame(), Move(kBarX, c.releaseY);
        m_input.OnButton(MouseButton::Left, false);
        Frame();
        Frame();
        EXPECT_EQ(m_owner.TakeSum(), c.expected);
    }
}

TEST_F(ScrollBars, ANotchScrollsWheelScrollLinesOfTheOwnersLinesAndAFractionItsFraction)
{
    // A line height of 0 makes the bar fall back on the GUI's own line height, which the first two
    // cases expect.
    int const gui = GuiLineHeight();
    struct {
        char const *name;
        int setting; // 0: the default
        int lineHeight;
        std::vector<double> notches; // one frame each
        int expected;
    } const cases[] = {
        {"one notch towards the user: three lines down", 0, 0, {-1.0}, 3 * gui},
        {"five notches: fifteen lines", 0, 0, {-1, -1, -1, -1, -1}, 15 * gui},
        {"away from the user scrolls up", 0, 17, {2.0}, -2 * 3 * 17},
        {"the owner's own line height", 0, 17, {-1.0}, 3 * 17},
        {"WheelScrollLines 5", 5, 10, {-1.0}, 50},
        {"a touchpad's tenths add up to the notch", 0, 10, {-.1, -.1, -.1, -.1, -.1, -.1, -.1, -.1, -.1, -.1}, 30},
        {"a quarter notch scrolls a quarter of the step", 0, 20, {-0.25}, 15},
    };
    // The distance is notches times lines times line height: 2 * 3 * 17 = 102 upwards, 1 * 5 * 10
    // = 50, and a quarter notch 0.25 * 3 * 20 = 15.
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting > 0)
            Service<PrefsManager>::Get()->SetInt("WheelScrollLines", c.setting);
        m_owner.vbar.SetWheelLineHeight(c.lineHeight);
        m_owner.content = 100000;
        m_owner.target = 50000;
        m_owner.heard.clear();
        // Over the owner but on neither bar, so the wheel acts through the owner's area.
        Move(500, 300);
        for (double notch : c.notches)
            Wheel(notch);
        EXPECT_NEAR(m_owner.TakeSum(), c.expected, 1);
        // Put back after each case, because a case with setting 0 counts on the default of three
        // lines.
        Service<PrefsManager>::Get()->SetInt("WheelScrollLines", PrefsManager::kDefaultWheelScrollLines);
    }
}

TEST_F(ScrollBars, ShiftAndTheSidewaysWheelScrollSideways)
{
    m_owner.content = 100000;
    m_owner.target = 50000;
    // Away from the start, so that the 60 pixels to the left are not cut short.
    m_owner.hTarget = 500;
    m_owner.vbar.SetWheelLineHeight(10);
    Move(500, 300);
    m_input.OnKeyDown(InputManager::kKeyShift);
    Wheel(-1);
    EXPECT_EQ(m_owner.heard, std::vector<std::string>{"Scrolled|HScroll|30"}) << "towards the user: right";
    m_owner.heard.clear();
    // Shift is let go first, so that the second half rests on the sideways wheel alone. Its sign
    // runs the other way: negative is left there, while a negative notch with Shift goes right.
    m_input.OnKeyUp(InputManager::kKeyShift);
    m_input.OnWheel(0.0, -2.0);
    Frame();
    EXPECT_EQ(m_owner.heard, std::vector<std::string>{"Scrolled|HScroll|-60"}) << "a sideways wheel to the left";
    EXPECT_EQ(m_owner.target, 50000);
}

TEST_F(ScrollBars, TheWheelScrollsTheOwnerUnderTheMouseFocusedOrNot)
{
    m_owner.content = 100000;
    m_owner.target = 50000;
    // The focus goes to another widget, so only the mouse's place can bring the wheel to the
    // owner.
    m_world.Gui().SetFocus(m_world.Find("CommandHistory"));
    Move(500, 300);
    Wheel(-1);
    EXPECT_GT(m_owner.TakeSum(), 0) << "under the mouse but not focused";
    FocusOwner();
    // (50, 50) lies outside the owner, which begins at x 250 and y 90.
    Move(50, 50);
    Wheel(-3);
    EXPECT_TRUE(m_owner.heard.empty()) << "focused but not under the mouse";
}

TEST_F(ScrollBars, ADraggedThumbMovesTheContentInProportionAndStaysUnderTheMouse)
{
    Press(kBarX, 150); // on the thumb at 115..187
    EXPECT_TRUE(m_owner.vbar.IsDragging());
    // The drag comes in ten steps of a frame each, so rounding in the single steps must not add
    // up: 100 * 1000 / 367 is 272, give or take 3.
    for (int y = 160; y <= 250; y += 10)
        Move(kBarX, y);
    // 100 pixels of a 367-pixel track over 1000 pixels of content.
    EXPECT_NEAR(m_owner.target, 100 * 1000 / 367, 3);
    // The last step changed target after the bar had been given its position, so one more Advance
    // is needed before the thumb is read.
    m_owner.Advance();
    EXPECT_NEAR(m_owner.vbar.GetThumb().start, 115 + 100, 1) << "the thumb follows the mouse";

    Move(kBarX, 2000);
    // The second move to the same place shows that a mouse held past the end sends nothing more.
    Move(kBarX, 2000);
    EXPECT_EQ(m_owner.target, 800) << "dragged past the end, the page ends with the content";
    Release();
    EXPECT_FALSE(m_owner.vbar.IsDragging());
    int const released = m_owner.target;
    Move(kBarX, 120);
    EXPECT_EQ(m_owner.target, released) << "after the release the mouse moves nothing";
}

TEST_F(ScrollBars, AnInactiveBarIgnoresTheMouseAndTheWheel)
{
    FocusOwner();
    // Both bars are switched off. The clicks that follow hit the track, the top arrow, the left
    // arrow of the horizontal bar and the thumb's usual place, and the wheel turns with the mouse
    // over the focused owner.
    m_owner.page = -1;
    m_owner.hPage = -1;
    Click(kBarX, 300);
    Click(kBarX, 105);
    Click(410, 407);
    Press(kBarX, 150);
    Move(kBarX, 300);
    Release();
    Wheel(-2);
    EXPECT_TRUE(m_owner.heard.empty());
}

TEST_F(ScrollBars, HorizontalArrowsTrackAndThumb)
{
    // Content 2000, page 300 on a 270-pixel track from x 415: the thumb covers 415..455.
    Move(0, 0);
    Click(405, 407);
    EXPECT_TRUE(m_owner.heard.empty()) << "the left arrow at the start does nothing";
    Click(690, 407);
    EXPECT_EQ(m_owner.heard, std::vector<std::string>{"Scrolled|HScroll|30"});
    m_owner.heard.clear();
    // The thumb is 300 / 2000 of 270 pixels, 40.5 and rounded to 41. A click in this track moves
    // by that length, where the vertical bar moves by a whole page.
    Click(600, 407);
    EXPECT_EQ(m_owner.heard, std::vector<std::string>{"Scrolled|HScroll|41"}) << "right of the thumb: its length";
    m_owner.heard.clear();
    Click(405, 407);
    EXPECT_EQ(m_owner.heard, std::vector<std::string>{"Scrolled|HScroll|-30"});
    m_owner.heard.clear();

    // An arrow steps when released on it, like any button: not when the release is elsewhere.
    Press(690, 407);
    EXPECT_TRUE(m_owner.heard.empty()) << "not on the press";
    Move(600, 300);
    Release();
    EXPECT_TRUE(m_owner.heard.empty()) << "released off the arrow";
}

TEST_F(ScrollBars, AHorizontalDragStopsShortOfTheEndAndNeverGoesNegative)
{
    // A drag may go beyond the last full page, 2000 - 300 = 1700, up to 2000 - 180 = 1820. With
    // 150 pixels of content the same sum gives -30, which must end as 0.
    struct {
        char const *name;
        int content;
        int grabX;
        int toX;
        int expected;
    } const cases[] = {
        {"to the far right: the last 180 pixels stay in view", 2000, 420, 699, 2000 - HScrollBar::kDragRemainder},
        {"content narrower than 180 pixels stays at 0", 150, 500, 440, 0},
        {"to the far left: 0", 2000, 420, 300, 0},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.hContent = c.content;
        m_owner.hTarget = 0;
        m_owner.heard.clear();
        Press(c.grabX, 407);
        // Without this check the two cases that expect 0 would also pass if the thumb had never
        // been caught.
        ASSERT_TRUE(m_owner.hbar.IsDragging());
        Move((c.grabX + c.toX) / 2, 407);
        Move(c.toX, 407);
        Release();
        EXPECT_EQ(m_owner.hTarget, c.expected);
        // The final target could hide a step below 0 that a later one made good, so each command
        // sent is looked at as well.
        for (std::string const &sent : m_owner.heard)
            EXPECT_EQ(sent.find("HScroll|-"), std::string::npos) << "never scrolled below 0: " << sent;
    }
}

TEST_F(ScrollBars, AProportionallyTinyThumbIsDrawnSixteenPixelsLong)
{
    // In proportion the thumb would be 300 / 1000000 of the track, about a tenth of a pixel.
    m_owner.content = 1000000;
    m_owner.page = 300;
    m_owner.target = 500000;
    Frame();
    m_world.Render();
    // The bar is drawn after the world, so the pixels read below are its own and not covered by
    // other widgets.
    m_owner.vbar.Render();
    ScrollGeometry::Thumb const thumb = m_owner.vbar.GetThumb();
    ASSERT_EQ(thumb.Length(), 16);
    GuiColours const &colours = m_world.Gui().Colours();
    Pixel const outline = (colours.frameEdge - Colour(30, 30, 30)).ToPixel();
    Bitmap const &screen = m_world.BackBuffer();
    EXPECT_EQ(screen.Row(thumb.start)[kBarX], outline);
    // The thumb's end is exclusive: its last row is end - 1, and end already belongs to the track.
    EXPECT_EQ(screen.Row(thumb.end - 1)[kBarX], outline);
    EXPECT_EQ(screen.Row(thumb.start - 1)[kBarX], colours.frameMid.ToPixel()) << "the track above";
    EXPECT_EQ(screen.Row(thumb.end)[kBarX], colours.frameMid.ToPixel()) << "the track below";
}

} // namespace
