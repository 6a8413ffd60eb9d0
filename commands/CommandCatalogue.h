// Every command of the program, listed by receiver: what the command palette offers, what
// the README's command reference shows and what key and menu lines are checked against.
// Receivers' tables (commands/CommandTable.h) are added once at start-up.
#pragma once

#include <string>
#include <vector>

// The command changes the document's text (refused while its file is still loading).
constexpr unsigned kCommandEdits = 1;
// Sent by the program itself (a dialog's answer, a box's Enter): not offered to the user.
constexpr unsigned kCommandInternal = 2;

// What a command's argument is, in words ("path", "select=true"); required when the command
// does nothing useful without one (the palette then asks for it).
struct CommandArgument {
    char const *what = nullptr;
    bool required = false;
};
constexpr CommandArgument Takes(char const *what) { return {what, true}; }
constexpr CommandArgument MayTake(char const *what) { return {what, false}; }

struct CommandInfo {
    char const *name;
    char const *description;
    unsigned flags;
    CommandArgument argument;
};

struct ReceiverCommands {
    std::string receiver;  // the name keys, menus and scripts send to
    std::string summary;   // one line about the receiver
    std::vector<CommandInfo> commands;
    // Its commands act on whichever widget of the kind has the focus (an edit box): keys
    // reach them, the palette does not offer them.
    bool followsFocus = false;
    // The receiver whose commands it passes on besides its own (a box's edit box), or "".
    std::string passesOnTo{};
};

// Adds a receiver's commands. A second list for the same receiver name (case-insensitive)
// adds to the first (a view and the document it passes commands on to).
void AddToCommandCatalogue(ReceiverCommands commands);

// Every receiver's list, in the order added.
std::vector<ReceiverCommands> const &GetCommandCatalogue();

// The receiver's list, or nullptr when none was added under that name.
ReceiverCommands const *FindCataloguedReceiver(char const *receiver);

// The command's entry, among the receiver's own or those it passes on; nullptr for none.
CommandInfo const *FindCataloguedCommand(char const *receiver, char const *command);

// Empties the catalogue (tests).
void ClearCommandCatalogue();
