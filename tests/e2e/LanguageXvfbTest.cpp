// The current document's language in the real window: the status bar names it, a click on
// the name opens the menu of languages, and View > Language reaches the same menu.
#include "foundation/TextRenderer.h"
#include "gui/StatusBar.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

constexpr char const kLanguage[] = "editor.send_command('CurrentDoc', 'GetLanguage')";
constexpr int kBorder = 4; // the window's border around the main container

TEST(LanguageOnXvfb, TheStatusBarsLanguageAndViewLanguageChangeTheDocumentsLanguage)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const file = session.Work().Write("scan.py", "def scan_once(text):\n    return text\n");
    session.InstallProbe();
    auto editor = session.StartEditor({file});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_TRUE(session.WaitForProbe(kLanguage, "Python")) << session.Diagnostics(*editor);

    // Where the bar draws the name: right-aligned items in the interface font, as the
    // program makes it, from the bar's right end.
    WindowGeometry const geometry = session.Geometry(window);
    std::unique_ptr<TextRenderer> const font = CreateTextRenderer("DejaVu Sans", 8, true);
    ASSERT_TRUE(font);
    DocumentStatus status;
    status.language = "Python";
    std::vector<PlacedStatusItem> const placed =
        PlaceDocumentStatusItems(status, font.get(), geometry.width - kBorder - 1);
    ASSERT_GT(placed.size(), kLanguageItem);
    int const x = geometry.left + (placed[kLanguageItem].left + placed[kLanguageItem].right) / 2;
    int const y = geometry.top + geometry.height - kBorder - font->GetCharHeight() / 2;
    session.Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    session.Xdotool({"click", "1"});
    // Once the click is taken (a probe answers after it), the open menu's hotkey "p"
    // chooses its first item, plain text.
    ASSERT_EQ(session.Probe(kLanguage), "Python") << session.Diagnostics(*editor);
    session.Keys({"p"});
    EXPECT_TRUE(session.WaitForProbe(kLanguage, "")) << "a click on the language and p\n" << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe("DocumentText()"), "def scan_once(text):\n    return text\n") << "nothing typed";

    // View > Language > YAML from the keyboard.
    session.Keys({"alt+v", "l", "y"});
    EXPECT_TRUE(session.WaitForProbe(kLanguage, "YAML")) << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace
