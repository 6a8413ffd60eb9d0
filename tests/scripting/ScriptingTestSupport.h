// One embedded interpreter serves the whole test_scripting binary (Python starts once per
// process). The global environment starts it over a temporary data directory whose
// "startup.py" defines the functions the tests call; tests add more with RunPython.
#pragma once

#include "commands/CommandReceiver.h"
#include "tests/support/TempDir.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The temporary data directory the interpreter was started on.
TempDir const &ScriptingDataDirectory();

// The handler that SIGINT, or SIGTERM, had before the interpreter started.
void (*SignalHandlerBeforePython(int signal))(int);

// Runs Python source in __main__ (fails the test on a Python error).
void RunPython(std::string const &source);

// Sends a command to "Script" as a key binding would.
CommandValue SendScriptCommand(char const *command, char const *argument = nullptr);

// A registered receiver that records what it is sent and answers from a table
// (commands not in the table are unknown to it). Unregistered when destroyed.
class RecordingReceiver : public CommandReceiver {
public:
    struct Received {
        std::string command;
        std::optional<std::string> argument; // nullopt when sent without one
    };

    explicit RecordingReceiver(char const *name);
    ~RecordingReceiver() override;

    // The command answers with a copy of the text; "nothing" when text is nullopt.
    void Answer(std::string const &command, std::optional<std::string> text);
    void Answer(std::string const &command, CommandValue value) { m_answers[command] = std::move(value); }

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;

    std::vector<Received> const &ReceivedCommands() const { return m_received; }
    // The arguments of every command received, joined.
    std::string JoinedArguments() const;

private:
    std::map<std::string, CommandValue> m_answers;
    std::vector<Received> m_received;
};

// Stands in for the GUI manager and counts how often the console was brought to the front.
class ConsoleFocusCounter : public CommandReceiver {
public:
    ConsoleFocusCounter();
    ~ConsoleFocusCounter() override;
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    ConsoleFocusCounter(ConsoleFocusCounter const &) = delete;
    ConsoleFocusCounter &operator=(ConsoleFocusCounter const &) = delete;
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

// Captures what is written to file descriptor 2 while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(StandardErrorCapture const &) = delete;
    StandardErrorCapture &operator=(StandardErrorCapture const &) = delete;
    // Everything written so far (restores nothing; safe to call repeatedly).
    std::string Text() const;

private:
    TempDir m_dir;
    int m_savedFd = -1;
};
