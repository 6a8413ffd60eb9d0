/*
 * Works out a dark or light preference and keeps a callback informed of it. The watcher's thread
 * asks the portal over its own bus connection and, when no reply comes, parses GTK's settings file
 * instead; either way the callback hears one first result. Only a portal that replied is then
 * listened to, its signals arriving through a private main context that the same thread iterates.
 * The destructor ends that loop with the atomic stopping flag and a wakeup, then joins.
 */
#include "platform/DesktopColourScheme.h"

#include "platform/DesktopPortal.h"

#include <gio/gio.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <thread>

namespace {

constexpr char const kSettingsInterface[] = "org.freedesktop.portal.Settings";
constexpr char const kAppearance[] = "org.freedesktop.appearance";
constexpr char const kColourSchemeKey[] = "color-scheme";
// Nothing looks at the stopping flag during the blocking read, so destroying a watcher just after
// its creation can wait this long.
constexpr int kReadTimeoutMs = 3000;

// The portal's number: 1 prefers dark, 2 prefers light, 0 (or anything else) no preference.
ColourScheme FromPortalValue(GVariant *value)
{
    // Older portals wrap the value in one more variant.
    while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        // The inner value has its own reference, so the wrapper can go first. The function uses up
        // the reference it was given: callers must not unref the value afterwards.
        GVariant *inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    ColourScheme scheme = ColourScheme::Unknown;
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        guint32 const number = g_variant_get_uint32(value);
        scheme = number == 1 ? ColourScheme::Dark : number == 2 ? ColourScheme::Light : ColourScheme::Unknown;
    }
    if (value)
        g_variant_unref(value);
    return scheme;
}

// portalAnswered tells a portal without a preference from one that failed: a reply of 0 gives
// Unknown with portalAnswered true, and Run then leaves GTK's file alone.
ColourScheme ReadFromPortal(GDBusConnection *bus, bool &portalAnswered)
{
    GVariant *reply = g_dbus_connection_call_sync(bus, kPortalBusName, kPortalObjectPath, kSettingsInterface, "Read",
                                                  g_variant_new("(ss)", kAppearance, kColourSchemeKey),
                                                  G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kReadTimeoutMs,
                                                  nullptr, nullptr);
    portalAnswered = reply != nullptr;
    if (!reply)
        return ColourScheme::Unknown;
    GVariant *value = nullptr;
    // The "v" format hands out a reference of its own, so the value outlives the reply.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return FromPortalValue(value);
}

ColourScheme ReadFromGtk()
{
    std::string folder;
    // A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME: with HOME=/home/me the
    // file is /home/me/.config/gtk-3.0/settings.ini.
    if (char const *config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        folder = config;
    else if (char const *home = std::getenv("HOME"); home && *home == '/')
        folder = std::string(home) + "/.config";
    else
        return ColourScheme::Unknown;
    std::ifstream file(folder + "/gtk-3.0/settings.ini");
    std::stringstream text;
    // A file that can't be opened adds nothing, and the empty text parses to Unknown.
    text << file.rdbuf();
    return ColourSchemeFromGtkSettings(text.str());
}

void OnSettingChanged(GDBusConnection *, gchar const *, gchar const *, gchar const *, gchar const *,
                      GVariant *parameters, gpointer data)
{
    gchar const *nameSpace = nullptr;
    gchar const *key = nullptr;
    GVariant *value = nullptr;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)")))
        return;
    // "&s" borrows the strings from parameters, but "v" is a new reference to release on both
    // branches below: FromPortalValue does it on the first.
    g_variant_get(parameters, "(&s&sv)", &nameSpace, &key, &value);
    if (std::string(nameSpace) == kAppearance && std::string(key) == kColourSchemeKey)
        (*static_cast<std::function<void(ColourScheme)> *>(data))(FromPortalValue(value));
    else
        g_variant_unref(value);
}

