// SDL events in, published per-frame input out: the translation layer and the input
// manager together, fed SDL_Event structs (no display needed).
#include "foundation/Service.h"
#include "platform/AppWindow.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "platform/SdlInput.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

// The default modifier state of the key helpers. With it the keypad case gets digits; the case
// with Num Lock off passes 0 instead and gets navigation keys from the same scancodes.
constexpr Uint16 kNumLock = KMOD_NUM;

// Position (scancode) and layout character (sym) are passed separately because the translation
// weighs both: the AZERTY case sends SDL_SCANCODE_Q with 'a' and expects key 65, the A key. Fields
// not set here stay zero.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = kNumLock, bool repeat = false)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event Down(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = kNumLock)
{
    return Key(SDL_KEYDOWN, scancode, sym, mod);
}

// SDL reports auto-repeat as a further key-down with the repeat flag set and no key-up between, so
// a script needs no Up before it.
SDL_Event Repeat(SDL_Scancode scancode, SDL_Keycode sym)
{
    return Key(SDL_KEYDOWN, scancode, sym, kNumLock, true);
}

SDL_Event Up(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = kNumLock)
{
    return Key(SDL_KEYUP, scancode, sym, mod);
}

SDL_Event Text(char const *utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The text lives in a fixed array inside the event, so a string longer than that array would
    // be cut. Longer input has to be sent as several events.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

// The meaning of data1 and data2 depends on the event: width and height for
// SDL_WINDOWEVENT_SIZE_CHANGED, left and top for SDL_WINDOWEVENT_MOVED. The focus, leave and close
// events here leave them at 0.
SDL_Event Window(Uint8 what, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event Button(Uint8 button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event Motion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Wheel(float notches, bool flipped = false)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // The cast drops the fraction, so 0.5 gives y = 0 with preciseY = 0.5. A translation that read
    // the whole-number field would lose the touchpad's half notch.
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

SDL_Event WheelX(float notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.x = static_cast<Sint32>(notches);
    event.wheel.preciseX = notches;
    return event;
}

// X11 and most drivers: whole notches, no precise delta.
SDL_Event CoarseWheel(int notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    return event;
}

// A step of a script: an event, or the end of a frame (Publish at that time).
struct FrameAt {
    double time;
};
using Step = std::variant<SDL_Event, FrameAt>;

// The platform is declared before the input manager, so it exists when the manager is made and is
// destroyed after it. Tests that need a clean state replace m_input and keep the platform.
class InputTranslation : public ::testing::Test {
protected:
    // Events are handed over at once, with no window, but a frame sees them at the next FrameAt. A
    // script that ends in events leaves them queued for the caller's own Publish. FrameAt sets the
    // time of the frame, not the clock that times clicks; that one comes from SetClock.
    void Run(std::vector<Step> const &steps)
    {
        for (Step const &step : steps) {
            if (auto const *event = std::get_if<SDL_Event>(&step))
                DispatchSdlEvent(*event, m_input.get(), nullptr);
            else
                m_input->Publish(std::get<FrameAt>(step).time);
        }
    }

    std::set<int> Pressed() const { return Collect(&InputManager::WasKeyPressed); }
    std::set<int> Released() const { return Collect(&InputManager::WasKeyReleased); }
    std::set<int> Held() const { return Collect(&InputManager::IsKeyHeld); }

    // Asks one of the three key queries about each code from 0 up to kKeyCount, so a key that
    // turns up unexpectedly fails the comparison too. The set drops the order of the presses.
    std::set<int> Collect(bool (InputManager::*query)(int) const) const
    {
        std::set<int> codes;
        for (int code = 0; code < InputManager::kKeyCount; ++code) {
            if (((*m_input).*query)(code))
                codes.insert(code);
        }
        return codes;
    }

    FakePlatform m_platform;
    std::unique_ptr<InputManager> m_input = std::make_unique<InputManager>();
};

// The expectations describe the last frame alone; frames ended by a FrameAt inside the steps just
// set the scene. In the Ctrl+Enter case the first frame takes Ctrl and Enter down and leaves
// Ctrl's release queued. The last frame then releases 17 and presses 18 and 8, while 13 is still
// held because Enter was not let go.
struct KeyboardCase {
    char const *name;
    std::vector<Step> steps; // a frame is published after the last step
    std::string characters;
    std::set<int> pressed;
    std::set<int> held;
    std::set<int> released;
};

// One table for the whole path from SDL event to published frame. The auto-repeat case shows the
// queue at work: the second frame takes one repeat of A and its text, and the next repeat, with
// the text behind it, waits. So the characters are "a", not "aa".
TEST_F(InputTranslation, KeyboardEventsPublishKeysAndCharacters)
{
    SDL_Scancode const kUnknownScancode = static_cast<SDL_Scancode>(400);
    std::vector<KeyboardCase> const cases = {
        {"a then Delete in one frame",
         {Down(SDL_SCANCODE_A, 'a'), Text("a"), Down(SDL_SCANCODE_DELETE, SDLK_DELETE)},
         "a\x7f", {65, 127}, {65, 127}, {}},
        {"Ctrl+A presses 65 with Ctrl held and types nothing",
         {Down(SDL_SCANCODE_LCTRL, SDLK_LCTRL), Down(SDL_SCANCODE_A, 'a', KMOD_LCTRL | kNumLock)},
         "", {17, 65}, {17, 65}, {}},
        {"Alt+a drops the letter X11 sends as text",
         {Down(SDL_SCANCODE_LALT, SDLK_LALT), Down(SDL_SCANCODE_A, 'a', KMOD_LALT | kNumLock), Text("a")},
         "", {18, 65}, {18, 65}, {}},
        {"Escape is a key, not a character",
         {Down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, "", {27}, {27}, {}},
        {"releasing Delete clears its held state",
         {Down(SDL_SCANCODE_DELETE, SDLK_DELETE), FrameAt{0.0}, Up(SDL_SCANCODE_DELETE, SDLK_DELETE)},
         "", {}, {}, {127}},
        {"AltGr types its characters and is neither Ctrl nor Alt",
         {Down(SDL_SCANCODE_RALT, SDLK_MODE), Down(SDL_SCANCODE_Q, 'q', KMOD_MODE | kNumLock), Text("@"),
          Down(SDL_SCANCODE_7, '7', KMOD_MODE | kNumLock), Text("{")},
         "@{", {81, 55}, {81, 55}, {}},
        {"right Alt on a layout without AltGr is Alt",
         {Down(SDL_SCANCODE_RALT, SDLK_RALT), Text("x")}, "", {18}, {18}, {}},
        {"unmapped keys are dropped, the rest of the frame survives",
         {Down(SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY), Down(kUnknownScancode, SDLK_UNKNOWN), Text("b"),
          Down(SDL_SCANCODE_B, 'b'), Up(kUnknownScancode, SDLK_UNKNOWN)},
         "b", {66}, {66}, {}},
        {"auto-repeat counts as presses and types again, one repeat a frame",
         {Down(SDL_SCANCODE_A, 'a'), Text("a"), FrameAt{0.0}, Repeat(SDL_SCANCODE_A, 'a'), Text("a"),
          Repeat(SDL_SCANCODE_A, 'a'), Text("a")},
         "a", {65}, {65}, {}},
        {"Backspace, Tab and Enter type 8, 9, 13",
         {Down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), Down(SDL_SCANCODE_TAB, SDLK_TAB),
          Down(SDL_SCANCODE_RETURN, SDLK_RETURN)},
         "\b\t\r", {8, 9, 13}, {8, 9, 13}, {}},
        {"keypad Enter is Enter and types 13", {Down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, "\r", {13}, {13}, {}},
        {"Ctrl+Enter and Alt+Backspace type nothing",
         {Down(SDL_SCANCODE_LCTRL, SDLK_LCTRL), Down(SDL_SCANCODE_RETURN, SDLK_RETURN),
          Up(SDL_SCANCODE_LCTRL, SDLK_LCTRL), FrameAt{0.0}, Down(SDL_SCANCODE_LALT, SDLK_LALT),
          Down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)},
         "", {18, 8}, {13, 18, 8}, {17}},
        {"keypad with Num Lock on: digits",
         {Down(SDL_SCANCODE_KP_7, SDLK_KP_7), Text("7"), Down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), Text(".")},
         "7.", {103, 110}, {103, 110}, {}},
        {"keypad with Num Lock off: navigation keys",
         {Down(SDL_SCANCODE_KP_7, SDLK_KP_7, 0), Down(SDL_SCANCODE_KP_2, SDLK_KP_2, 0),
          Down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0)},
         "\x7f", {36, 40, 127}, {36, 40, 127}, {}},
        {"letters and punctuation follow the layout, digits and other characters the US position",
         {Down(SDL_SCANCODE_Q, 'a'),              // AZERTY: the key that types a is A
          Down(SDL_SCANCODE_C, 0x0441),           // Cyrillic: the key's position
          Down(SDL_SCANCODE_W, ','),              // Dvorak: comma where US has W
          Down(SDL_SCANCODE_1, '&'),              // AZERTY digit row
          Down(SDL_SCANCODE_6, '-'),              // AZERTY: the digit row stays digits
          Down(SDL_SCANCODE_SEMICOLON, 0xf6),     // German o umlaut on the US semicolon
          Down(SDL_SCANCODE_F12, SDLK_F12)},
         "", {65, 67, 188, 49, 54, 186, 123}, {65, 67, 188, 49, 54, 186, 123}, {}},
        {"a German or Nordic minus is minus and its plus is the =+ key, not / and ]",
         {Down(SDL_SCANCODE_SLASH, '-'),          // German and Nordic: minus where US has slash
          Down(SDL_SCANCODE_RIGHTBRACKET, '+'),   // German: plus where US has ]
          Down(SDL_SCANCODE_MINUS, '+')},         // Nordic: plus where US has minus
         "", {189, 187}, {189, 187}, {}},
        {"a US slash stays slash", {Down(SDL_SCANCODE_SLASH, '/')}, "", {191}, {191}, {}},
        {"UTF-8 characters keep their bytes",
         {Text("\xc3\xa9"), Text("\xe2\x82\xac")}, "\xc3\xa9\xe2\x82\xac", {}, {}, {}},
    };

    for (KeyboardCase const &c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case, since many cases end with keys still held or events still
        // queued, and these would show up in the next case's sets.
        m_input = std::make_unique<InputManager>();
        Run(c.steps);
        m_input->Publish(1.0);
        EXPECT_EQ(std::string(m_input->GetCharacters()), c.characters);
        EXPECT_EQ(Pressed(), c.pressed);
        EXPECT_EQ(Held(), c.held);
        EXPECT_EQ(Released(), c.released);
        // Modifiers count as pressed keys: Ctrl+A gives 2, for 17 and 65. Characters do not, so
        // the case with nothing but UTF-8 text gives 0.
        EXPECT_EQ(m_input->GetKeysPressedCount(), static_cast<int>(c.pressed.size()));
    }
}

TEST_F(InputTranslation, OnLayoutsWithAltGrTheRightAltKeyTypesInsteadOfActingAsAlt)
{
    // X11 reports AltGr as the right Alt key; the platform finds out from the layout.
    SetRightAltIsAltGr(true);
    // The same SDLK_RALT press that the table expects as key 18 now leaves no held key behind: Q
    // alone is held, and the text is kept instead of being dropped as an Alt shortcut.
    Run({Down(SDL_SCANCODE_RALT, SDLK_RALT), Down(SDL_SCANCODE_Q, 'q'), Text("@"), FrameAt{0.0}});
    EXPECT_EQ(std::string(m_input->GetCharacters()), "@");
    EXPECT_EQ(Held(), std::set<int>{81});
    Run({Up(SDL_SCANCODE_RALT, SDLK_RALT), Down(SDL_SCANCODE_LALT, SDLK_LALT), Text("x"), FrameAt{0.1}});
    EXPECT_EQ(std::string(m_input->GetCharacters()), ""); // left Alt is still Alt
    // Q was not released in the script, so 81 is still held beside the left Alt's 18.
    EXPECT_EQ(Held(), (std::set<int>{18, 81}));
    // The setting lives outside the fixture, so it has to be put back or later tests would get no
    // Alt from the right key. The checks above are EXPECTs, which go on after a failure, so this
    // line is still reached.
    SetRightAltIsAltGr(false);
}

TEST_F(InputTranslation, AFrameHoldsAtMost128CharacterBytesAndTheRestComesInTheNext)
{
    // One byte over the limit of 128: the first frame gives 128 and the next gives the one left,
    // without a new event.
    for (int i = 0; i < 129; ++i)
        DispatchSdlEvent(Text("x"), m_input.get(), nullptr);
    m_input->Publish(0.0);
    EXPECT_EQ(std::string(m_input->GetCharacters()), std::string(128, 'x'));
    m_input->Publish(0.05);
    EXPECT_EQ(std::string(m_input->GetCharacters()), "x") << "nothing typed is lost";

    for (int i = 0; i < 127; ++i)
        DispatchSdlEvent(Text("y"), m_input.get(), nullptr);
    // 127 bytes are taken and this character needs two, which would make 129. It is put off whole,
    // so the frame ends one byte short of its limit and its text stays valid UTF-8.
    DispatchSdlEvent(Text("\xc3\xa9"), m_input.get(), nullptr); // two bytes, one free
    m_input->Publish(0.1);
    EXPECT_EQ(std::string(m_input->GetCharacters()), std::string(127, 'y')) << "never half a character";
    // Queued behind the character that was put off. The next frame must give both in the order
    // typed, not let the later single byte overtake.
    DispatchSdlEvent(Text("z"), m_input.get(), nullptr);
    m_input->Publish(0.2);
    EXPECT_EQ(std::string(m_input->GetCharacters()), "\xc3\xa9z");
    EXPECT_FALSE(m_input->HasQueuedInput());
}

TEST_F(InputTranslation, ConsumingAKeyOrCharacterHidesItFromLaterReaders)
{
    Run({Down(SDL_SCANCODE_A, 'a'), Text("a"), Text("b"), Text("c"), FrameAt{0.0}});
    // Removal moves the last character into the gap: "abc" without its a becomes "cb". A reader
    // that consumes while it walks the text therefore can't count on the order typed, and must
    // look at the same place again.
    EXPECT_TRUE(m_input->ConsumeTypedCharacter('a'));
    EXPECT_EQ(std::string(m_input->GetCharacters()), "cb"); // the last takes its place
    EXPECT_FALSE(m_input->ConsumeTypedCharacter('a'));
    // Takes back the press and lowers the count, but the key is still physically down, so
    // IsKeyHeld goes on saying true.
    m_input->ConsumeKeyPressed(65);
    EXPECT_FALSE(m_input->WasKeyPressed(65));
    EXPECT_EQ(m_input->GetKeysPressedCount(), 0);
    EXPECT_TRUE(m_input->IsKeyHeld(65));
}

TEST_F(InputTranslation, FocusGainForgetsKeysHeldWhileAwayAndReadsCtrl)
{
    Run({Down(SDL_SCANCODE_A, 'a'), Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), FrameAt{0.0}});
    Run({Window(SDL_WINDOWEVENT_FOCUS_LOST), FrameAt{0.1}});
    EXPECT_FALSE(m_input->IsWindowActive());
    EXPECT_EQ(m_input->GetMouseX(), -1);

    // The Ctrl key went down while another window had the focus, so no key event tells of it;
    // SDL's modifier state is the one source. It is set just around the focus event and cleared
    // afterwards because SDL keeps it for the whole process.
    SDL_SetModState(KMOD_LCTRL);
    Run({Window(SDL_WINDOWEVENT_FOCUS_GAINED), FrameAt{0.2}});
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(m_input->IsWindowActive());
    // A and Shift were down when the focus went and their releases may have gone elsewhere, so
    // they are forgotten. Ctrl comes back as held but not as pressed, or returning to the window
    // could set off a shortcut.
    EXPECT_EQ(Held(), std::set<int>{17});
    EXPECT_TRUE(Pressed().empty());
    // With Ctrl held after returning, typed text is a shortcut, not text.
    Run({Text("s"), FrameAt{0.3}});
    EXPECT_EQ(std::string(m_input->GetCharacters()), "");
}

