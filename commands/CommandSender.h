// Sending commands to receivers by name, and the registry of receivers that are not
// widgets.
//
// SendCommand looks the receiver up in the widget tree first, then in the registry,
// logs the command in the command history, then runs it. Main thread only; other threads
// use PostCommand (commands/PostedCommands.h).
#pragma once

#include "commands/CommandReceiver.h"

// What the command history records of every command sent (the "CommandHistory" widget).
class CommandLogger {
public:
    virtual ~CommandLogger() = default;
    // depth is 0 for a command sent from outside any command, 1 for one sent while
    // another runs, and so on.
    virtual void LogCommand(char const *sender, char const *object, char const *command,
                            char const *argument, int depth) = 0;
};

// The widget tree as SendCommand sees it: the Service<WidgetTreeLookup>. The GUI manager
// installs the real tree once it is built; tests install their own. Before any tree exists only the registry answers and
// nothing is logged; once a tree exists its command history must exist too.
class WidgetTreeLookup {
public:
    virtual ~WidgetTreeLookup() = default;
    // The widget of that name (case-insensitive), or nullptr.
    virtual CommandReceiver *FindWidgetByName(char const *name) = 0;
    // The "CommandHistory" widget, or nullptr if the tree lacks it.
    virtual CommandLogger *FindCommandHistory() = 0;
};

// Appends a receiver (not owned) to the registry. Receivers stay registered for the life
// of the process; tests may remove theirs with UnregisterCommandReceiver.
void RegisterCommandReceiver(CommandReceiver *receiver);
void UnregisterCommandReceiver(CommandReceiver *receiver);

// The first registered receiver of that name (case-insensitive), or nullptr.
CommandReceiver *FindRegisteredReceiver(char const *name);

// The widget of that name, else the registered receiver, else nullptr.
CommandReceiver *FindCommandReceiver(char const *name);

// Sends a command and returns the receiver's answer. The argument may be nullptr. An
// unknown receiver shows an error on the status bar and answers None.
CommandValue SendCommand(char const *sender, char const *object, char const *command, char const *argument);

// SendCommand, discarding the result.
void SendCommandAndFree(char const *sender, char const *object, char const *command, char const *argument);

// How many SendCommand calls are running right now (0 outside any command).
int GetCommandNestingDepth();
