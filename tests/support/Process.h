// Runs a program as a child process (no shell) and collects what it printed.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ProcessResult {
    int exitStatus = -1;   // exit status, or -1 when it did not exit normally
    int termSignal = 0;    // the signal that ended it, if any
    std::string output;    // standard output
    std::string errors;    // standard error
};

struct ProcessOptions {
    std::map<std::string, std::string> environment; // added to (or replacing) the parent's
    std::vector<std::string> unsetEnvironment;
    std::string workingDirectory;
    double timeoutSeconds = 30.0; // killed with SIGKILL after this
};

ProcessResult RunProcess(std::vector<std::string> const &argv, ProcessOptions const &options = {});

// A started child that the test controls (signals, waiting).
class ChildProcess {
public:
    ChildProcess(std::vector<std::string> const &argv, ProcessOptions const &options = {});
    ~ChildProcess();
    ChildProcess(ChildProcess const &) = delete;
    ChildProcess &operator=(ChildProcess const &) = delete;

    int Pid() const { return m_pid; }
    bool Signal(int signal);
    // The first line the child printed on standard output (without its line break), read
    // as it arrives; false when none came within the time.
    bool ReadFirstOutputLine(std::string &line, double timeoutSeconds);
    // What the child printed on standard error so far (also kept for Wait).
    std::string const &ErrorsSoFar();
    // Waits for the child to end; false on time-out (the child is then killed).
    bool Wait(ProcessResult &result, double timeoutSeconds);

private:
    int m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    std::string m_output;
    std::string m_errors;
};
