// The program's frame loop paces its frames: a key or a Page Down draws the frames its
// glide needs at the display's refresh rate and then rests; an idle editor draws only
// what changes (the cursor's blink, a wake-up from another thread). The real loop, the
// main window's widget tree with a document view and the shipped key bindings run on the
// fake platform, whose rests move a fake clock on instead of waiting.
#include "app/AppMain.h"
#include "bindings/KeyboardShortcuts.h"
#include "commands/PostedCommands.h"
#include "foundation/Bitmap.h"
#include "platform/AppWindow.h"
#include "platform/FramePacer.h"
#include "tests/docview/DocViewTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

class FrameLoop {
public:
    // refreshRate: what the display says (0: it does not say).
    explicit FrameLoop(double refreshRate = 0.0)
    {
        GetFramePacer() = FramePacer(); // nothing drawn yet on this clock
        Platform().m_refreshRate = refreshRate;
        Platform().m_restInstead = [this](double seconds) { m_now += std::min(seconds, 1e6); };
        m_window = CreateAppWindow(0, 0, 800, 600, false);
        m_windowService = std::make_unique<ScopedService<AppWindow>>(*m_window);
        m_shortcuts = LoadKeyboardShortcuts(std::string(BuildDataDirectory()) + "/config_keys.txt");
        m_shortcutsService = std::make_unique<ScopedService<KeyboardShortcuts>>(*m_shortcuts);
        auto clock = [this] { return m_now; };
        SetFrameClock(clock);
        m_view.World().Input().SetClock(clock);
        m_view.View().SetClock(clock);
        m_view.SetText(Lines(2000));
        RunFor(2.0); // laid out and drawn; at rest
    }
    ~FrameLoop()
    {
        m_windowService.reset();
        m_window.reset();
        SetFrameClock({});
    }

    FakePlatform &Platform() { return m_view.World().Platform(); }
    ViewWorld &View() { return m_view; }
    double Now() const { return m_now; }
    std::vector<double> const &Drawn() const { return m_drawn; }
    // The view's vertical offset as each frame drew it (whole pixels).
    std::vector<int> const &DrawnOffsets() const { return m_drawnOffsets; }
    void ForgetDrawn()
    {
        m_drawn.clear();
        m_drawnOffsets.clear();
    }

    // A scroll of a page of the view's lines, as the wheel's notches or the scroll bar
    // send it: a glide.
    void ScrollAPage()
    {
        Platform().QueueInput([this] {
            DocView &view = m_view.View();
            int const page = static_cast<int>(view.VisibleLines()) * view.LineHeight();
            view.HandleCommand("test", "VScroll", std::to_string(page).c_str());
        });
    }
    // The frame loop for this many seconds of the fake clock, or until it latches the
    // exit; the passes it made.
    int RunFor(double seconds)
    {
        double const end = m_now + seconds;
        int passes = 0;
        while (m_now < end && passes < 100000 && !m_view.World().Gui().IsExitLatched()) {
            int const presented = Platform().m_framesPresented;
            size_t const boxes = Platform().m_boxes.size();
            double const at = m_now;
            RunFrame();
            ++passes;
            if (Platform().m_framesPresented != presented) {
                m_drawn.push_back(at);
                m_drawnOffsets.push_back(static_cast<int>(m_view.View().Scroll().m_scrollY));
            }
            if (Platform().m_boxes.size() != boxes)
                m_asked.push_back({at, presented});
        }
        return passes;
    }
    // When each message box was shown, and how many frames had been drawn before it.
    struct Asked {
        double at;
        int framesBefore;
    };
    std::vector<Asked> const &AskedBoxes() const { return m_asked; }

private:
    ViewWorld m_view;
    double m_now = 1000.0;
    std::unique_ptr<AppWindow> m_window;
    std::unique_ptr<ScopedService<AppWindow>> m_windowService;
    std::unique_ptr<KeyboardShortcuts> m_shortcuts;
    std::unique_ptr<ScopedService<KeyboardShortcuts>> m_shortcutsService;
    std::vector<double> m_drawn;
    std::vector<int> m_drawnOffsets;
    std::vector<Asked> m_asked;
};

