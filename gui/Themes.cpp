/*
 * Works out which colour theme is in use and recolours the window when the choice changes. The
 * active name is derived on each query from the "Theme" setting and the last reported desktop
 * scheme, so there is no cached theme to keep in step. The user's choice enters through SetTheme;
 * the desktop's arrives as a posted command that ends in SetDesktopScheme.
 */
#include "gui/Themes.h"

#include "commands/CommandSender.h"
#include "commands/PostedCommands.h"
#include "commands/StatusMessages.h"
#include "foundation/Diagnostics.h"
#include "foundation/Service.h"
#include "gui/GuiColours.h"
#include "gui/GuiManager.h"
#include "settings/PrefsManager.h"

#include <strings.h>

namespace {

constexpr char const kFallbackTheme[] = "dark"; // the editor's own look

std::string ThemeSetting()
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    char const *value = prefs ? prefs->GetStringValue("Theme") : nullptr;
    // A missing service, a null value and an empty one all count as "auto".
    return value && *value ? value : "auto";
}

bool IsAuto(std::string const &name)
{
    return strcasecmp(name.c_str(), "auto") == 0;
}

} // namespace

void RecolourWindow()
{
    if (GuiManager *gui = Service<GuiManager>::Get())
        gui->SetColours(LoadGuiColours());
}

void ReportThemeProblems(ThemeCatalogue const &catalogue)
{
    std::string text;
    for (std::string const &problem : catalogue.Problems())
        text += problem + "\n";
    ReleaseWarning(text.empty(), "Some lines of the colour themes were skipped:\n%s", text.c_str());
}

Themes::Themes(std::vector<std::string> const &folders) : CommandReceiver("Themes")
{
    // Loaded before registering, so that a command reaching this receiver finds the catalogue
    // filled.
    m_catalogue.Load(folders);
    RegisterCommandReceiver(this);
}

Themes::~Themes()
{
    // The watcher goes before the receiver that its commands are addressed to.
    m_watcher.reset();
    UnregisterCommandReceiver(this);
}

void Themes::StartFollowingDesktop()
{
    m_watcher = std::make_unique<ColourSchemeWatcher>([](ColourScheme scheme) {
        // Posted rather than applied in the callback, so m_desktop changes only when the command
        // is run. The scheme travels as a word, which the command's handler turns back into a
        // ColourScheme.
        PostCommand("Themes", "Themes", "DesktopColourScheme", ColourSchemeWord(scheme));
    });
}

std::string Themes::ActiveName() const
{
    std::string const setting = ThemeSetting();
    if (!IsAuto(setting))
        return setting;
    // Dark and Unknown both end in the fallback; only Light gives "light".
    return m_desktop == ColourScheme::Light ? "light" : kFallbackTheme;
}

Theme const *Themes::Active() const
{
    return m_catalogue.Find(ActiveName());
}

char const *Themes::ColourValue(char const *settingName) const
{
    Theme const *theme = Active();
    if (!theme)
        return nullptr;
    auto const found = theme->colours.find(settingName);
    // The text belongs to the theme in the catalogue, so the caller must not free it.
    return found == theme->colours.end() ? nullptr : found->second.c_str();
}

void Themes::SetDesktopScheme(ColourScheme scheme)
{
    // Names are compared, not schemes: with a fixed theme set, a change from dark to light is
    // stored but recolours nothing, and under "auto" neither does Unknown to Dark.
    std::string const before = ActiveName();
    m_desktop = scheme;
    if (ActiveName() != before)
        RecolourWindow();
}

bool Themes::SetTheme(char const *name)
{
    PrefsManager *prefs = Service<PrefsManager>::Get();
    // The null test has to come first, because IsAuto takes a std::string, which can't be built
    // from null. "auto" passes without a catalogue entry, and a refused name leaves the setting
    // untouched.
    if (!name || !prefs || (!IsAuto(name) && !m_catalogue.Find(name))) {
        ShowError("There is no theme \"%s\"", name ? name : "");
        return false;
    }
    // The setting must be written before the recolouring, since ActiveName reads the theme's name
    // from it.
    prefs->GetString("Theme")->FromText(name);
    RecolourWindow();
    return true;
}

Command<Themes> const Themes::kCommands[] = {
    {"SetTheme", "Use a colour theme, or follow the desktop's light or dark preference",
     [](Themes &t, char const *a) { t.SetTheme(a); }, 0, Takes("dark, light, auto or a theme's name")},
    {"GetTheme", "The name of the colour theme in use",
     [](Themes &t, char const *) {
         Theme const *theme = t.Active();
         // Under "auto" this is the name of the theme chosen, not "auto"; it is empty when the
         // catalogue has no such theme.
         return CommandValue::Text(theme ? theme->name : std::string());
     }},
    {"DesktopColourScheme", "What the desktop prefers, dark or light",
     [](Themes &t, char const *a) { t.SetDesktopScheme(ColourSchemeFromWord(a ? a : "")); }, kCommandInternal,
     Takes("dark, light or unknown")},
};

std::vector<CommandInfo> Themes::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue Themes::HandleCommand(char const *, char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}
