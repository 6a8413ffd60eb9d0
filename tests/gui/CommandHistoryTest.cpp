// The command history's log and its commands.
#include "gui/CommandHistory.h"

#include "commands/StatusMessages.h"
#include "foundation/Service.h"
#include "foundation/UiScale.h"
#include "gui/SettingsView.h"
#include "settings/PrefsManager.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

TEST(CommandHistory, TheLogKeepsTheLast1024Commands)
{
    GuiWorld world;
    auto *history = world.Find<CommandHistory>("CommandHistory");
    ASSERT_TRUE(history);
    // A new world may already hold entries, so the loop starts from their number. Each new entry
    // is then numbered by how many came before it. The last, Command1024, is the 1025th, one more
    // than the log holds. It wraps round to slot 0 (1024 - 1024), which leaves the count at 1024
    // and the next write at slot 1.
    int const before = history->GetEntryCount();
    for (int i = before; i < 1025; ++i)
        history->LogCommand("test", "Nobody", ("Command" + std::to_string(i)).c_str(), nullptr, 0);
    EXPECT_EQ(history->GetEntryCount(), 1024);
    EXPECT_EQ(history->GetWriteIndex(), 1);
    // A null argument is described as empty text after the last bar.
    EXPECT_EQ(history->DescribeSlot(0), "test|Nobody|Command1024|");
}

// Names wider than the usual column push the next column right: across the whole list,
// the columns' ink stays apart, at the interface's scale 1 and 2.
TEST(CommandHistory, LongNamesNeverRunIntoTheNextColumn)
{
    GuiWorld world("", 1600, 600);
    auto *history = world.Find<CommandHistory>("CommandHistory");
    ASSERT_TRUE(history);
    world.Gui().Show("CommandHistory");
    // 1024 entries push out whatever the log held at the start, so no shorter row can affect the
    // measurement.
    for (int i = 0; i < 1024; ++i) // the whole log: every row the same
        history->LogCommand("AVeryLongSenderNameWithoutAnySpaces", "AnotherLongReceiverNameWithoutSpaces", "Cmd",
                            nullptr, 0);
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    for (char const *scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        ASSERT_TRUE(prefs.GetString("UiScale")->FromText(scale));
        ApplySettingChange("UiScale");
        world.Resize(1600, 600); // laid out again, as every frame of the program does
        for (int i = 0; i < 120; ++i)
            world.Frame();
        // The pixels are read from the back buffer, so the list has to be drawn after the new
        // scale is applied and the frames have run.
        world.Render();
        ASSERT_GT(history->Height(), 20);
        // The background: the commonest colour of the list (a row may be cut at its top).
        std::map<unsigned, int> counts;
        // The outermost rows and columns are left out, and the left half is enough to find the
        // background.
        for (int y = history->Top() + 1; y < history->Top() + history->Height() - 1; ++y)
            for (int x = history->Left() + 1; x < history->Left() + history->Width() / 2; ++x)
                ++counts[world.BackBuffer().GetPixelClipped(x, y)];
        Colour const fill = Colour::FromPixel(
            std::max_element(counts.begin(), counts.end(), [](auto const &a, auto const &b) { return a.second < b.second; })
                ->first);
        // A column counts as inked if a single pixel in any row differs from the background. A gap
        // therefore has to be blank down the whole list, and one overlong row is enough to close
        // it.
        auto inked = [&](int x) {
            for (int y = history->Top() + 1; y < history->Top() + history->Height() - 1; ++y)
                if (Colour::FromPixel(world.BackBuffer().GetPixelClipped(x, y)) != fill)
                    return true;
            return false;
        };
        // Runs of inked columns split by at least 8 blank ones: one per column of the list.
        int runs = 0, blank = 8;
        // (Short of the right end, where the output window keeps its hide sign.)
        for (int x = history->Left() + 1; x < history->Left() + history->Width() - ScaledPixels(40); ++x) {
            // Because blank starts at 8, the first inked column opens a run. Ink after 3 blank
            // columns, as between letters, continues the run; ink after 8 or more starts another.
            if (inked(x)) {
                runs += blank >= 8 ? 1 : 0;
                blank = 0;
            } else {
                ++blank;
            }
        }
        // The three runs are sender, receiver and command; the argument is null and adds no ink.
        // Two columns running into each other would give fewer.
        EXPECT_EQ(runs, 3);
    }
    // ScaledPixels takes no world, so the scale is not tied to this one and is put back to 1 for
    // the tests that follow.
    ASSERT_TRUE(prefs.GetString("UiScale")->FromText("1"));
    ApplySettingChange("UiScale");
}

TEST(CommandHistory, EveryNameKeepsItsOwnEntryPastTheFirst256)
{
    GuiWorld world;
    auto *history = world.Find<CommandHistory>("CommandHistory");
    // 300 different names go past what 8 bits can number, so an index that wrapped would show an
    // earlier receiver in the last entry.
    for (int i = 0; i < 300; ++i) {
        std::string const name = "Receiver" + std::to_string(i);
        history->LogCommand("test", name.c_str(), "Go", "arg", 0);
    }
    // The write index is the next slot to fill, so the newest entry is one before it. This holds
    // only while the log has not wrapped to slot 0.
    int const last = history->GetWriteIndex() - 1;
    EXPECT_EQ(history->DescribeSlot(last), "test|Receiver299|Go|arg");
}

