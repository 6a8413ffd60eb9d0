// The command receiver "Debugger": the editor's side of a debugging run. The debugger
// engine itself is Python (the start-up script's "Script" functions Attach, Detach, Run,
// Go, Step, Pause, SetBreakpoint, IsRunning and GetPc); this object turns the user's
// commands into calls of those and keeps what the view and the status bar show: whether a
// run is attached, whether the program runs, and where its program counter is.
//
//   "Run"     attaches first when not attached (sending every breakpoint), then runs
//   "Attach", "Detach", "Go"
//   "Step"    steps and shows the new program-counter line
//   "Pause"   pauses, asks for the program counter and shows it
//
// Showing a line opens its file through the document manager ("DocViewManager" "Open"
// path, answering the document's index or "-1") and puts the current document's cursor
// on it ("CurrentDoc" "GotoLine" with the 1-based line).
#pragma once

#include "commands/CommandReceiver.h"
#include "gui/DebugState.h"

#include <string>

class LineMarks;

class Debugger : public CommandReceiver, public DebugState {
public:
    // Registers the receiver "Debugger". The breakpoints are sent to the script when a
    // run attaches.
    explicit Debugger(LineMarks const &breakpoints);
    ~Debugger() override;

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();

    // Once per frame: while attached, at most once a second, asks the script whether the
    // program runs and where it is. Never moves the cursor.
    void Poll(double now);

    bool IsAttached() const override { return m_attached; }
    bool IsRunning() const override { return m_running; }
    bool GetProgramCounter(std::string &file, int &line) const override
    {
        if (!HasPc())
            return false;
        file = m_pcFile;
        line = m_pcLine;
        return true;
    }
    // The program counter as last reported: its file and 0-based line; no file when none
    // is known.
    bool HasPc() const { return !m_pcFile.empty(); }
    std::string const &GetPcFile() const { return m_pcFile; }
    int GetPcLine() const { return m_pcLine; }

private:
    static Command<Debugger> const kCommands[];
    void Run();
    void Attach();
    bool AskIsRunning();
    bool AskPc();
    void ShowPc();

    LineMarks const &m_breakpoints;
    bool m_attached = false;
    bool m_running = false;
    double m_nextPoll = 0.0;
    std::string m_pcFile;
    int m_pcLine = 0;
};

// The debugger's answer to "GetPc": the file before the last "@" and the 0-based line
// after it. False (file and line untouched) for anything else.
bool ParseProgramCounter(std::string const &answer, std::string &file, int &line);