std::string Trimmed(std::string text)
{
    // Stripping "\r" lets files with CRLF line ends match too.
    size_t const first = text.find_first_not_of(" \t\r");
    size_t const last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

char const *ColourSchemeWord(ColourScheme scheme)
{
    switch (scheme) {
    case ColourScheme::Dark:
        return "dark";
    case ColourScheme::Light:
        return "light";
    case ColourScheme::Unknown:
        break;
    }
    return "unknown";
}

ColourScheme ColourSchemeFromWord(std::string const &word)
{
    if (strcasecmp(word.c_str(), "dark") == 0)
        return ColourScheme::Dark;
    if (strcasecmp(word.c_str(), "light") == 0)
        return ColourScheme::Light;
    return ColourScheme::Unknown;
}

ColourScheme ColourSchemeFromGtkSettings(std::string const &iniText)
{
    std::istringstream lines(iniText);
    std::string line;
    bool inSettings = false;
    std::string preferDark;
    std::string themeName;
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (!line.empty() && line[0] == '[') {
            // Any other section header switches reading off again, so the same key elsewhere is
            // ignored.
            inSettings = line == "[Settings]";
            continue;
        }
        // The first "=" splits the line, so a value may contain more of them. When a key is
        // repeated, its last line wins.
        size_t const equals = line.find('=');
        if (!inSettings || equals == std::string::npos)
            continue;
        std::string const key = Trimmed(line.substr(0, equals));
        std::string const value = Trimmed(line.substr(equals + 1));
        if (key == "gtk-application-prefer-dark-theme")
            preferDark = value;
        else if (key == "gtk-theme-name")
            themeName = value;
    }
    // Only a true value decides here. With "0" or "false" the theme's name is still asked and can
    // yield Dark.
    if (preferDark == "1" || strcasecmp(preferDark.c_str(), "true") == 0)
        return ColourScheme::Dark;
    std::string const darkEnd = "-dark";
    // The size test keeps the pointer inside the string. "Adwaita-dark" has 12 characters, so the
    // comparison starts at 12 - 5 = 7, at "-dark".
    if (themeName.size() > darkEnd.size() &&
        strcasecmp(themeName.c_str() + themeName.size() - darkEnd.size(), darkEnd.c_str()) == 0)
        return ColourScheme::Dark;
    return themeName.empty() ? ColourScheme::Unknown : ColourScheme::Light;
}

struct ColourSchemeWatcher::State {
    std::function<void(ColourScheme)> onScheme;
    std::atomic<bool> stopping{false};
    GMainContext *context = nullptr;
    std::thread thread;

    void Run()
    {
        std::string error;
        GDBusConnection *bus = ConnectToSessionBus(error);
        bool portalAnswered = false;
        ColourScheme const first = bus ? ReadFromPortal(bus, portalAnswered) : ColourScheme::Unknown;
        onScheme(portalAnswered ? first : ReadFromGtk());
        if (!bus || !portalAnswered) {
            if (bus)
                g_object_unref(bus);
            return; // nothing that could announce a change
        }
        // Must come before subscribing: GDBus delivers a subscription's signals to the context
        // that was the thread's default at that moment.
        g_main_context_push_thread_default(context);
        guint const subscription = g_dbus_connection_signal_subscribe(
            bus, nullptr, kSettingsInterface, "SettingChanged", kPortalObjectPath, kAppearance,
            G_DBUS_SIGNAL_FLAGS_NONE, OnSettingChanged, &onScheme, nullptr);
        // Each iteration sleeps until a signal or a wakeup. A wakeup sent just before it sleeps is
        // not lost: the next iteration returns at once.
        while (!stopping)
            g_main_context_iteration(context, TRUE);
        g_dbus_connection_signal_unsubscribe(bus, subscription);
        g_main_context_pop_thread_default(context);
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
};

ColourSchemeWatcher::ColourSchemeWatcher(std::function<void(ColourScheme)> onScheme)
    : m_state(std::make_unique<State>())
{
    m_state->onScheme = std::move(onScheme);
    m_state->context = g_main_context_new();
    State *state = m_state.get();
    // Started last, when the callback and context are in place. The bare pointer stays valid
    // because the destructor joins before State is freed.
    m_state->thread = std::thread([state] { state->Run(); });
}

ColourSchemeWatcher::~ColourSchemeWatcher()
{
    // The flag goes first, so the woken loop sees it. The context is released only after the join,
    // as the thread uses it until then. A callback must not destroy its own watcher: the thread
    // would be joining itself.
    m_state->stopping = true;
    g_main_context_wakeup(m_state->context);
    m_state->thread.join();
    g_main_context_unref(m_state->context);
}
