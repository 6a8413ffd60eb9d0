// editor.system's command line: run by /bin/sh with its standard output and standard error
// handed on as they come (to the console), standard input empty.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Runs the command line and waits for the shell to end; every piece of output goes to
// the callback on this thread. Output from programs the command left running in the
// background is taken until the shell ends, not after. Returns the shell's wait status
// as waitpid gives it, or -1 when the shell could not be started.
int RunShellCommand(std::string const &commandLine, std::function<void(std::string_view)> const &output);