// What one frame must show after its events. An empty event list is a frame in which earlier
// events, still waiting in the queue, get their turn.
struct MouseFrame {
    double time; // the events arrive at this time, then the frame is published
    std::vector<SDL_Event> events;
    bool pressed;
    int clickCount;
    bool held;
    bool released;
};

// The limits below are 0.25 s and 4 pixels. Presses 0.2 s apart count as a double click, and 0.3 s
// apart as two singles. Distance goes by axis: from (100, 100) to (104, 96) is 4 each way and
// still counts, though the straight line is about 5.7. After a triple click the count starts again
// at 1.
TEST_F(InputTranslation, PressesAreCountedAsClicksByTimeAndDistanceAndNoneIsLostInAFrame)
{
    SDL_Event const down = Button(SDL_BUTTON_LEFT, true);
    SDL_Event const up = Button(SDL_BUTTON_LEFT, false);
    struct {
        char const *name;
        std::vector<MouseFrame> frames;
    } const cases[] = {
        {"the first press after start is a single click",
         {{0.01, {down}, true, 1, true, false}}},
        {"two presses 0.2 s apart: a double click",
         {{0.0, {down}, true, 1, true, false},
          {0.1, {up}, false, 0, false, true},
          {0.2, {down}, true, 2, true, false}}},
        {"two presses 0.3 s apart: two single clicks",
         {{0.0, {down}, true, 1, true, false},
          {0.1, {up}, false, 0, false, true},
          {0.3, {down}, true, 1, true, false}}},
        {"three quick presses: a triple click; a fourth starts again",
         {{0.0, {down}, true, 1, true, false}, {0.05, {up}, false, 0, false, true},
          {0.1, {down}, true, 2, true, false}, {0.15, {up}, false, 0, false, true},
          {0.2, {down}, true, 3, true, false}, {0.25, {up}, false, 0, false, true},
          {0.3, {down}, true, 1, true, false}}},
        {"a second press 4 pixels away is still a double click",
         {{0.0, {Motion(100, 100)}, false, 0, false, false}, {0.01, {down}, true, 1, true, false},
          {0.02, {up}, false, 0, false, true}, {0.03, {Motion(104, 96)}, false, 0, false, false},
          {0.05, {down}, true, 2, true, false}}},
        {"a second press 5 pixels away is a new click",
         {{0.0, {Motion(100, 100)}, false, 0, false, false}, {0.01, {down}, true, 1, true, false},
          {0.02, {up}, false, 0, false, true}, {0.03, {Motion(105, 100)}, false, 0, false, false},
          {0.05, {down}, true, 1, true, false}}},
        {"a press and its release between two frames: the press, then the release",
         {{0.0, {down, up}, true, 1, true, false},
          {0.2, {}, false, 0, false, true},
          {0.4, {}, false, 0, false, false}}},
        {"a double click that arrives all at once is a click, then a double click",
         {{0.0, {down, up, down, up}, true, 1, true, false},
          {0.5, {}, false, 0, false, true},
          {0.6, {}, true, 2, true, false},
          {0.7, {}, false, 0, false, true}}},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock given to the manager reads this variable by reference, so it must outlive the
        // events sent to that manager; the next case makes a new manager with a new clock.
        double now = 0.0;
        m_input = std::make_unique<InputManager>();
        m_input->SetClock([&now] { return now; });
        m_input->SetDoubleClickLimits(0.25, 4);
        for (MouseFrame const &frame : c.frames) {
            SCOPED_TRACE(frame.time);
            // Moved on before the events go in, because a press is timed when it arrives, not when
            // its frame is published. In the last case both presses arrive at 0.0 and the second
            // is published at 0.6. It is still a double click, although the frames are further
            // apart than 0.25 s.
            now = frame.time;
            for (SDL_Event const &event : frame.events)
                DispatchSdlEvent(event, m_input.get(), nullptr);
            m_input->Publish(frame.time);
            EXPECT_EQ(m_input->IsLeftButtonPressed(), frame.pressed);
            EXPECT_EQ(m_input->GetClickCount(), frame.clickCount);
            // The click queries are exclusive: a frame with a double click does not also report a
            // single one. Code that wants any press must ask IsLeftButtonPressed.
            EXPECT_EQ(m_input->IsLeftButtonClicked(), frame.clickCount == 1);
            EXPECT_EQ(m_input->IsDoubleClick(), frame.clickCount == 2);
            EXPECT_EQ(m_input->IsTripleClick(), frame.clickCount == 3);
            EXPECT_EQ(m_input->IsLeftButtonHeld(), frame.held);
            EXPECT_EQ(m_input->IsLeftButtonReleased(), frame.released);
        }
        // Shows that the listed frames used up the script, so no press or release was put off past
        // the last one.
        EXPECT_FALSE(m_input->HasQueuedInput());
    }
}

