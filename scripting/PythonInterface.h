// The command receiver "Script": every command sent to it calls the Python function of
// that name in `__main__`, which the start-up script ("startup.py" of the data directory)
// defines. "ReloadStartupScript" runs the start-up script again.
#pragma once

#include "commands/CommandReceiver.h"

#include <memory>
#include <string>

class PythonInterface : public CommandReceiver {
public:
    // Registers the receiver "Script". The interpreter must be running.
    PythonInterface();
    ~PythonInterface() override;

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;

    // Runs the start-up script in `__main__`. A script that cannot be opened stops the
    // program when missingIsFatal (at start-up, as for any essential data file) and is
    // an error on the status bar otherwise. Answers whether the script ran without error.
    bool RunStartupScript(bool missingIsFatal);
};

// Start-up: starts the interpreter, creates the receiver and runs the start-up script; the
// application installs it as Service<PythonInterface>. Returns nullptr, leaving scripting
// absent, when Python could not start (or was started before: the interpreter is started
// once and lives until the process ends).
std::unique_ptr<PythonInterface> CreatePythonInterface();

// Runs Python source in `__main__`, with __file__ set to fileName for the run. An error
// prints its traceback to the console and brings the console to the front; answers
// false then. The interpreter must be running.
bool RunPythonSource(std::string const &source, std::string const &fileName);
