// The interface's scale on a document view: at 2 the marks' column, the scroll bar, the
// gutter's marks, the change bar and the minimap are twice their size at 1, the marks drawn
// in code in the bitmaps' shapes.
#include "tests/docview/DocViewTestSupport.h"

#include "tests/docview/GutterMarksServices.h"
#include "tests/support/TestGitRepository.h"

#include "document/GitChangeTracker.h"
#include "docview/Minimap.h"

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

// Back to scale 1, the line numbers on and the minimap off, for the tests that follow.
struct ScaleOne {
    ~ScaleOne()
    {
        SetScale("1");
        EXPECT_TRUE(Service<PrefsManager>::Get()->SetInt("ShowLineNumbers", 1));
        EXPECT_TRUE(Service<PrefsManager>::Get()->SetInt("ShowMinimap", 0));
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

// The box of the pixels that differ from the fill in the rectangle.
Box InkIn(ViewWorld &view, int left, int top, int width, int height, Colour fill)
{
    int right = -1, lowest = -1, first = 1 << 30, highest = 1 << 30;
    Box box;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (view.PixelAt(x, y) != fill) {
                first = std::min(first, x), right = std::max(right, x);
                highest = std::min(highest, y), lowest = std::max(lowest, y);
                ++box.pixels;
            }
    if (right >= 0)
        box.width = right - first + 1, box.height = lowest - highest + 1;
    return box;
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

TEST(DocViewScale, TheMinimapAndItsCharactersAreTwiceAsLargeAtTwiceTheScale)
{
    ViewWorld view(1600, 900); // room for the minimap at twice the scale
    ScaleOne restore;
    ASSERT_TRUE(Service<PrefsManager>::Get()->SetInt("ShowMinimap", 1));
    view.SetText("x\n\ny\n");
    struct Map {
        int width;
        Box x, y; // the ink of the first and the third line's character
    };
    auto measure = [&](char const *scale) {
        SetScale(scale);
        view.Frame();
        view.Render();
        DocView &v = view.View();
        int const left = v.MinimapLeft() + Minimap::kMargin;
        int const rowHeight = Minimap::kRowHeight;
        Colour const fill = view.PixelAt(left - 1, v.Top() + 1);
        return Map{v.MinimapWidth(), InkIn(view, left, v.Top(), 8, 2 * rowHeight, fill),
                   InkIn(view, left, v.Top() + 2 * rowHeight, 8, rowHeight, fill)};
    };
    Map const one = measure("1");
    Map const two = measure("2");
    EXPECT_EQ(one.width, 90);
    EXPECT_EQ(two.width, 2 * one.width);
    EXPECT_EQ(one.x.pixels, 1) << "a pixel for a character";
    EXPECT_EQ(two.x.width, 2);
    EXPECT_EQ(two.x.height, 2);
    EXPECT_EQ(two.y.pixels, 4) << "the third line two rows down, at its scale";
}

TEST(DocViewScale, TheChangeBarAndTheDeletedLinesWedgeAreTwiceAsLargeAtTwiceTheScale)
{
    TestGitRepository repository;
    ASSERT_TRUE(repository.IsReady()) << "git is needed";
    std::string text;
    for (int i = 1; i <= 20; ++i)
        text += "line " + std::to_string(i) + "\n";
    std::string const path = repository.Write("notes.txt", text);
    ASSERT_TRUE(repository.CommitAll());
    ViewWorld view;
    ScaleOne restore;
    ASSERT_TRUE(view.Open(path));
    Document &doc = view.Doc();
    doc.Insert(0, 2, 'X');                          // line 3 changed
    doc.DeleteChars(0, 10, doc.LineLength(10) + 1); // "line 11" goes
    struct Bar {
        int width, wedge;
    };
    auto measure = [&](char const *scale) {
        SetScale(scale);
        for (int i = 0; i < 4; ++i) {
            view.Frame();
            view.View().GetGitChanges().WaitForComparison();
        }
        view.Frame();
        view.Render();
        DocView &v = view.View();
        GuiColours const &colours = view.World().Gui().Colours();
        int const x = v.Left() + v.GetGutterWidth() - DocView::kChangeBarWidth;
        int height = 0;
        for (int y = v.LineTop(10) - v.LineHeight() / 2; y < v.LineTop(10) + v.LineHeight() / 2; ++y)
            height += view.PixelAt(x + 1, y) == colours.changeDeleted;
        return Bar{RunOf(view, x, v.LineTop(2) + v.LineHeight() / 2, colours.changeModified), height};
    };
    Bar const one = measure("1");
    Bar const two = measure("2");
    EXPECT_EQ(one.width, 3);
    EXPECT_EQ(one.wedge, 4);
    EXPECT_EQ(two.width, 2 * one.width);
    EXPECT_EQ(two.wedge, 2 * one.wedge);
}

} // namespace
