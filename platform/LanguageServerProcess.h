// A language server's process: started from an argument vector (never through a shell) in
// its root folder, its standard input written and its standard output read on threads of
// their own, so that a slow or stuck server never holds the main thread. What it sends is
// kept for the main thread to take (TakeEvents), and the frame loop is woken for it; what
// it writes to standard error is appended to a log file.
#pragma once

#include "platform/LanguageServerFraming.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct LanguageServerEvent {
    enum class Kind { Message, Malformed, Exited };
    Kind kind = Kind::Message;
    std::string text; // the message body, what was wrong, or how the process ended
};

class LanguageServerProcess {
public:
    LanguageServerProcess() = default;
    // Ends the process (if still running) and waits for the threads.
    ~LanguageServerProcess();
    LanguageServerProcess(LanguageServerProcess const &) = delete;
    LanguageServerProcess &operator=(LanguageServerProcess const &) = delete;

    // Starts argv[0] (looked up on PATH) in the folder. False with the reason when it
    // could not be started (not installed, not executable, no such folder).
    bool Start(std::vector<std::string> const &argv, std::string const &folder, std::string const &logPath,
               std::string &reason);
    // Queues one message body for the writer thread. Any thread.
    void Send(std::string const &body);
    // Everything that arrived since the last call, in order.
    std::vector<LanguageServerEvent> TakeEvents();
    bool HasExited() const;
    pid_t Pid() const { return m_pid; }

private:
    void ReadOutput();
    void WriteInput();
    void LogErrors();
    void Push(LanguageServerEvent event);

    pid_t m_pid = -1;
    int m_toServer = -1;
    int m_fromServer = -1;
    int m_errorsFromServer = -1;
    std::string m_logPath;
    std::string m_name;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::string> m_outgoing;
    std::vector<LanguageServerEvent> m_events;
    bool m_stopping = false;
    bool m_exited = false;

    std::thread m_reader;
    std::thread m_writer;
    std::thread m_errorLogger;
};
