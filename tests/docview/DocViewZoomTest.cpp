// The documents' zoom: a point a step between 6 and 72, back to the main font's size, by
// command and by Ctrl with the wheel; the views draw at the new size while the interface
// font and "MainFontSize" stay as they were.
#include "tests/docview/DocViewTestSupport.h"

#include "commands/CommandSender.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiColours.h"
#include "gui/SettingsView.h"
#include "gui/WidgetDrawing.h"
#include "settings/PrefsManager.h"

#include <memory>
#include <string>
#include <utility>

namespace {

// The rows of the first cell of line 0 that hold ink of the text colour: the glyph's height.
int GlyphHeight(ViewWorld &view)
{
    DocView &v = view.View();
    Colour const text = CurrentGuiColours().textNormal;
    int top = -1, bottom = -1;
    for (int y = v.LineTop(0); y < v.LineTop(1); ++y)
        for (int x = v.ColumnX(0) + 3; x < v.ColumnX(1) + 3; ++x)
            if (view.PixelAt(x, y) == text) {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// Two lines of an "H" drawn without anti-aliasing, so that a glyph's ink has one colour; the
// cursor on the second line, away from the measured glyph.
PrefsManager &ShowTwoAliasedLines(ViewWorld &view)
{
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    EXPECT_TRUE(prefs.SetInt("FontAntiAliasing", 0));
    ApplySettingChange("FontAntiAliasing");
    view.SetText("H\nH");
    view.Doc().SetCursor(0, 1, false);
    return prefs;
}

TEST(DocViewZoom, StepsOfAPointWithinTheLimitsAndBackToTheMainFontSize)
{
    ViewWorld view;
    PrefsManager &prefs = ShowTwoAliasedLines(view);
    int const mainSize = prefs.GetInt("MainFontSize");
    int const interfaceHeight = GetMainFont()->GetCharHeight();
    auto frame = [&] {
        view.Frame();
        view.Render();
    };
    frame();
    int const mainGlyph = GlyphHeight(view);
    ASSERT_GT(mainGlyph, 4);

    struct Step {
        char const *command;
        int startZoom; // DocumentZoom before the command (-1: as the last step left it)
        int zoom;      // and after it
    } const steps[] = {
        {"ZoomIn", 0, mainSize + 1},   {"ZoomIn", -1, mainSize + 2}, {"ZoomOut", -1, mainSize + 1},
        {"ZoomIn", 72, 72},            {"ZoomOut", 6, 6},            {"ZoomOut", 7, 6},
        {"ZoomReset", 30, 0},          {"ZoomOut", 0, mainSize - 1},
    };
    for (Step const &step : steps) {
        SCOPED_TRACE(std::string(step.command) + " from " + std::to_string(step.startZoom));
        if (step.startZoom >= 0) {
            ASSERT_TRUE(prefs.SetInt("DocumentZoom", step.startZoom));
            ApplySettingChange("DocumentZoom");
        }
        SendCommandAndFree("test", "GuiManager", step.command, "");
        frame();
        EXPECT_EQ(prefs.GetInt("DocumentZoom"), step.zoom);
        EXPECT_EQ(prefs.GetInt("MainFontSize"), mainSize);
        EXPECT_EQ(GetMainFont()->GetCharHeight(), interfaceHeight); // the interface keeps its size
        int const points = step.zoom == 0 ? mainSize : step.zoom;
        std::unique_ptr<TextRenderer> expected =
            CreateTextRenderer(prefs.GetStringValue("MainFontName"), points, false);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(view.View().LineHeight(), expected->GetCharHeight());
        EXPECT_EQ(view.View().CharWidth(), TextWidth(expected.get(), "1"));
    }
    // The glyph itself: at 20 points about twice as tall as at 10.
    ASSERT_TRUE(prefs.SetInt("DocumentZoom", 2 * mainSize));
    ApplySettingChange("DocumentZoom");
    frame();
    EXPECT_NEAR(GlyphHeight(view), 2 * mainGlyph, 2);
    SendCommandAndFree("test", "GuiManager", "ZoomReset", "");
    frame();
    EXPECT_EQ(GlyphHeight(view), mainGlyph);
    ASSERT_TRUE(prefs.SetInt("FontAntiAliasing", 1));
    ApplySettingChange("FontAntiAliasing");
}

// Ctrl with the wheel over the focused view zooms it and leaves the scroll alone; the
// wheel alone scrolls.
TEST(DocViewZoom, CtrlAndTheWheelZoomInsteadOfScrolling)
{
    ViewWorld view;
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line\n";
    view.SetText(text);
    int const mainSize = prefs.GetInt("MainFontSize");
    view.World().MoveMouse(view.View().Left() + 200, view.View().Top() + 100);
    view.Frame();
    view.World().Input().OnKeyDown(InputManager::kKeyCtrl);
    view.World().Input().OnWheel(1.0);
    view.Settle();
    EXPECT_EQ(prefs.GetInt("DocumentZoom"), mainSize + 1);
    EXPECT_EQ(view.View().Scroll().m_targetY, 0.0);
    view.World().Input().OnWheel(-1.0);
    view.Frame();
    view.World().Input().OnWheel(-1.0);
    view.Settle();
    EXPECT_EQ(prefs.GetInt("DocumentZoom"), mainSize - 1);
    view.World().Input().OnKeyUp(InputManager::kKeyCtrl);
    view.World().Input().OnWheel(-1.0);
    view.Settle();
    EXPECT_EQ(prefs.GetInt("DocumentZoom"), mainSize - 1);
    EXPECT_GT(view.View().Scroll().m_targetY, 0.0);
    SendCommandAndFree("test", "GuiManager", "ZoomReset", "");
}

} // namespace

namespace {

// At twice the scale (as Xft.dpi 192 gives) the documents' glyphs are twice as tall, every
// font is made at twice its size, and the zoom's sizes are scaled alike.
TEST(InterfaceScale, AtTwiceTheScaleTheTextIsTwiceAsTall)
{
    ViewWorld view;
    PrefsManager &prefs = ShowTwoAliasedLines(view);
    auto measure = [&](char const *scale) {
        EXPECT_TRUE(prefs.GetString("UiScale")->FromText(scale));
        ApplySettingChange("UiScale");
        view.Frame();
        view.Render();
        return std::pair{GlyphHeight(view), view.View().LineHeight()};
    };
    auto const [glyph1, line1] = measure("1");
    int const interface1 = GetPropFont()->GetCharHeight();
    auto const [glyph2, line2] = measure("2");
    int const interface2 = GetPropFont()->GetCharHeight();
    EXPECT_NEAR(glyph2, 2 * glyph1, 2);
    EXPECT_NEAR(line2, 2 * line1, 2);
    EXPECT_GT(interface2, interface1);
    // Each font made at twice its size in points.
    std::unique_ptr<TextRenderer> const prop =
        CreateTextRenderer(prefs.GetStringValue("PropFontName"), 2 * prefs.GetInt("PropFontSize"), false);
    std::unique_ptr<TextRenderer> const main =
        CreateTextRenderer(prefs.GetStringValue("MainFontName"), 2 * prefs.GetInt("MainFontSize"), false);
    EXPECT_EQ(interface2, prop->GetCharHeight());
    EXPECT_EQ(line2, main->GetCharHeight());
    // A zoomed document at the scale: 20 points drawn as 40.
    ASSERT_TRUE(prefs.SetInt("DocumentZoom", 20));
    ApplySettingChange("DocumentZoom");
    view.Frame();
    std::unique_ptr<TextRenderer> forty = CreateTextRenderer(prefs.GetStringValue("MainFontName"), 40, false);
    EXPECT_EQ(view.View().LineHeight(), forty->GetCharHeight());
    ASSERT_TRUE(prefs.SetInt("DocumentZoom", 0));
    measure("1"); // the other tests run at 1
    ASSERT_TRUE(prefs.SetInt("FontAntiAliasing", 1));
    ApplySettingChange("FontAntiAliasing");
}

} // namespace
