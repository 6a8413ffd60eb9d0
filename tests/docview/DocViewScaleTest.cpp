// The interface's scale on a document view: at 2 the marks' column, the scroll bar and the
// gutter's marks are twice their size at 1, the marks drawn in code in the bitmaps' shapes.
#include "tests/docview/DocViewTestSupport.h"

#include "tests/docview/GutterMarksServices.h"

#include "foundation/Service.h"
#include "gui/GuiColours.h"
#include "gui/WidgetDrawing.h"
#include "gui/SettingsView.h"
#include "settings/PrefsManager.h"

#include <string>

namespace {

void SetScale(char const *scale)
{
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    ASSERT_TRUE(prefs.GetString("UiScale")->FromText(scale));
    ApplySettingChange("UiScale");
}

// Back to scale 1 and the line numbers on, for the tests that follow.
struct ScaleOne {
    ~ScaleOne()
    {
        SetScale("1");
        EXPECT_TRUE(Service<PrefsManager>::Get()->SetInt("ShowLineNumbers", 1));
    }
};

struct Box {
    int width = 0, height = 0, pixels = 0;
};

// What differs from the gutter's fill in the marks' column beside the line.
Box MarkInk(ViewWorld &view, int line)
{
    DocView &v = view.View();
    int const bottom = v.LineTop(line + 1);
    Colour const fill = view.PixelAt(v.Left() + 1, bottom - 1);
    int left = 1 << 30, right = -1, top = 1 << 30, lowest = -1;
    Box box;
    for (int y = v.LineTop(line); y < bottom; ++y)
        for (int x = v.Left() + 1; x < v.Left() + DocView::kMarksWidth - 1; ++x)
            if (view.PixelAt(x, y) != fill) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), lowest = std::max(lowest, y);
                ++box.pixels;
            }
    if (right >= 0)
        box.width = right - left + 1, box.height = lowest - top + 1;
    return box;
}

// The length of the run of the colour along row y from x to the right.
int RunOf(ViewWorld &view, int x, int y, Colour colour)
{
    int length = 0;
    while (view.PixelAt(x + length, y) == colour)
        ++length;
    return length;
}

TEST(DocViewScale, TheGutterMarksAreTwiceAsLargeAtTwiceTheScale)
{
    GutterMarksServices services;
    ASSERT_TRUE(services.Ready()) << services.Error();
    ProgramRun &paused = services.Run();
    paused.attached = true;
    paused.line = 3;
    ViewWorld view;
    ScaleOne restore;
    ASSERT_TRUE(Service<PrefsManager>::Get()->SetInt("ShowLineNumbers", 0));
    ASSERT_TRUE(view.Open(services.Dir().Write("marked.c", "a\nb\nc\nd\n")));
    services.Bookmarks().Toggle(view.Doc().GetFullPath(), 1);
    services.Breakpoints().Toggle(view.Doc().GetFullPath(), 2);
    paused.file = view.Doc().GetFullPath();

    struct Mark {
        char const *name;
        int line;
        int width, height; // of the bitmap
    } const marks[] = {{"bookmark", 1, 12, 13}, {"breakpoint", 2, 11, 11}, {"program counter", 3, 11, 11}};
    Box atOne[3], atTwo[3];
    for (auto [scale, boxes] : {std::pair{"1", atOne}, std::pair{"2", atTwo}}) {
        SetScale(scale);
        view.Frame();
        view.Render();
        for (int i = 0; i < 3; ++i)
            boxes[i] = MarkInk(view, marks[i].line);
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(marks[i].name);
        EXPECT_EQ(atOne[i].width, marks[i].width);
        EXPECT_EQ(atOne[i].height, marks[i].height);
        EXPECT_EQ(atTwo[i].width, 2 * marks[i].width);
        EXPECT_EQ(atTwo[i].height, 2 * marks[i].height);
        // The bitmap's shape: four pixels for each of its pixels, give or take the edges.
        EXPECT_NEAR(atTwo[i].pixels, 4 * atOne[i].pixels, 0.08 * 4 * atOne[i].pixels);
    }
}

TEST(DocViewScale, TheMarksColumnAndTheScrollBarAreTwiceAsWideAtTwiceTheScale)
{
    ViewWorld view;
    ScaleOne restore;
    ASSERT_TRUE(Service<PrefsManager>::Get()->SetInt("ShowLineNumbers", 0));
    view.SetText("a\nb\n");
    struct Widths {
        int marks, scrollBar;
    };
    auto measure = [&](char const *scale) {
        SetScale(scale);
        view.Frame();
        view.Render();
        DocView &v = view.View();
        int const row = v.LineTop(1) + 2;
        Colour const gutter = view.PixelAt(v.Left() + 1, row);
        // The scroll bar from its left side, the first pixel off the text's background,
        // to its right side, the next one of the same colour.
        int const middle = v.Top() + v.Height() / 2;
        int const textX = v.ColumnX(4);
        int const left = textX + RunOf(view, textX, middle, view.PixelAt(textX, middle));
        int right = left + 1;
        while (right < v.Left() + v.Width() && view.PixelAt(right, middle) != view.PixelAt(left, middle))
            ++right;
        return Widths{RunOf(view, v.Left() + 1, row, gutter) + 1, right - left + 1};
    };
    Widths const one = measure("1");
    Widths const two = measure("2");
    EXPECT_EQ(one.marks, 15 + 14 + 4); // the marks, the fold markers and the change bar, without numbers
    EXPECT_EQ(one.scrollBar, 15);
    EXPECT_EQ(two.marks, 2 * one.marks);
    EXPECT_EQ(two.scrollBar, 2 * one.scrollBar);
}

} // namespace
