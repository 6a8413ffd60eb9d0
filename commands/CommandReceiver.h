// A named receiver of text commands (receiver, command, argument).
//
// A receiver answers with a CommandValue (commands/CommandValue.h); its commands are one
// table run by RunCommand (commands/CommandTable.h). Names of receivers and commands are
// compared without regard to letter case.
#pragma once

#include "commands/CommandTable.h"
#include "commands/CommandValue.h"

#include <string>

class CommandReceiver {
public:
    explicit CommandReceiver(char const *name);
    virtual ~CommandReceiver() = default;

    CommandReceiver(CommandReceiver const &) = delete;
    CommandReceiver &operator=(CommandReceiver const &) = delete;

    char const *GetName() const { return m_name.c_str(); }

    // Widgets answer whether they hold the keyboard focus.
    virtual bool HasFocus() { return false; }

    virtual CommandValue HandleCommand(char const *sender, char const *command, char const *argument) = 0;

private:
    std::string m_name;
};

// The C-style results scripts read (CommandValue::ToCResult): nullptr, the "nothing"
// sentinel, or a malloc'd text.
// The "nothing" sentinel: "handled, no value". Recognised by address only.
char *CommandNothing();
inline bool IsCommandNothing(char const *result) { return result == CommandNothing(); }

// Frees a C-style result unless it is nullptr or the sentinel.
void FreeCommandResult(char *result);
