// What the desktop prefers, dark or light: the portal's colour scheme on a session bus of
// the test's own (a stand-in portal), changes it announces while the editor runs, and GTK's
// settings file when there is no portal.
#include "platform/DesktopColourScheme.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDBusSession.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

// What the watcher told, from its thread.
struct Told {
    // Guards the list, which the watcher's thread fills while the test reads it.
    std::mutex lock;
    std::vector<ColourScheme> schemes;

    std::function<void(ColourScheme)> Callback()
    {
        // The callback keeps a pointer to this object, which must therefore outlive the watcher.
        // The tests declare it first, so it is destroyed last.
        return [this](ColourScheme scheme) {
            std::lock_guard<std::mutex> hold(lock);
            schemes.push_back(scheme);
        };
    }
    std::vector<ColourScheme> Now()
    {
        // Hands out a copy made under the lock, so callers can compare it without holding the
        // lock.
        std::lock_guard<std::mutex> hold(lock);
        return schemes;
    }
    bool WaitFor(std::vector<ColourScheme> const &expected)
    {
        // Polls for up to 20 seconds until the whole list matches. A scheme told twice or out of
        // order never matches and ends in a timeout.
        return XvfbSession::WaitFor([&] { return Now() == expected; }, 20.0);
    }
};

TEST(DesktopColourScheme, ThePortalsSchemeAndItsChangesAreTold)
{
    TestDBusSession bus;
    std::string reason;
    ASSERT_TRUE(bus.Start(reason)) << reason;
    ASSERT_TRUE(bus.StartPortal({{"PORTAL_COLOR_SCHEME", "1"}}, reason)) << reason;
    Told told;
    ColourSchemeWatcher watcher(told.Callback());
    // Waiting here before the next change makes sure that the starting value was told by itself.
    // The portal's numbers come out as 1 for dark, 2 for light and 0 for no preference.
    ASSERT_TRUE(told.WaitFor({ColourScheme::Dark})) << told.Now().size();
    ASSERT_TRUE(bus.SetPortalColourScheme(2));
    ASSERT_TRUE(told.WaitFor({ColourScheme::Dark, ColourScheme::Light})) << told.Now().size();
    ASSERT_TRUE(bus.SetPortalColourScheme(0));
    EXPECT_TRUE(told.WaitFor({ColourScheme::Dark, ColourScheme::Light, ColourScheme::Unknown})) << told.Now().size();
}

TEST(DesktopColourScheme, WithoutThePortalGtksSettingsFileIsRead)
{
    TempDir config;
    config.Write("gtk-3.0/settings.ini", "[Settings]\ngtk-application-prefer-dark-theme=1\n");
    // Set before any watcher exists, so that the settings file read is the one written above and
    // not that of the user running the test.
    ScopedEnvironmentVariable configHome("XDG_CONFIG_HOME", config.Path());
    // A bus without the portal's settings, then no bus at all.
    TestDBusSession bus;
    std::string reason;
    ASSERT_TRUE(bus.Start(reason)) << reason;
    ASSERT_TRUE(bus.StartPortal({}, reason)) << reason;
    {
        // This scope ends the first watcher before the bus address changes below.
        Told told;
        ColourSchemeWatcher watcher(told.Callback());
        EXPECT_TRUE(told.WaitFor({ColourScheme::Dark}));
    }
    // The address names a socket that was never created, so connecting to it fails.
    ScopedEnvironmentVariable noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + config.File("no-bus"));
    Told told;
    ColourSchemeWatcher watcher(told.Callback());
    EXPECT_TRUE(told.WaitFor({ColourScheme::Dark}));
}

TEST(DesktopColourScheme, GtksSettingsSayDarkLightOrNothing)
{
    // Either the preference, as 1 or true, or a theme name ending in "-dark" makes it dark. Any
    // other named theme means light, and spaces around the equals sign don't matter.
    struct {
        char const *ini;
        ColourScheme scheme;
    } const cases[] = {
        {"[Settings]\ngtk-application-prefer-dark-theme=1\n", ColourScheme::Dark},
        {"[Settings]\ngtk-application-prefer-dark-theme = true\ngtk-theme-name=Adwaita\n", ColourScheme::Dark},
        {"[Settings]\ngtk-theme-name=Adwaita-dark\n", ColourScheme::Dark},
        {"[Settings]\ngtk-theme-name=Adwaita\n", ColourScheme::Light},
        {"[Settings]\ngtk-application-prefer-dark-theme=0\ngtk-theme-name = Breeze\n", ColourScheme::Light},
        // Only the [Settings] group counts.
        {"[Other]\ngtk-application-prefer-dark-theme=1\n", ColourScheme::Unknown},
        {"", ColourScheme::Unknown},
    };
    for (auto const &c : cases)
        EXPECT_EQ(ColourSchemeFromGtkSettings(c.ini), c.scheme) << c.ini;
}

} // namespace