TEST_F(InputTranslation, TheDoubleClickLimitsAreThePlatformsOwn)
{
    // Set before the manager is made, so the test holds whether the limits are read when it is
    // constructed or later. No SetDoubleClickLimits call follows, which leaves the platform's
    // values in force.
    m_platform.m_doubleClickLimits = {0.6, 20};
    double now = 0.0;
    m_input = std::make_unique<InputManager>();
    m_input->SetClock([&now] { return now; });
    // The clock stays at 0.0 for this whole script, whatever the frame times say, so the first
    // press counts as made at 0.0.
    Run({Motion(50, 50), FrameAt{0.0}, Button(SDL_BUTTON_LEFT, true), FrameAt{0.0}, Button(SDL_BUTTON_LEFT, false),
         FrameAt{0.1}, Motion(65, 35), FrameAt{0.2}});
    // 0.55 s after the first press is inside 0.6. The pointer went from (50, 50) to (65, 35), 15
    // on each axis and inside 20, while the straight line of about 21 would not be.
    now = 0.55;
    Run({Button(SDL_BUTTON_LEFT, true), FrameAt{0.55}});
    EXPECT_TRUE(m_input->IsDoubleClick()) << "0.55 s and 15 pixels apart, within the platform's 0.6 s and 20 pixels";
}

