// The SDL platform on SDL's dummy video driver: a window with a back buffer that reaches
// the window surface, events pumped into the input manager, no-display message boxes.
#include "foundation/ResourceManager.h"
#include "foundation/Service.h"
#include "platform/AppWindow.h"
#include "platform/InputManager.h"
#include "platform/SdlPlatform.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>

namespace {

// Runs the SDL platform, its windows and its input manager without a display, then checks the
// results from outside with SDL's own calls. The fixture puts a fresh platform and input manager
// on a service stack, and tests add windows to that stack, so platform code and test find the same
// objects through it. Drawing goes from the back buffer through Flip to the window surface, where
// pixels are read back; input goes from SDL's event queue through Advance to the input state. The
// placement tests call plain functions that turn one rectangle into another. SetUp has to choose
// the driver before the platform is created, and TearDown empties the stack.
class SdlPlatformOnDummyDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL reads this variable when its video part starts, so it must be set before the
        // platform exists; the 1 replaces a value the environment already has.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::unique_ptr<SdlPlatform> platform = CreateSdlPlatform();
        // A fatal failure here makes the test framework skip the test body, but TearDown still
        // runs.
        ASSERT_NE(platform, nullptr);
        AddPlatformService(m_services, std::move(platform));
        m_services.Add<InputManager>(std::make_unique<InputManager>());
    }

    // Later tests get the headless platform back when the stack is cleared.
    void TearDown() override { m_services.Clear(); }

    // Creates a window and registers it as the AppWindow service, so code that asks
    // Service<AppWindow> gets it. The returned pointer is borrowed from the stack and must not be
    // used after Clear.
    AppWindow *OpenWindow(int left, int top, int width, int height)
    {
        return m_services.Add<AppWindow>(CreateAppWindow(left, top, width, height, false));
    }

    ServiceStack m_services;

    // Gets at the SDL window behind an AppWindow by trying IDs from 1 to 63, and returns the first
    // that exists, or null. With two windows open this is the one with the lower ID, so callers
    // open just one.
    static SDL_Window *TheSdlWindow()
    {
        for (Uint32 id = 1; id < 64; ++id) {
            if (SDL_Window *window = SDL_GetWindowFromID(id))
                return window;
        }
        return nullptr;
    }
};

TEST_F(SdlPlatformOnDummyDriver, FlipCopiesTheBackBufferIntoTheWindowOpaque)
{
    AppWindow *window = OpenWindow(90, 50, 800, 600);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWidth(), 800);
    EXPECT_EQ(window->GetHeight(), 600);
    SDL_Window *sdlWindow = TheSdlWindow();
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Code Plinket");
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_RESIZABLE);

    Bitmap &buffer = window->GetBackBuffer();
    // The three channels differ, so a copy that mixed up their order would fail the comparison
    // below.
    buffer.Clear(MakePixel(10, 20, 30));
    buffer.RectFill(0, 0, 10, 10, MakePixel(200, 100, 50, 128)); // blended: alpha 0 after
    window->Flip();

    // Fetched after the flip, because SDL may replace the surface of a window and an older pointer
    // would then be stale.
    SDL_Surface *surface = SDL_GetWindowSurface(sdlWindow);
    ASSERT_NE(surface, nullptr);
    auto pixelAt = [&](int x, int y) {
        // Rows are pitch bytes apart, which can be more than width * 4; the factor 4 relies on a
        // surface with 32-bit pixels.
        Uint32 const raw = *reinterpret_cast<Uint32 const *>(static_cast<Uint8 const *>(surface->pixels) +
                                                             y * surface->pitch + x * 4);
        Uint8 r, g, b, a;
        SDL_GetRGBA(raw, surface->format, &r, &g, &b, &a);
        return std::vector<int>{r, g, b, a};
    };
    EXPECT_EQ(pixelAt(500, 300), (std::vector<int>{10, 20, 30, 255}));
    std::vector<int> const blended = pixelAt(5, 5);
    // Red is mixed by alpha: (200 * 128 + 10 * 127) / 256 = 26870 / 256, which is 104 in whole
    // numbers. The tolerance of 1 leaves room for a different rounding.
    EXPECT_NEAR(blended[0], (200 * 128 + 10 * 127) / 256, 1);
    EXPECT_EQ(blended[3], 255) << "blended pixels must not show through";
}

