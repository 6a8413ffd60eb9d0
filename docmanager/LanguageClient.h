// One language server as the editor sees it: JSON-RPC over a LanguageServerProcess, the
// initialize handshake, requests matched with their answers, and a restart with a growing
// pause when the server cannot be started or ends. Main thread only: Poll, once a frame,
// takes what the process's threads received and runs the answers' callbacks.
#pragma once

#include "docmanager/LanguageServerConfig.h"
#include "document/ProtocolColumns.h"
#include "platform/LanguageServerProcess.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LanguageClient {
public:
    enum class State { Starting, Running, WaitingToRestart, Stopped };
    // The answer's result, or nullptr with ok false when the server answered an error.
    using Reply = std::function<void(bool ok, nlohmann::json const &result)>;
    using NotificationHandler = std::function<void(std::string const &method, nlohmann::json const &params)>;
    // Told once per problem (a server that cannot start, one that ended), for the user.
    using ProblemHandler = std::function<void(std::string const &text)>;

    LanguageClient(LanguageServerEntry entry, std::string root, std::string logPath);
    // Asks the server to shut down and ends it.
    ~LanguageClient();

    void SetNotificationHandler(NotificationHandler handler) { m_onNotification = std::move(handler); }
    void SetProblemHandler(ProblemHandler handler) { m_onProblem = std::move(handler); }

    // Starts the server when due (at once the first time, after the pause following a
    // failure), and handles what arrived (now: seconds, GetHighResTime's clock).
    void Poll(double now);
    // Queued until the server has answered initialize. The request's id (for Cancel).
    int Request(std::string const &method, nlohmann::json params, Reply reply);
    void Notify(std::string const &method, nlohmann::json params);
    // The answer is dropped and the server told that it is no longer wanted.
    void Cancel(int id);

    State GetState() const { return m_state; }
    // One line: language, root, state, restarts and the last problem.
    std::string Describe() const;
    // Goes up with every start that reached Running: the documents are to be opened again.
    int Generation() const { return m_generation; }
    bool IsRunning() const { return m_state == State::Running; }
    PositionEncoding Encoding() const { return m_encoding; }
    nlohmann::json const &Capabilities() const { return m_capabilities; }
    // The server's textDocumentSync asks for ranged changes rather than the whole text.
    bool TakesRangedChanges() const;
    LanguageServerEntry const &Entry() const { return m_entry; }
    std::string const &Root() const { return m_root; }
    int Restarts() const { return m_restarts; }
    double RestartDelay() const { return m_delay; }
    size_t PendingRequests() const { return m_replies.size(); }
    bool IsPending(int id) const { return m_replies.count(id) != 0; }

private:
    void Start(double now);
    void Handle(nlohmann::json const &message);
    void AnswerServerRequest(nlohmann::json const &message);
    void Fail(std::string const &problem, double now);
    void SendNow(nlohmann::json const &message);

    LanguageServerEntry m_entry;
    std::string m_root;
    std::string m_logPath;
    std::unique_ptr<LanguageServerProcess> m_process;
    State m_state = State::WaitingToRestart;
    bool m_initialised = false;
    int m_initialiseId = -1;
    std::vector<nlohmann::json> m_queued;   // until the answer to initialize
    std::map<int, Reply> m_replies;
    int m_nextId = 1;
    int m_generation = 0;
    int m_restarts = 0;
    double m_restartAt = 0.0;
    double m_delay = 1.0;
    double m_runningSince = 0.0;
    bool m_problemShown = false;
    std::string m_lastProblem;
    PositionEncoding m_encoding = PositionEncoding::Utf16;
    nlohmann::json m_capabilities = nlohmann::json::object();
    NotificationHandler m_onNotification;
    ProblemHandler m_onProblem;
};

// file:// URIs for paths and back; characters outside the unreserved set are %-escaped.
std::string PathToUri(std::string const &path);
std::string UriToPath(std::string const &uri);
