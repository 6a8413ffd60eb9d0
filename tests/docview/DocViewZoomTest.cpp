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

#include <string>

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

TEST(DocViewZoom, StepsOfAPointWithinTheLimitsAndBackToTheMainFontSize)
{
    ViewWorld view;
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    ASSERT_TRUE(prefs.SetInt("FontAntiAliasing", 0));
    ApplySettingChange("FontAntiAliasing");
    view.SetText("H\nH");
    view.Doc().SetCursor(0, 1, false); // the cursor away from the measured glyph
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