TEST_F(SdlPlatformOnDummyDriver, AFlipOfAnAreaCopiesThatAreaAloneCutToTheWindow)
{
    AppWindow *window = OpenWindow(90, 50, 800, 600);
    ASSERT_NE(window, nullptr);
    SDL_Window *sdlWindow = TheSdlWindow();
    ASSERT_NE(sdlWindow, nullptr);
    // Rectangles are left, top, width, height. At the bottom right, 800 - 700 leaves 100 columns
    // and 600 - 550 leaves 50 rows; at the top left, -20 + 40 and -10 + 30 leave 20 by 20.
    struct {
        char const *name;
        ScreenRect area;
        ScreenRect expected; // what changes on the screen
    } const cases[] = {
        {"inside", {100, 50, 200, 80}, {100, 50, 200, 80}},
        {"over the bottom right corner", {700, 550, 300, 300}, {700, 550, 100, 50}},
        {"over the top left corner", {-20, -10, 40, 30}, {0, 0, 20, 20}},
        {"outside", {900, 700, 50, 50}, {0, 0, 0, 0}},
    };
    Bitmap &buffer = window->GetBackBuffer();
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        // A full flip of the dark colour wipes out the previous case. The buffer then gets the
        // bright colour everywhere, so a bright pixel on the surface can only have come from the
        // partial flip.
        buffer.Clear(MakePixel(10, 20, 30));
        window->Flip();
        buffer.Clear(MakePixel(200, 100, 50));
        window->Flip(&c.area);
        SDL_Surface *surface = SDL_GetWindowSurface(sdlWindow);
        ASSERT_NE(surface, nullptr);
        int changed = 0;
        bool outsideKept = true;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                Uint32 const raw = *reinterpret_cast<Uint32 const *>(static_cast<Uint8 const *>(surface->pixels) +
                                                                     y * surface->pitch + x * 4);
                Uint8 r, g, b;
                SDL_GetRGB(raw, surface->format, &r, &g, &b);
                // The right and bottom edges are exclusive, so an expected rectangle of zero size
                // contains no pixel.
                bool const inside = x >= c.expected.left && x < c.expected.left + c.expected.width &&
                                    y >= c.expected.top && y < c.expected.top + c.expected.height;
                if (r == 200)
                    ++changed;
                if (!inside && r != 10)
                    outsideKept = false;
            }
        }
        // Together with outsideKept this proves an exact match: no bright pixel lies outside, and
        // the number of bright ones equals the area, so the inside is completely covered.
        EXPECT_EQ(changed, c.expected.width * c.expected.height);
        EXPECT_TRUE(outsideKept) << "a pixel outside the area changed";
    }
}

TEST_F(SdlPlatformOnDummyDriver, PumpedEventsReachTheInputStateAndCloseRequests)
{
    ASSERT_NE(OpenWindow(0, 0, 640, 480), nullptr);
    InputManager *input = Service<InputManager>::Get();
    ASSERT_NE(input, nullptr);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F5;
    key.key.keysym.sym = SDLK_F5;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For this event data1 is the new width and data2 the new height.
    resize.window.data1 = 700;
    resize.window.data2 = 500;
    ASSERT_EQ(SDL_PushEvent(&resize), 1);
    // One Advance has to handle both queued events; nothing reaches the input state or the window
    // before it.
    input->Advance();
    // The input manager knows F5 by the number 116, not by SDL's key code.
    EXPECT_TRUE(input->WasKeyPressed(116));
    EXPECT_EQ(Service<AppWindow>::Get()->GetBackBuffer().Width(), 700);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    input->Advance();
    // Taking the request also clears it, so one quit event is answered once and the second call
    // returns false.
    EXPECT_TRUE(GetPlatform().TakeCloseRequest());
    EXPECT_FALSE(GetPlatform().TakeCloseRequest());
}

TEST_F(SdlPlatformOnDummyDriver, AKeyAfterTypedTextWaitsForTheNextFrame)
{
    ASSERT_NE(OpenWindow(0, 0, 640, 480), nullptr);
    InputManager *input = Service<InputManager>::Get();
    ASSERT_NE(input, nullptr);
    SDL_StartTextInput(); // text events are ignored unless text input is on
    // Takes the event by value, since SDL_PushEvent wants a pointer to a non-const event. A failed
    // ASSERT leaves only this lambda, not the test.
    auto push = [](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); };
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "x");
    SDL_Event undo{};
    undo.type = SDL_KEYDOWN;
    undo.key.keysym.scancode = SDL_SCANCODE_Z;
    undo.key.keysym.sym = SDLK_z;
    undo.key.keysym.mod = KMOD_LCTRL;
    SDL_Event release{};
    release.type = SDL_KEYUP;
    release.key.keysym.scancode = SDL_SCANCODE_LCTRL;
    release.key.keysym.sym = SDLK_LCTRL;
    SDL_Event more = text;
    std::strcpy(more.text.text, "y");
    // The order of these four is what is tested: text, key press, key release, text.
    push(text);
    push(undo);
    push(release);
    push(more);
    // Text first, then a key: the key (and what follows it) belongs to the next frame.
    input->Advance();
    EXPECT_EQ(input->GetCharacters(), "x");
    EXPECT_FALSE(input->WasKeyPressed('Z'));
    input->Advance();
    // The second frame takes the rest of the queue. Text behind a key does not wait again, so "y"
    // arrives in the same frame as the key.
    EXPECT_TRUE(input->WasKeyPressed('Z'));
    EXPECT_EQ(input->GetCharacters(), "y");
}