double ShortestGap(std::vector<double> const &times)
{
    double gap = 1e9;
    for (size_t i = 1; i < times.size(); ++i)
        gap = std::min(gap, times[i] - times[i - 1]);
    return gap;
}

struct GlideCase {
    char const *name;
    double reported; // the display's refresh rate
    double rate;     // the one the frames keep to
};

TEST(FrameLoopPacing, AScrolledPageDrawsTheFramesOfItsGlideAtTheRefreshRateAndThenRests)
{
    GlideCase const cases[] = {{"unknown rate", 0.0, 60.0}, {"30 Hz", 30.0, 30.0}, {"144 Hz", 144.0, 144.0}};
    for (GlideCase const &c : cases) {
        SCOPED_TRACE(c.name);
        FrameLoop loop(c.reported);
        DocView &view = loop.View().View();
        loop.ForgetDrawn();
        double const pressed = loop.Now();
        loop.ScrollAPage();
        loop.RunFor(0.45); // the glide takes about a third of a second, whatever the rate
        ASSERT_GT(view.Scroll().m_targetY, 0.0) << "the scroll reached the view";
        EXPECT_DOUBLE_EQ(view.Scroll().m_scrollY, view.Scroll().m_targetY);
        std::vector<double> const drawn = loop.Drawn();
        ASSERT_FALSE(drawn.empty());
        EXPECT_LE(drawn.front() - pressed, 1.0 / c.rate + 1e-9) << "the scroll shows within a refresh";
        EXPECT_GE(ShortestGap(drawn), 1.0 / c.rate - 1e-9) << "no faster than the display";
        // A glide, not a jump, drawn only while it moves and only where what is drawn moved.
        double const glideSeconds = drawn.back() - drawn.front();
        EXPECT_GT(glideSeconds, 0.15);
        EXPECT_LT(glideSeconds, 0.45);
        EXPECT_LE(drawn.size(), static_cast<size_t>(glideSeconds * c.rate) + 2);
        EXPECT_GE(drawn.size(), 8u);
        std::vector<int> const offsets = loop.DrawnOffsets();
        for (size_t i = 1; i < offsets.size(); ++i)
            EXPECT_GT(offsets[i], offsets[i - 1]) << "frame " << i << " drew nothing new";
        EXPECT_EQ(offsets.back(), static_cast<int>(view.Scroll().m_targetY));

        // Then only the cursor's blink, half a second after the scroll began.
        loop.ForgetDrawn();
        loop.RunFor(0.3);
        EXPECT_LE(loop.Drawn().size(), 1u);
        for (double at : loop.Drawn())
            EXPECT_NEAR(at, drawn.front() + 0.5, 1.0 / c.rate + 1e-9);
    }
}

std::vector<Pixel> Screen()
{
    Bitmap const &screen = *GetBackBuffer();
    return std::vector<Pixel>(screen.Pixels(), screen.Pixels() + std::size_t(screen.Width()) * screen.Height());
}