// A frame shows one state of each button and one mouse position, so an event that would
// overwrite what the frame already took waits for the next one.
TEST_F(InputTranslation, AFrameTakesTheQueueInOrderUntilAnEventWouldHideAnEarlierOne)
{
    // A drag that arrives between two frames: the press where it began, the end of the drag
    // with the button still down, then the release there.
    Run({Motion(10, 10), FrameAt{0.0}});
    Run({Button(SDL_BUTTON_LEFT, true), Motion(20, 10), Motion(30, 10), Motion(40, 12), Button(SDL_BUTTON_LEFT, false),
         FrameAt{1.0}});
    EXPECT_TRUE(m_input->IsLeftButtonPressed());
    // The moves wait although they arrived before the frame: a press must be seen where it
    // happened, at 10, or the drag would start from its end point.
    EXPECT_EQ(m_input->GetMouseX(), 10);
    m_input->Publish(1.1);
    EXPECT_TRUE(m_input->IsLeftButtonHeld());
    EXPECT_FALSE(m_input->IsLeftButtonReleased());
    EXPECT_EQ(m_input->GetMouseX(), 40);
    // The three moves have merged into one frame, and the delta spans them all: 40 - 10 = 30.
    // Nothing is hidden by that, unlike the release after them, which gets the next frame.
    EXPECT_EQ(m_input->GetMouseDX(), 30);
    m_input->Publish(1.2);
    EXPECT_TRUE(m_input->IsLeftButtonReleased());
    EXPECT_EQ(m_input->GetMouseX(), 40);

    // Shift+click typed faster than the frames: Shift is held at the press and at the
    // release, and let go after them.
    Run({Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), Button(SDL_BUTTON_LEFT, true), Button(SDL_BUTTON_LEFT, false),
         Up(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), FrameAt{2.0}});
    EXPECT_TRUE(m_input->IsLeftButtonPressed());
    EXPECT_TRUE(m_input->IsKeyHeld(InputManager::kKeyShift));
    // The mouse release could not share a frame with its press, and Shift's key-up stands behind
    // it in the queue. Order is kept across devices, so Shift is still held here and goes in the
    // frame after.
    m_input->Publish(2.1);
    EXPECT_TRUE(m_input->IsLeftButtonReleased());
    EXPECT_TRUE(m_input->IsKeyHeld(InputManager::kKeyShift));
    m_input->Publish(2.2);
    EXPECT_TRUE(m_input->WasKeyReleased(InputManager::kKeyShift));
    EXPECT_FALSE(m_input->IsKeyHeld(InputManager::kKeyShift));

    // Wheel notches with the mouse still add up in one frame; a move after them waits.
    Run({Wheel(1.0f), Wheel(1.0f), Wheel(1.0f), Motion(80, 80), Wheel(1.0f), FrameAt{3.0}});
    // The fourth notch came after the move, so it can't join the first three: at 3.0 there are
    // three notches at x = 40, at 3.1 the move to 80, and at 3.2 the last notch at the new place.
    // Code that scrolls what is under the pointer thus gets the right position for each notch.
    EXPECT_DOUBLE_EQ(m_input->GetWheelNotches(), 3.0);
    EXPECT_EQ(m_input->GetMouseX(), 40);
    m_input->Publish(3.1);
    EXPECT_EQ(m_input->GetMouseX(), 80);
    EXPECT_DOUBLE_EQ(m_input->GetWheelNotches(), 0.0);
    m_input->Publish(3.2);
    EXPECT_DOUBLE_EQ(m_input->GetWheelNotches(), 1.0);
}

