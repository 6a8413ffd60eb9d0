// The command palette: a modal box like the go-anywhere box that lists every command the
// user can run now (search/CommandPaletteList.h). Typing filters; Up and Down ("Prev",
// "Next") move the mark; Enter runs the marked command, first asking on the command line
// for the argument of a command that needs one; "Close" (Escape) ends it. "Open" shows it.
#pragma once

#include "gui/EditBox.h"
#include "gui/Widget.h"
#include "search/CommandPaletteList.h"

#include <optional>
#include <string>

class GuiManager;

class CommandPalette : public Widget {
public:
    static constexpr size_t kMaxRows = 12;

    explicit CommandPalette(GuiManager &gui);

    // Every command is taken.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    Widget *GetWidgetByName(char const *name) override;
    void Advance() override;
    void Render() override;

    CommandPaletteList const &List() const { return m_list; }
    int Selected() const { return m_selected; }

private:
    static Command<CommandPalette> const kCommands[];

    // Advance's steps.
    void Begin();
    void End();
    void Refilter();
    void HandleMouse();
    // Commands.
    void Close();
    void MoveMark(int step);
    void RunMarked();
    void RunWithArgument(char const *argument);
    void Run(PaletteCommand const &command, char const *argument);

    GuiManager &m_gui;
    EditBox m_box{"EditBox", this};
    CommandPaletteList m_list;
    std::string m_filteredText; // the text the rows were made for
    int m_selected = 0;
    bool m_active = false;
    std::optional<PaletteCommand> m_waiting; // asking the command line for its argument
};

// Makes the palette, a direct child of the manager, and one of its modal boxes.
CommandPalette *InstallCommandPalette(GuiManager &gui);
