// The status bar: messages and errors posted by the program and by commands, when they
// go, and the current document's figures.
#include "gui/StatusBar.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/Bitmap.h"
#include "gui/CommandHistory.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Posts messages by direct calls or by commands to "StatusBar", renders the world and reads pixels
// of the back buffer to see which colour the bar took. The message is kept outside the bar and
// read with GetStatusMessage, so tests clear it or post over it before they look. A pixel reading
// needs a Render first. The age limits and the document's figures are checked mostly through plain
// functions that draw nothing.
Colour PixelAt(GuiWorld &world, int x, int y)
{
    return Colour::FromPixel(world.BackBuffer().GetPixelClipped(x, y));
}

TEST(StatusBar, MessagesAndErrorsShowOnTheBar)
{
    GuiWorld world;
    Widget *bar = world.Find("StatusBar");
    ASSERT_NE(dynamic_cast<StatusBar *>(bar), nullptr);
    // One point near the left end is enough, as the bar's fill differs by state: red for an error,
    // frameEdge for a message and frame when there is none.
    int const x = bar->Left() + 2;
    int const y = bar->Top() + bar->Height() / 2;

    // Here the first text is a format, and the stored message is the finished text with the name
    // filled in.
    ShowError("Can't open '%s'", "x.txt");
    world.Render();
    EXPECT_EQ(PixelAt(world, x, y), Colour(200, 0, 0));
    EXPECT_EQ(GetStatusMessage().text, "Can't open 'x.txt'");

    // As a command the text is shown as it is, not as a format.
    CommandValue shown = SendCommand("test", "StatusBar", "ShowMessage", "%d files");
    EXPECT_TRUE(shown.IsNothing());
    world.Render();
    EXPECT_EQ(GetStatusMessage().text, "%d files");
    // The error posted before must not leave its mark: a new message replaces the flag along with
    // the text.
    EXPECT_FALSE(GetStatusMessage().isError);
    EXPECT_EQ(PixelAt(world, x, y), world.Gui().Colours().frameEdge);

    ClearStatusMessage();
    world.Render();
    EXPECT_EQ(PixelAt(world, x, y), world.Gui().Colours().frame);
}

TEST(StatusBar, CommandsWithoutTextAnswerWithAnError)
{
    GuiWorld world;
    for (char const *command : {"ShowMessage", "ShowError"}) {
        // The cast gives both entries the same type; a bare nullptr beside a string literal would
        // not compile in this list.
        for (char const *argument : {static_cast<char const *>(nullptr), ""}) {
            // Without this, the error left by one round could satisfy the checks of the next.
            ClearStatusMessage();
            CommandValue result = SendCommand("test", "StatusBar", command, argument);
            // The failure is told on the bar and not in the answer, which is Nothing as on
            // success. None, checked at the end, is the answer to a command the bar doesn't know.
            EXPECT_TRUE(result.IsNothing());
            EXPECT_TRUE(GetStatusMessage().isError);
            EXPECT_EQ(GetStatusMessage().text, std::string(command) + " needs the text to show");
        }
    }
    EXPECT_TRUE(SendCommand("test", "StatusBar", "Other", "x").IsNone());
}

TEST(StatusBar, AMessageGoesOnInputAfterASecondOrAfterTenSeconds)
{
    // Age is in seconds. At 0.5 even a release leaves the message up, at 1.5 it takes a release to
    // end it, and at 10.1 it ends without one. The exact limits are not tried.
    struct Case {
        double age;
        bool released;
        bool over;
    } const cases[] = {
        {0.5, true, false}, {1.5, false, false}, {1.5, true, true}, {9.9, false, false}, {10.1, false, true},
    };
    for (Case const &c : cases)
        EXPECT_EQ(IsStatusMessageOver(c.age, c.released), c.over) << c.age << " " << c.released;

    // A fresh message stays through a key release.
    GuiWorld world;
    ShowMessage("saved");
    world.Input().OnKeyDown('A');
    // A frame between press and release lets the program see them one after the other. No Wait is
    // called, so the message is still fresh.
    world.Frame();
    world.Input().OnKeyUp('A');
    world.Frame();
    EXPECT_EQ(GetStatusMessage().text, "saved");
}

TEST(StatusBar, DocumentFiguresFromTheCursorToTheSelection)
{
    DocumentStatus status;
    // Line and column count from 0 but are shown from 1, so 9 and 3 become "Ln 10, Col 4".
    status.cursorLine = 9;
    status.visualColumn = 3;
    status.lineCount = 1234567;
    EXPECT_EQ(DocumentStatusItems(status), (std::vector<std::string>{"Ln 10, Col 4", "Plain text", "Lines: 1,234,567"}));

    status.hasFile = true;
    status.modified = "12/03/2024 10:15";
    status.fileSize = 1000;
    status.readOnly = true;
    status.lineEnding = "DOS";
    status.hasSelection = true;
    status.selectionBytes = 12;
    status.selectionLines = 2;
    status.language = "Python";
    EXPECT_EQ(DocumentStatusItems(status),
              (std::vector<std::string>{"Ln 10, Col 4", "Python", "Modified: 12/03/2024 10:15", "Size: 1,000", "Read Only",
                                        "DOS", "Lines: 1,234,567", "Selection: Bytes 12, Lines 2"}));
    status.branch = "main"; // the file's repository: its branch comes last, leftmost
    EXPECT_EQ(DocumentStatusItems(status).back(), "Branch: main");
    // Several cursors: how many, before the primary selection's size.
    status.selectionCount = 1200;
    // Index 7 is where the selection's size stood before, so the count has pushed it one place on.
    EXPECT_EQ(DocumentStatusItems(status)[7], "1,200 selections");
    EXPECT_EQ(WithThousandsCommas(0), "0");
    EXPECT_EQ(WithThousandsCommas(999), "999");
    EXPECT_EQ(WithThousandsCommas(-1234), "-1,234");
}

TEST(StatusBar, RecordingAMacroShowsSteadilyUntilItStops)
{
    // A blinking sign could rest in its dark half: idle frames are not drawn.
    GuiWorld world;
    ClearStatusMessage(); // a message would cover the bar
    Widget *bar = world.Find("StatusBar");
    ASSERT_NE(bar, nullptr);
    // Renders, then counts the pixels in the error red within the bar's leftmost 200 columns.
    auto redPixels = [&] {
        world.Render();
        int red = 0;
        for (int y = bar->Top(); y < bar->Top() + bar->Height(); ++y)
            for (int x = bar->Left(); x < bar->Left() + 200; ++x)
                red += PixelAt(world, x, y) == Colour(200, 0, 0) ? 1 : 0;
        return red;
    };
    // With no red at the start, any counted later comes from the recording sign.
    EXPECT_EQ(redPixels(), 0);
    SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
    auto *history = world.Find<CommandHistory>("CommandHistory");
    ASSERT_NE(history, nullptr);
    // The same command starts and stops recording, so this makes sure that it started.
    ASSERT_TRUE(history->IsRecording());
    // Forty steps of 0.1 seconds cover about 4 seconds, and a sign that went dark at any of these
    // steps would fail the count.
    for (int frame = 0; frame < 40; ++frame) {
        world.Wait(0.1);
        world.Frame();
        ASSERT_GT(redPixels(), 20) << "frame " << frame;
    }
    SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
    world.Frame();
    EXPECT_EQ(redPixels(), 0);
}

} // namespace
