// Whether the desktop prefers dark or light windows: the portal's
// org.freedesktop.appearance color-scheme (over the session bus), else GTK's
// gtk-application-prefer-dark-theme in gtk-3.0/settings.ini. A watcher thread tells when
// the portal's value changes while the editor runs.
#pragma once

#include <functional>
#include <memory>
#include <string>

enum class ColourScheme { Unknown, Dark, Light };

// "dark", "light" or "unknown", and back ("unknown" for any other word).
char const *ColourSchemeWord(ColourScheme scheme);
ColourScheme ColourSchemeFromWord(std::string const &word);

// GTK's preference from the text of a settings.ini: Dark when
// gtk-application-prefer-dark-theme is true or the theme's name ends in "-dark", Light when
// a theme is named without it, else Unknown.
ColourScheme ColourSchemeFromGtkSettings(std::string const &iniText);

// Watches on a thread of its own: tells the first answer (portal, else GTK) once, then
// every change the portal announces. The callback runs on the watcher's thread: it may
// only post commands. Destroying the watcher stops and joins the thread.
class ColourSchemeWatcher {
public:
    explicit ColourSchemeWatcher(std::function<void(ColourScheme)> onScheme);
    ~ColourSchemeWatcher();
    ColourSchemeWatcher(ColourSchemeWatcher const &) = delete;
    ColourSchemeWatcher &operator=(ColourSchemeWatcher const &) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
