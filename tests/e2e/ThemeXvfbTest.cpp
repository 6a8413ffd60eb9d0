// The colour theme in the real window: on "auto" it follows the desktop's colour scheme,
// also when the desktop changes it while the editor runs (a stand-in portal on a session
// bus of the test's own), and View > Theme picks one that stays.
#include "tests/support/TestDBusSession.h"
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

namespace {

using ThemeOnXvfb = XvfbTest;

TEST_F(ThemeOnXvfb, AutoFollowsTheDesktopsSchemeAndTheMenuPicksOne)
{
    std::string reason;
    TestDBusSession bus;
    ASSERT_TRUE(bus.Start(reason)) << reason;
    ASSERT_TRUE(bus.StartPortal({{"PORTAL_COLOR_SCHEME", "1"}}, reason)) << reason;
    auto [editor, window] = m_session.StartFocusedEditor({}, {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
    ASSERT_NE(window, 0u) << m_session.Diagnostics(*editor);
    WindowGeometry const geometry = m_session.Geometry(window);

    // The middle of the window is the document's background.
    auto backgroundBecomes = [&](unsigned colour) {
        return XvfbSession::WaitFor(
            [&] {
                Screenshot shot;
                return m_session.TakeScreenshot("theme", shot) &&
                       shot.PixelAt(geometry.left + geometry.width / 2, geometry.top + geometry.height / 3) == colour;
            },
            15.0);
    };
    unsigned const dark = 0x323232;  // 50,50,50
    unsigned const light = 0xFDFDFA; // 253,253,250
    ASSERT_TRUE(backgroundBecomes(dark)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(m_session.Probe("editor.send_command('Themes', 'GetTheme')"), "dark");

    ASSERT_TRUE(bus.SetPortalColourScheme(2));
    EXPECT_TRUE(backgroundBecomes(light)) << "the desktop turned light; " << m_session.Diagnostics(*editor);

    // View > Theme > Dark: chosen by the user, it stays while the desktop is light.
    m_session.Keys({"alt+v", "t", "d"});
    EXPECT_TRUE(backgroundBecomes(dark)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(m_session.Probe("editor.send_command('Themes', 'GetTheme')"), "dark");

    ProcessResult result;
    ASSERT_TRUE(m_session.Quit(*editor, result)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_NE(ReadFileBytes(m_session.Config().File("CodePlinket/local_settings.txt")).find("Theme = dark\n"),
              std::string::npos);
}

} // namespace
