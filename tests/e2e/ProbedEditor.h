// The editor on its own Xvfb display with a probe: F12 runs a Python function appended to
// the test's startup.py that writes one line about the editor's state (a Python
// expression the test gives) to a file; Probe() presses F12 and waits for that line.
// Global keys are not read while a modal box is open, so a probe waits for it to close.
#pragma once

#include "tests/support/XvfbSession.h"

#include <memory>
#include <string>
#include <vector>

class ProbedEditor {
public:
    // expression: Python evaluated in the editor (the "editor" module at hand), its str()
    // the probe's line.
    explicit ProbedEditor(std::string expression) : m_expression(std::move(expression)) {}

    // Prepares the display, adds the probe, starts the editor with the arguments and
    // focuses its window. False with the reason when the display cannot be had (skip) or
    // the window did not appear (fail: see Errors()).
    bool Start(std::string &reason, std::vector<std::string> const &arguments = {},
               std::vector<std::pair<std::string, std::string>> const &environment = {});
    bool Prepared() const { return m_prepared; }

    XvfbSession &Session() { return m_session; }
    void Key(std::string const &keys) { m_session.Xdotool({"key", keys}); }
    void Type(std::string const &text) { m_session.Xdotool({"type", "--delay", "40", text}); }
    // The line the probe writes now; empty when none came in time.
    std::string Probe();
    // Probes until the line is the one wanted; false after the time-out (the last line
    // read is then in LastProbe()).
    bool ProbeUntil(std::string const &wanted, double timeoutSeconds = 15.0);
    std::string const &LastProbe() const { return m_lastProbe; }
    std::string Errors() { return m_editor ? m_editor->ErrorsSoFar() : std::string(); }
    // Ctrl+Q as a user ends it; the exit status, or -1 when it did not end in time.
    int Quit();

private:
    std::string m_expression;
    XvfbSession m_session;
    TempDir m_output;
    std::unique_ptr<ChildProcess> m_editor;
    std::string m_lastProbe;
    bool m_prepared = false;
};
