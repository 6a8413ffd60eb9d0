// Runs what is typed into the Python console, one interactive statement at a time, by the
// rules of Python's own interactive prompt (the codeop module): a statement that needs
// more lines is reported as incomplete and nothing runs; a complete one runs in
// `__main__`, and an expression statement prints its value.
#pragma once

#include <string>

enum class ConsoleOutcome {
    Ran,        // ran, or failed with its error printed to the console
    Incomplete, // needs more lines
};

// Any error, a syntax error as much as an exception while running (SystemExit and
// KeyboardInterrupt included), is printed with its traceback; it never ends the editor.
// The interpreter must be running (see IsPythonRunning).
ConsoleOutcome RunConsoleStatement(std::string const &source);