// Keys typed faster than the frames: each change of a key has a frame of its own, so a
// shortcut's modifier is held while its key is pressed and every auto-repeat is a press.
TEST_F(InputTranslation, EachChangeOfAKeyHasAFrameOfItsOwn)
{
    // Q's release would hide its press, so the frame stops there with Ctrl's release behind it.
    // The next frame takes both releases together, since they are changes of two different keys.
    Run({Down(SDL_SCANCODE_LCTRL, SDLK_LCTRL), Down(SDL_SCANCODE_Q, 'q', KMOD_LCTRL | kNumLock),
         Up(SDL_SCANCODE_Q, 'q', KMOD_LCTRL | kNumLock), Up(SDL_SCANCODE_LCTRL, SDLK_LCTRL), FrameAt{0.0}});
    EXPECT_EQ(Pressed(), (std::set<int>{17, 81}));
    EXPECT_EQ(Held(), (std::set<int>{17, 81})) << "Ctrl+Q: Q pressed with Ctrl held";
    Run({FrameAt{0.02}});
    EXPECT_EQ(Released(), (std::set<int>{17, 81}));
    EXPECT_TRUE(Held().empty());

    Run({Repeat(SDL_SCANCODE_DOWN, SDLK_DOWN), Repeat(SDL_SCANCODE_DOWN, SDLK_DOWN), Repeat(SDL_SCANCODE_DOWN, SDLK_DOWN),
         FrameAt{0.04}});
    // The query's true or false is added as 1 or 0. The frames at 0.04, 0.06 and 0.08 take one
    // repeat each and the one at 0.10 finds the queue empty, which makes three. No first press is
    // needed for a repeat to count.
    int presses = m_input->WasKeyPressed(40);
    for (double time : {0.06, 0.08, 0.10}) {
        Run({FrameAt{time}});
        presses += m_input->WasKeyPressed(40);
    }
    EXPECT_EQ(presses, 3) << "three repeats of Down move three lines";
    EXPECT_FALSE(m_input->HasQueuedInput());
}

