// Where Python's output goes, and how script errors are reported.
//
// Python's sys.stdout and sys.stderr are replaced by a catcher: every write of some text
// becomes one "InsertLine" command to the console "PythonOutput" when that receiver
// exists (handed to it directly: output is not logged in the command history), and goes
// to standard error until it does. Writes from threads a script started are posted to the
// main thread instead of sent.
#pragma once

#include "scripting/PythonInterpreter.h"

#include <functional>
#include <string_view>

class CommandReceiver;

// Replaces sys.stdout and sys.stderr with the catcher, and sys.stdin with an empty input
// (input() then raises EOFError instead of waiting on the terminal). The lock must be held.
bool InstallPythonOutputRedirection();

// Delivers one write of script output (any thread); an empty write sends nothing.
void WritePythonOutput(std::string_view text);

// Prints the pending Python exception with its traceback through the redirection and
// clears it. SystemExit is reported like any other exception: a script never ends the
// editor behind the user's back. With bringConsoleToFront, the console (when it exists)
// then becomes the focus through the GUI manager's "SetFocus". The lock must be held.
void ReportPythonError(bool bringConsoleToFront);

