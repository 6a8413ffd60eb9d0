// A file being opened, read through while the rest of it loads: the shipped keys scroll
// its view and find in the lines read so far, a typed letter is refused with a message
// while the file is still loading, and Escape gives the load up.
#include "bindings/KeyboardShortcuts.h"
#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "search/FindBar.h"
#include "search/SearchWidgets.h"
#include "tests/docmanager/ManagerTestSupport.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

constexpr int kPageDown = 34, kEnd = 35, kF3 = 114;
constexpr int kCtrl = InputManager::kKeyCtrl, kEscape = InputManager::kKeyEscape;
constexpr int kLines = 60000;
constexpr int kNeedleLine = 700;

std::string BigText()
{
    std::string text;
    for (int i = 0; i < kLines; ++i)
        text += i == kNeedleLine ? "the needle is here\n" : "line " + std::to_string(i) + " of the big file\n";
    return text;
}

// Steps run one a frame, in the window's event pump, while the file loads: each one is
// taken again next frame until it answers true.
class LoadScript {
public:
    explicit LoadScript(FakePlatform &platform) : m_platform(platform) {}
    void Then(std::function<bool()> step) { m_steps.push_back(std::move(step)); }
    ~LoadScript() { m_platform.m_eachPump = nullptr; }
    void Start() { m_platform.m_eachPump = [this] { Run(); }; }
    bool Finished() const { return m_steps.empty(); }

private:
    void Run()
    {
        if (!m_steps.empty() && m_steps.front()())
            m_steps.pop_front();
    }

    FakePlatform &m_platform;
    std::deque<std::function<bool()>> m_steps;
};

TEST(LoadingDocument, ScrollsFindsAndRefusesEditsWhileItLoadsAndEscapeCancels)
{
    KeyboardShortcuts shortcuts;
    std::string reason;
    ASSERT_TRUE(shortcuts.LoadFile(std::string(PLINKET_DATA_DIR) + "/config_keys.txt", reason)) << reason;
    ScopedService<KeyboardShortcuts> installed{shortcuts};
    ManagerWorld w;
    InstallSearchWidgets(w.World().Gui());
    auto *bar = w.World().Find<FindBar>("FindBar");
    std::string const other = w.File("other.txt", "the current one\n");
    std::string const big = w.File("big.txt", BigText());
    w.Send("Open", other.c_str());
    SetLoadTimingForTesting(0.0, 0.0); // slices of a hundred lines or so, every one shown

    InputManager &input = w.World().Input();
    DocView *view = nullptr;
    auto doc = [&]() -> Document & { return view->GetDocument(); };
    struct Seen {
        double scrollAfterPage = 0;
        int cursorAfterPage = 0;
        std::string refusal;
        std::string lineZeroAfterTyping;
        bool barOpened = false;
        int foundLine = -1;
        int cursorAtEnd = -1, linesAtEnd = 0;
        bool loadingThroughout = true;
    } seen;
    LoadScript script(w.World().Platform());
    auto press = [&](std::vector<int> const &keys) {
        script.Then([&input, keys] {
            for (int key : keys)
                input.OnKeyDown(key);
            return true;
        });
        script.Then([&input, keys] {
            for (int key : keys)
                input.OnKeyUp(key);
            return true;
        });
    };
    // Enough of the file read for the needle and a few pages.
    script.Then([&] {
        view = dynamic_cast<DocView *>(w.World().Gui().GetWidgetByName("CurrentDoc"));
        return view && view->GetDocument().IsLoading() && view->GetDocument().LineCount() > 2 * kNeedleLine;
    });
    press({kPageDown});
    script.Then([&] {
        seen.scrollAfterPage = view->Scroll().m_scrollY;
        seen.cursorAfterPage = doc().CursorY();
        input.OnText("x");
        return true;
    });
    script.Then([&] {
        seen.refusal = GetStatusMessage().text;
        seen.lineZeroAfterTyping = std::string(doc().GetLine(0));
        return true;
    });
    press({kCtrl, 'F'});
    script.Then([&] {
        seen.barOpened = !bar->IsHidden() && w.World().Gui().GetFocus() == bar;
        input.OnText("needle");
        return true;
    });
    press({kF3}); // find the next match
    script.Then([&] {
        int x0, y0, x1, y1;
        if (doc().GetSelection(x0, y0, x1, y1))
            seen.foundLine = y0;
        return true;
    });
    press({kEscape}); // closes the find bar, the view has the keys again
    press({kCtrl, kEnd});
    script.Then([&] {
        seen.cursorAtEnd = doc().CursorY();
        seen.linesAtEnd = doc().LineCount();
        seen.loadingThroughout = doc().IsLoading();
        input.OnKeyDown(kEscape);
        return true;
    });
    script.Start();

    EXPECT_EQ(w.Send("Open", big.c_str()), ""); // no document opened
    SetLoadTimingForTesting(0.1, 0.2);
    ASSERT_TRUE(script.Finished()) << "the load ended before the script did";
    EXPECT_TRUE(seen.loadingThroughout);

    EXPECT_GT(seen.scrollAfterPage, 0.0);
    EXPECT_GT(seen.cursorAfterPage, 10);
    EXPECT_EQ(seen.refusal, "The file is still loading");
    EXPECT_EQ(seen.lineZeroAfterTyping, "line 0 of the big file");
    EXPECT_TRUE(seen.barOpened);
    EXPECT_EQ(seen.foundLine, kNeedleLine);
    EXPECT_GE(seen.cursorAtEnd, seen.linesAtEnd - 1000); // the loaded end, as far as it had come
    EXPECT_GT(seen.cursorAtEnd, 2 * kNeedleLine);
    EXPECT_LT(seen.cursorAtEnd, kLines - 1);

    // Cancelled: the document that was current is again, alone, and the keys go to it.
    EXPECT_EQ(GetStatusMessage().text, "Loading cancelled");
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"other.txt"}));
    EXPECT_EQ(w.CurrentName(), "other.txt");
    EXPECT_EQ(w.World().Gui().GetModalWidget(), nullptr);
    EXPECT_EQ(w.World().Gui().GetWidgetByName("CurrentDoc"), w.Manager().ViewAt(w.Manager().Current()));
}

} // namespace