TEST_F(InputTranslation, InputLeftWaitingKeepsTheFramesComing)
{
    Run({Button(SDL_BUTTON_LEFT, true), Button(SDL_BUTTON_LEFT, false)});
    // Run has no FrameAt yet, so the press and the release are both still queued. These calls use
    // up the frames the events asked for when they arrived; what keeps the pacer busy after the
    // Publish below is the input that is left over.
    for (int i = 0; i < 10; ++i)
        GetFramePacer().FrameEnded();
    Run({FrameAt{0.0}});
    EXPECT_FALSE(GetFramePacer().IsIdle()) << "the release waits in the queue: the loop must not rest";
}

// The extra X1 button goes down in the same frame to show that it is not taken for the left one.
// In the second frame the middle button is still down, but its click belonged to the first frame
// alone.
TEST_F(InputTranslation, MiddleAndRightButtonsClickAndRelease)
{
    Run({Button(SDL_BUTTON_RIGHT, true), Button(SDL_BUTTON_MIDDLE, true), Button(SDL_BUTTON_X1, true), FrameAt{0.0}});
    EXPECT_TRUE(m_input->IsButtonClicked(MouseButton::Right));
    EXPECT_TRUE(m_input->IsButtonClicked(MouseButton::Middle));
    EXPECT_FALSE(m_input->IsLeftButtonClicked());
    Run({Button(SDL_BUTTON_RIGHT, false), FrameAt{0.1}});
    EXPECT_TRUE(m_input->IsButtonReleased(MouseButton::Right));
    EXPECT_FALSE(m_input->IsButtonClicked(MouseButton::Middle));
}

// The first pulse comes 0.28 s after the press and the others 0.07 s apart: 0.28, 0.35, 0.42,
// 0.49. The next would be due at 0.56, past the last frame at 0.50, hence four. Publish times
// drive the repeat; no clock is set here.
TEST_F(InputTranslation, HeldLeftButtonRepeatsAt028Then035And042)
{
    std::vector<double> pulses;
    Run({Button(SDL_BUTTON_LEFT, true), FrameAt{0.0}});
    for (int frame = 1; frame <= 50; ++frame) {
        // Multiplied afresh for each frame instead of added up, so rounding errors don't gather
        // and push a pulse into the next frame.
        double const now = frame * 0.01;
        m_input->Publish(now);
        if (m_input->IsRepeatPulse())
            pulses.push_back(now);
    }
    ASSERT_EQ(pulses.size(), 4u);
    EXPECT_NEAR(pulses[0], 0.28, 1e-9);
    EXPECT_NEAR(pulses[1], 0.35, 1e-9);
    EXPECT_NEAR(pulses[2], 0.42, 1e-9);
    EXPECT_NEAR(pulses[3], 0.49, 1e-9);

    // A slow frame gives one pulse, not a burst; releasing stops them.
    m_input->Publish(1.5);
    // A second has passed since the pulse at 0.49, time enough for fourteen steps of 0.07. One
    // pulse is given and the rest are dropped; the frame at 1.51 would show it if they were being
    // caught up.
    EXPECT_TRUE(m_input->IsRepeatPulse());
    m_input->Publish(1.51);
    EXPECT_FALSE(m_input->IsRepeatPulse());
    Run({Button(SDL_BUTTON_LEFT, false), FrameAt{2.0}});
    EXPECT_FALSE(m_input->IsRepeatPulse());
}

