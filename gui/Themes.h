// The colour theme in use. The "Theme" setting names one of the themes there are (the
// user's own and the shipped ones, settings/ThemeCatalogue.h) or is "auto", which follows
// the desktop's dark or light preference and is "dark" while the desktop says nothing.
// The colours come from the settings first, then from the theme (LoadGuiColours).
//
// The Themes service, also the receiver "Themes":
//   SetTheme <name or auto>   - sets the setting and recolours the window
//   GetTheme                  - the name of the theme in use
//   DesktopColourScheme <dark, light or unknown> - what the desktop prefers (posted by the
//                               watcher that StartFollowingDesktop starts)
#pragma once

#include "commands/CommandReceiver.h"
#include "commands/CommandTable.h"
#include "platform/DesktopColourScheme.h"
#include "settings/ThemeCatalogue.h"

#include <memory>
#include <string>
#include <vector>

class Themes : public CommandReceiver {
public:
    // Reads the themes of the folders, earlier ones first (the user's, then the shipped).
    explicit Themes(std::vector<std::string> const &folders);
    ~Themes() override;

    // Starts asking the desktop for its preference, and keeps listening for changes.
    void StartFollowingDesktop();

    // The theme the setting and the desktop choose; nullptr when there is none of that name.
    Theme const *Active() const;
    // The active theme's value for a colour setting, or nullptr.
    char const *ColourValue(char const *settingName) const;
    ThemeCatalogue const &Catalogue() const { return m_catalogue; }

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    static std::vector<CommandInfo> DescribeOwnCommands();

private:
    static Command<Themes> const kCommands[];

    std::string ActiveName() const;
    void SetDesktopScheme(ColourScheme scheme);
    bool SetTheme(char const *name);

    ThemeCatalogue m_catalogue;
    ColourScheme m_desktop = ColourScheme::Unknown;
    std::unique_ptr<ColourSchemeWatcher> m_watcher;
};

// Recolours the window from the settings and the active theme.
void RecolourWindow();

// One warning naming every bad line of the theme files, when there are any.
void ReportThemeProblems(ThemeCatalogue const &catalogue);
