// The command receiver "Script": every command sent to it calls the Python function of
// that name in `__main__`, which the start-up script ("startup.py" of the data directory)
// defines. "ReloadStartupScript" runs the start-up script again.
#pragma once

#include "commands/CommandReceiver.h"

#include <string>

class PythonInterface : public CommandReceiver {
public:
    // Registers the receiver "Script". The interpreter must be running.
    PythonInterface();
    ~PythonInterface() override;

    char *HandleCommand(char const *sender, char const *command, char const *argument) override;

    // Runs the start-up script in `__main__`. A script that cannot be opened stops the
    // program when missingIsFatal (at start-up, as for any essential data file) and is
    // an error on the status bar otherwise. Answers whether the script ran without error.
    bool RunStartupScript(bool missingIsFatal);
};

// Start-up: starts the interpreter, creates the receiver and runs the start-up script.
// Returns nullptr, leaving scripting absent, when Python could not start. Called once;
// later calls answer the existing interface.
PythonInterface *CreatePythonInterface();
// The interface, or nullptr before it was created (or when it could not be).
PythonInterface *GetPythonInterface();

// Runs Python source in `__main__`, with __file__ set to fileName for the run. An error
// prints its traceback to the console and brings the console to the front; answers
// false then. The interpreter must be running.
bool RunPythonSource(std::string const &source, std::string const &fileName);