TEST_F(InputTranslation, WheelNotchesKeepTheirFractionsAndAddUpWithinAFrame)
{
    struct {
        char const *name;
        std::vector<SDL_Event> events;
        double notches;
        double notchesX;
    } const cases[] = {
        {"-240 is two notches towards the user", {Wheel(-2.0f)}, -2.0, 0.0},
        {"a touchpad's half notch is half a notch", {Wheel(0.5f)}, 0.5, 0.0},
        {"small steps in one frame add up", {Wheel(0.25f), Wheel(0.25f), Wheel(0.25f)}, 0.75, 0.0},
        {"turning back within a frame cancels out", {Wheel(0.75f), Wheel(-0.5f)}, 0.25, 0.0},
        {"natural scrolling is flipped back", {Wheel(1.0f, true)}, -1.0, 0.0},
        {"a sideways wheel", {WheelX(-1.5f)}, 0.0, -1.5},
        {"a driver without precise deltas sends whole notches", {CoarseWheel(3)}, 3.0, 0.0},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new manager the sums of one case could run into the next. The coarse case
        // leaves the precise delta at 0 with y = 3, so the whole-number field has to be used when
        // there is no precise one.
        m_input = std::make_unique<InputManager>();
        for (SDL_Event const &event : c.events)
            DispatchSdlEvent(event, m_input.get(), nullptr);
        m_input->Publish(0.0);
        EXPECT_DOUBLE_EQ(m_input->GetWheelNotches(), c.notches);
        EXPECT_DOUBLE_EQ(m_input->GetWheelNotchesX(), c.notchesX);
        // A frame with no wheel event must read zero. A delta left standing would scroll again in
        // every later frame.
        m_input->Publish(0.1);
        EXPECT_EQ(m_input->GetWheelNotches(), 0.0) << "a frame's wheel is that frame's only";
    }
}

TEST_F(InputTranslation, MousePositionDeltasAndLeavingTheWindow)
{
    m_input->SetClientSize(800, 600);
    std::vector<std::pair<int, int>> moves;
    m_input->SetMouseMoveHandler([&](int x, int y) { moves.emplace_back(x, y); });
    // The deltas compare one frame's position with that of the frame before: 15 - 10 = 5 across
    // and 18 - 20 = -2 down, negative because y grows downwards.
    Run({Motion(10, 20), FrameAt{0.0}, Motion(15, 18), FrameAt{0.1}});
    EXPECT_EQ(m_input->GetMouseX(), 15);
    EXPECT_EQ(m_input->GetMouseDX(), 5);
    EXPECT_EQ(m_input->GetMouseDY(), -2);
    EXPECT_TRUE(m_input->IsMouseInClient());
    EXPECT_EQ(moves.size(), 2u);

    // 800 and 600 are one past the last pixel of an 800 by 600 area, yet still count as inside.
    // Code that indexes pixels with the mouse position must check its own bounds.
    Run({Motion(800, 600), FrameAt{0.2}});
    EXPECT_TRUE(m_input->IsMouseInClient()); // edges included
    Run({Window(SDL_WINDOWEVENT_LEAVE), FrameAt{0.3}});
    // -1 on both axes is the mark for no position, the same one that losing the focus leaves.
    // Readers have to expect it before they use the coordinates.
    EXPECT_EQ(m_input->GetMouseX(), -1);
    EXPECT_EQ(m_input->GetMouseY(), -1);
    EXPECT_FALSE(m_input->IsMouseInClient());
}

// The first frame has none before it and gets 0. When the time falls from 5.25 to 4.0 the result
// is 0 too, but 4.0 becomes the new base, so 4.5 gives 0.5. Had the base stayed at 5.25, time
// would stand still until the clock caught up.
TEST_F(InputTranslation, FrameSecondsRunFromOnePublishToTheNextAndNeverBackwards)
{
    struct {
        double time;
        double seconds;
    } const frames[] = {{5.0, 0.0}, {5.25, 0.25}, {5.25, 0.0}, {4.0, 0.0}, {4.5, 0.5}};
    for (auto const &frame : frames) {
        m_input->Publish(frame.time);
        EXPECT_DOUBLE_EQ(m_input->GetFrameSeconds(), frame.seconds) << "at " << frame.time;
    }
}