TEST(CommandHistory, RecordingKeepsTheUsersCommandsButNotItsOwn)
{
    GuiWorld world;
    auto *history = world.Find<CommandHistory>("CommandHistory");
    SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
    EXPECT_TRUE(history->IsRecording());
    history->LogCommand("user", "CurrentDoc", "insert_text", "a", 0);
    // The last argument is 1 here and 0 for the command above; only the one logged with 0 reaches
    // the macro.
    history->LogCommand("CurrentDoc", "CurrentDoc", "Nested", nullptr, 1);
    SendCommandAndFree("test", "CommandHistory", "PlayMacro", nullptr); // ignored while recording
    SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
    EXPECT_EQ(history->DescribeMacro(), std::vector<std::string>{"user|CurrentDoc|insert_text|a"});

    // A new recording starts empty even if nothing is recorded.
    SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
    SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
    EXPECT_TRUE(history->DescribeMacro().empty());
}

TEST(CommandHistory, ScrollingTakesWholeNumbersAndStopsAtTheTop)
{
    GuiWorld world;
    auto *history = world.Find<CommandHistory>("CommandHistory");
    SendCommandAndFree("test", "GuiManager", "Show", "CommandHistory");
    // The cast gives the list a single element type, which a bare nullptr beside string literals
    // would prevent. "5px" checks that a leading number is not enough.
    for (char const *bad : {static_cast<char const *>(nullptr), "", "ten", "5px"}) {
        ClearStatusMessage();
        EXPECT_TRUE(SendCommand("test", "CommandHistory", "VScroll", bad).IsNothing());
        EXPECT_TRUE(GetStatusMessage().isError) << (bad ? bad : "(none)");
    }
    float const top = history->GetTargetScroll();
    SendCommandAndFree("test", "CommandHistory", "VScroll", "-30");
    // VScroll adds to the target without limiting it, so this must be checked before the next
    // frame, which brings a target above the top back to 0.
    EXPECT_EQ(history->GetTargetScroll(), top - 30.0f);
    world.Frame();
    EXPECT_EQ(history->GetTargetScroll(), 0.0f);
}

// A frame as the program runs it: input and update, then drawing (which places the bar).
void FrameAndRender(GuiWorld &world)
{
    world.Frame();
    world.Render();
}

TEST(CommandHistory, ItsScrollBarDragsTheListWhichGlidesAfterIt)
{
    GuiWorld world;
    auto *history = world.Find<CommandHistory>("CommandHistory");
    SendCommandAndFree("test", "GuiManager", "Show", "CommandHistory");
    for (int i = 0; i < 300; ++i)
        history->LogCommand("test", "Nobody", "Go", nullptr, 0);
    // A jump far beyond the top, followed by frames to settle, gives the drag a known start at 0.
    SendCommandAndFree("test", "CommandHistory", "VScroll", "-100000");
    for (int i = 0; i < 30; ++i)
        FrameAndRender(world);
    ASSERT_EQ(history->GetDisplayedScroll(), 0.0f);

    VScrollBar const &bar = history->ScrollBar();
    ASSERT_GT(bar.Height(), 40) << "the bar runs down the list's right edge";
    EXPECT_EQ(bar.Left() + bar.Width(), history->Left() + history->Width());
    ScrollGeometry::Thumb const thumb = bar.GetThumb();
    ASSERT_TRUE(thumb.Exists());
    int const x = bar.Left() + bar.Width() / 2;
    // The press lands 2 pixels inside the thumb, so it takes hold of the thumb and not the track.
    world.MoveMouse(x, thumb.start + 2);
    world.PressLeft();
    world.Render();
    for (int y = thumb.start + 4; y <= thumb.start + 20; y += 4) {
        world.MoveMouse(x, y);
        world.Render();
    }
    world.ReleaseLeft();
    float const target = history->GetTargetScroll();
    EXPECT_GT(target, 100.0f) << "20 pixels of thumb are many lines of a long list";
    // This is compared before more frames run, since those let the displayed position catch up
    // with the target.
    EXPECT_LT(history->GetDisplayedScroll(), target) << "the list glides rather than jumps";
    for (int i = 0; i < 120; ++i)
        FrameAndRender(world);
    EXPECT_EQ(history->GetDisplayedScroll(), target) << "and arrives";

    // The wheel goes to the focused widget, so focus is set first; -1 is a step down.
    world.Gui().SetFocus(history);
    world.Input().OnWheel(-1);
    FrameAndRender(world);
    EXPECT_GT(history->GetTargetScroll(), target) << "the wheel scrolls the focused list down";
}

TEST(GuiManager, ShowWithoutANameAnswersWithAnError)
{
    GuiWorld world;
    for (char const *argument : {static_cast<char const *>(nullptr), ""}) {
        // Clearing first keeps the message of the null pass from satisfying the check for the
        // empty name.
        ClearStatusMessage();
        EXPECT_TRUE(SendCommand("test", "GuiManager", "Show", argument).IsNothing());
        EXPECT_EQ(GetStatusMessage().text, "Show needs the name of a widget");
    }
}

} // namespace