TEST_F(SdlPlatformOnDummyDriver, WithoutADisplayBoxesAnswerTheSafestButton)
{
    // The expected answer is Cancel where that button exists, otherwise No, and Ok when it is the
    // sole choice.
    struct {
        MessageBoxButtons buttons;
        MessageBoxAnswer answer;
    } const cases[] = {
        {MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
        {MessageBoxButtons::OkCancel, MessageBoxAnswer::Cancel},
        {MessageBoxButtons::YesNo, MessageBoxAnswer::No},
        {MessageBoxButtons::YesNoCancel, MessageBoxAnswer::Cancel},
    };
    for (auto const &c : cases) {
        // Reading the captured text ends the capture, so it is started anew for each box.
        testing::internal::CaptureStderr();
        EXPECT_EQ(GetPlatform().ShowMessageBox("Code Plinket", "Save changes?", c.buttons), c.answer);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Code Plinket: Save changes?\n");
    }
}

TEST_F(SdlPlatformOnDummyDriver, NewWindowsAreClampedToTheSizeLimitsAndTheDesktop)
{
    ScreenRect const desktop{0, 0, 1920, 1080};
    // The size is limited first to 320 by 240 up to 3000 by 2300, even where that exceeds the
    // desktop. For the left edge, 100 - 800 = -700 and 1920 - 100 = 1820 are the extremes here;
    // the top stays between 0 and 840.
    struct {
        ScreenRect requested;
        ScreenRect expected;
    } const cases[] = {
        {{90, 50, 800, 600}, {90, 50, 800, 600}},
        {{0, 0, 10, 10}, {0, 0, 320, 240}},
        {{0, 0, 5000, 5000}, {0, 0, 3000, 2300}},
        {{-2000, -50, 800, 600}, {-700, 0, 800, 600}},   // 100 pixels stay on the desktop
        {{5000, 5000, 800, 600}, {1820, 840, 800, 600}},
    };
    for (auto const &c : cases) {
        ScreenRect const placed = ClampWindowPlacement(c.requested, &desktop);
        EXPECT_EQ(placed.left, c.expected.left);
        EXPECT_EQ(placed.top, c.expected.top);
        EXPECT_EQ(placed.width, c.expected.width);
        EXPECT_EQ(placed.height, c.expected.height);
    }
    // A desktop smaller than the limits still gives a placement, never a crash.
    ScreenRect const tiny{0, 0, 100, 100};
    ScreenRect const placed = ClampWindowPlacement({50, 50, 800, 600}, &tiny);
    EXPECT_EQ(placed.width, 800);
    EXPECT_EQ(placed.top, 0);
}

// A window that no earlier run placed takes four fifths of the display in its middle, on
// whichever display is the first (also one right of or above another).
TEST(FirstRunPlacement, FourFifthsOfTheDisplayInItsMiddle)
{
    // For 1024 by 768, four fifths are 819 by 614 after dropping the fraction, and the margins are
    // (1024 - 819) / 2 = 102 and (768 - 614) / 2 = 77. The display's own origin is added: 1920 +
    // 256 = 2176 and -200 + 144 = -56.
    struct {
        ScreenRect display;
        ScreenRect expected;
    } const cases[] = {
        {{0, 0, 1920, 1080}, {192, 108, 1536, 864}},
        {{0, 0, 1024, 768}, {102, 77, 819, 614}},
        {{1920, -200, 2560, 1440}, {2176, -56, 2048, 1152}},
        {{0, 0, 0, 0}, {90, 50, 800, 600}}, // nothing known about it
    };
    for (auto const &c : cases) {
        ScreenRect const placed = FirstRunPlacement(&c.display);
        EXPECT_EQ(placed.left, c.expected.left) << c.display.width;
        EXPECT_EQ(placed.top, c.expected.top) << c.display.width;
        EXPECT_EQ(placed.width, c.expected.width) << c.display.width;
        EXPECT_EQ(placed.height, c.expected.height) << c.display.width;
    }
    // A null display is allowed and gives the same default width as a display of zero size.
    EXPECT_EQ(FirstRunPlacement(nullptr).width, 800);
}

TEST_F(SdlPlatformOnDummyDriver, TheIconFromTheResourceManagerIsOptional)
{
    // No resource manager: the window opens all the same, with the system's icon.
    EXPECT_NE(OpenWindow(0, 0, 640, 480), nullptr);
    // A resource manager on a data directory whose icon is broken: still a window.
    TempDir data;
    // The file exists but cannot be decoded, which is a different path from a missing icon.
    data.Write("icons/codeplinket.bmp", "not a bitmap");
    std::string error;
    FakePlatform boxes; // the placeholder's warning lands here
    // Registered before the second window is created, so that window finds a resource manager
    // where the first found none.
    m_services.Add<ResourceManager>(ResourceManager::Create(data.Path(), error));
    EXPECT_NE(OpenWindow(0, 0, 640, 480), nullptr);
}

} // namespace