TEST_F(InputTranslation, CloseButtonAndQuitBecomeOneCloseRequestEach)
{
    EXPECT_FALSE(m_input->TakeCloseRequest());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // No frame is published in this test: a close request can be taken as soon as its event is
    // dispatched, without waiting behind queued input. Taking it clears it, so a second call gets
    // false.
    Run({Window(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_TRUE(m_input->TakeCloseRequest());
    EXPECT_FALSE(m_input->TakeCloseRequest());
    Run({quit});
    EXPECT_TRUE(m_input->TakeCloseRequest());
}

TEST_F(InputTranslation, InputResetsTheFramePacerButMouseMovementDoesNot)
{
    // Ended frames raise the pacer's counter, so it is above 0 before each event goes in. A
    // counter of 0 afterwards then means that this event reset it, not that an earlier case did.
    auto idle = [] {
        for (int i = 0; i < 10; ++i)
            GetFramePacer().FrameEnded();
    };
    struct {
        char const *name;
        SDL_Event event;
        bool resets;
    } const cases[] = {
        {"key", Down(SDL_SCANCODE_A, 'a'), true},
        {"text", Text("a"), true},
        {"button", Button(SDL_BUTTON_LEFT, true), true},
        {"wheel", Wheel(1.0f), true},
        {"focus", Window(SDL_WINDOWEVENT_FOCUS_GAINED), true},
        {"exposed", Window(SDL_WINDOWEVENT_EXPOSED), true},
        {"resized", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480), true},
        {"mouse move", Motion(3, 4), false},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        idle();
        // The event is dispatched without a Publish, so the reset has to come from its arrival.
        // Otherwise input that came during a rest would not ask for the frame that shows it. The
        // null window means that window events must reset the pacer without one.
        DispatchSdlEvent(c.event, m_input.get(), nullptr);
        EXPECT_EQ(GetFramePacer().GetCounter() == 0, c.resets);
    }
}

// The window's side: resizes replace the back buffer, drops reach the file-open handler.
class WindowEvents : public ::testing::Test {
protected:
    // The input manager goes in as a service here, not as a member, so that the window code can
    // find it. The platform is declared before the stack and so is destroyed after the services.
    void SetUp() override { m_services.Add<InputManager>(std::make_unique<InputManager>()); }

    // The service stack owns the window; the returned pointer is for looking at it and is good for
    // as long as the stack holds it. Callers check it for null before use.
    AppWindow *OpenWindow(int left, int top, int width, int height)
    {
        return m_services.Add<AppWindow>(CreateAppWindow(left, top, width, height, false));
    }

    FakePlatform m_platform;
    ServiceStack m_services;
};

struct RecordingHandler : FileOpenEventHandler {
    void HandleFileOpenEvent(std::string const &path) override { paths.push_back(path); }
    std::vector<std::string> paths;
};

SDL_Event Drop(char const *path)
{
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    // SDL2 expects the receiver of a drop event to free this string with SDL_free, so it must come
    // from SDL's own allocator; a literal or a std::string's buffer would not do. For the same
    // reason an event made here should be dispatched once.
    event.drop.file = SDL_strdup(path);
    return event;
}

TEST_F(WindowEvents, ResizeReplacesTheBackBufferAtTheNewClientSize)
{
    AppWindow *window = OpenWindow(90, 50, 800, 600);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetBackBuffer(), &window->GetBackBuffer());
    // The event goes in with both receivers because a resize concerns both: the window gets a new
    // back buffer, and the input manager a new area for the mouse.
    DispatchSdlEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 700), Service<InputManager>::Get(), window);
    EXPECT_EQ(window->GetWidth(), 1024);
    EXPECT_EQ(window->GetBackBuffer().Width(), 1024);
    EXPECT_EQ(window->GetBackBuffer().Height(), 700);
    // Compared again after the resize: the global pointer must follow the replaced buffer, or
    // drawing would go to the old one.
    EXPECT_EQ(GetBackBuffer(), &window->GetBackBuffer());
    // The far corner of the new size lies outside the old 800 by 600, so the check below passes
    // only if the input manager was told of the resize as well.
    Service<InputManager>::Get()->OnMouseMove(1024, 700);
    Service<InputManager>::Get()->Publish(0.0);
    EXPECT_TRUE(Service<InputManager>::Get()->IsMouseInClient());

    DispatchSdlEvent(Window(SDL_WINDOWEVENT_MOVED, 5, 6), Service<InputManager>::Get(), window);
    EXPECT_EQ(window->GetLeft(), 5);
    EXPECT_EQ(window->GetTop(), 6);
}

TEST_F(WindowEvents, DroppedFilesReachTheHandlerInOrderAndAreIgnoredWithoutOne)
{
    AppWindow *window = OpenWindow(0, 0, 800, 600);
    ASSERT_NE(window, nullptr);
    // A drop without a handler is discarded, not kept: once the handler is set it gets the two
    // later paths and not this one.
    DispatchSdlEvent(Drop("/tmp/ignored.txt"), Service<InputManager>::Get(), window); // no handler yet

    RecordingHandler handler;
    window->SetFileOpenEventHandler(&handler);
    DispatchSdlEvent(Drop("/home/u/a file.txt"), Service<InputManager>::Get(), window);
    DispatchSdlEvent(Drop("/home/u/b.c"), Service<InputManager>::Get(), window);
    EXPECT_EQ(handler.paths, (std::vector<std::string>{"/home/u/a file.txt", "/home/u/b.c"}));
    // The handler is a local and the window, held by the services, outlives it. Clearing the
    // pointer keeps the window from holding the address of a destroyed object.
    window->SetFileOpenEventHandler(nullptr);
}

} // namespace
