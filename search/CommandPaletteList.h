// What the command palette lists: every command of the catalogue (commands/CommandCatalogue.h)
// the user can run now, by description and name with its key, filtered by the typed text
// with the go-anywhere matcher, the recently run ones first.
#pragma once

#include "commands/CommandCatalogue.h"
#include "search/FuzzyMatch.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct PaletteCommand {
    std::string receiver;
    CommandInfo info;
    std::string shown; // "<description>  <receiver>.<name>"
    std::string key;   // its key, or ""
};

struct PaletteRow {
    size_t command = 0;          // into Commands()
    std::vector<size_t> matched; // byte indexes into its shown text
};

class CommandPaletteList {
public:
    // The user's commands of the catalogue whose receiver is there (receiverExists), not
    // the internal ones nor those of a receiver that follows the focus; keyOf gives each
    // one's key ("" for none).
    void SetCommands(std::function<bool(char const *receiver)> const &receiverExists,
                     std::function<std::string(char const *receiver, char const *command)> const &keyOf);
    // The rows for the typed text: the recently run commands that match first, most recent
    // first, then the rest (in catalogue order for no text, else best match first); at most
    // limit rows.
    void Filter(std::string_view typed, size_t limit);
    // The command was run: it goes to the front of the recent ones.
    void NoteRun(size_t command);

    std::vector<PaletteCommand> const &Commands() const { return m_commands; }
    std::vector<PaletteRow> const &Rows() const { return m_rows; }

private:
    int RecentRank(PaletteCommand const &command) const;

    std::vector<PaletteCommand> m_commands;
    std::vector<std::string> m_shownTexts;
    std::vector<PaletteRow> m_rows;
    std::vector<std::string> m_recent; // "<receiver>.<name>", most recent first
};
