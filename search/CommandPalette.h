// The command palette: a picker box (search/PickerBox.h) that lists every command the user
// can run now (search/CommandPaletteList.h). Enter runs the marked command, first asking on
// the command line for the argument of a command that needs one. "Open" shows it; "Close"
// (Escape), "Next" and "Prev" (Down and Up) are the box's.
#pragma once

#include "search/CommandPaletteList.h"
#include "search/PickerBox.h"

#include <optional>
#include <string>

class GuiManager;

class CommandPalette : public PickerBox {
public:
    explicit CommandPalette(GuiManager &gui);

    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();

    CommandPaletteList const &List() const { return m_list; }

private:
    static Command<CommandPalette> const kCommands[];

    CommandValue RunOwnCommand(char const *command, char const *argument) override;
    void Begin() override;
    void End() override;
    void Filter(std::string const &text) override;
    size_t RowCount() const override { return m_list.Rows().size(); }
    void ChooseMarked() override;
    std::vector<PickerRow> RowsToDraw() const override;
    char const *EmptyText() const override { return "No matching commands"; }

    void RunWithArgument(char const *argument);
    void Run(PaletteCommand const &command, char const *argument);

    CommandPaletteList m_list;
    std::optional<PaletteCommand> m_waiting; // asking the command line for its argument
};

// Makes the palette, a direct child of the manager, and one of its modal boxes.
CommandPalette *InstallCommandPalette(GuiManager &gui);