TEST(FrameLoopPacing, AGlideRedrawsOnlyTheViewAndItsFramesAreTheWholeFramesPixelForPixel)
{
    FrameLoop loop;
    DocView &view = loop.View().View();
    Bitmap &screen = *GetBackBuffer();
    // A mark outside the view that only a whole frame paints over.
    int const markX = view.Left() + 20;
    int const markY = view.Top() - 5; // above it: the menu bar or a frame
    ASSERT_GE(markY, 0);
    loop.ScrollAPage();
    loop.RunFor(2.0 / 60.0); // the scroll's own frames are whole
    screen.Row(markY)[markX] = 0xff123456u;
    int partial = 0;
    for (int frame = 0; frame < 60 && view.Scroll().m_scrollY != view.Scroll().m_targetY; ++frame) {
        size_t const drawn = loop.Drawn().size();
        loop.RunFor(1.0 / 60.0);
        if (loop.Drawn().size() == drawn)
            continue;
        std::vector<Pixel> const shown = Screen();
        bool const markKept = screen.Row(markY)[markX] == 0xff123456u;
        loop.View().World().Gui().Render(); // the whole frame of the same moment
        std::vector<Pixel> const whole = Screen();
        size_t const mark = std::size_t(markY) * screen.Width() + markX;
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            if (i != mark && whole[i] != shown[i] && differ++ == 0)
                first = i;
        EXPECT_EQ(differ, 0u) << "frame " << frame << " differs from the whole frame, first at x "
                              << first % screen.Width() << " y " << first / screen.Width();
        partial += markKept ? 1 : 0;
        screen.Row(markY)[markX] = 0xff123456u;
    }
    EXPECT_DOUBLE_EQ(view.Scroll().m_scrollY, view.Scroll().m_targetY);
    EXPECT_GT(partial, 5) << "the glide's frames drew the view alone";
}

TEST(FrameLoopPacing, AnIdleEditorDrawsOnlyTheCursorsBlinkAndRestsBetween)
{
    FrameLoop loop;
    loop.ForgetDrawn();
    int const passes = loop.RunFor(10.0);
    // Two phases a second, each drawn once.
    EXPECT_NEAR(static_cast<double>(loop.Drawn().size()), 20.0, 1.0);
    EXPECT_GE(ShortestGap(loop.Drawn()), 0.5 - 1e-9);
    EXPECT_LE(passes, 40) << "the loop rests between the blinks";

    // Nothing blinks while the window is in the background: nothing is drawn, however long.
    loop.View().World().Platform().QueueInput([&loop] { loop.View().World().Input().OnFocusLost(); });
    loop.RunFor(1.0);
    loop.ForgetDrawn();
    loop.RunFor(10.0);
    EXPECT_TRUE(loop.Drawn().empty()) << loop.Drawn().size() << " frames drawn with nothing changing";
}

TEST(FrameLoopPacing, AnExitShowsEachUnsavedDocumentOnTheScreenBeforeItsQuestion)
{
    FrameLoop loop;
    TempDir files;
    for (char const *name : {"a.txt", "b.txt"}) {
        ASSERT_TRUE(loop.View().Open(files.Write(name, "text\n")));
        SendCommandAndFree("test", "CurrentDoc", "insert_text", "x");
    }
    loop.RunFor(1.0);
    loop.Platform().QueueAnswer(MessageBoxAnswer::No);
    loop.Platform().QueueAnswer(MessageBoxAnswer::No);
    double const asked = loop.Now();
    SendCommandAndFree("test", "GuiManager", "Exit", "");
    loop.RunFor(10.0);
    EXPECT_TRUE(loop.View().World().Gui().IsExitLatched());
    ASSERT_EQ(loop.AskedBoxes().size(), 2u);
    for (auto const &box : loop.AskedBoxes())
        EXPECT_LT(box.at - asked, 0.1) << "the question waited for the loop's longest rest";
    EXPECT_GT(loop.AskedBoxes()[0].framesBefore, 0);
    EXPECT_GT(loop.AskedBoxes()[1].framesBefore, loop.AskedBoxes()[0].framesBefore)
        << "the second document was not drawn before its question";
}

TEST(FrameLoopPacing, ACommandPostedFromAnotherThreadIsDrawnOnce)
{
    FrameLoop loop;
    loop.View().World().Platform().QueueInput([&loop] { loop.View().World().Input().OnFocusLost(); }); // no blink
    loop.RunFor(1.0);
    loop.ForgetDrawn();
    std::thread([] { PostCommand("worker", "CurrentDoc", "Insert", "posted "); }).join();
    loop.RunFor(5.0);
    EXPECT_EQ(loop.View().Doc().GetLine(0).substr(0, 7), "posted ");
    EXPECT_GE(loop.Drawn().size(), 1u);
    EXPECT_LE(loop.Drawn().size(), static_cast<size_t>(FramePacer::kFramesAfterInput));
}

} // namespace
