/*
 * Runs one server's conversation from launch through failures and restarts. Poll launches the
 * process when its time has come and passes arrived messages to Handle, which runs the callback
 * stored under an answer's id, hands a notification on, or replies to a server's request. Start
 * sends initialize directly; until its answer comes, Request and Notify collect messages in
 * m_queued, and that answer sends them in order. Failures go through Fail, which drops waiting
 * callbacks and queued messages and sets the time of the next start.
 */
#include "docmanager/LanguageClient.h"

#include "platform/FramePacer.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using nlohmann::json;

namespace {

// In seconds. Fail doubles the pause after using it, so failures in a row wait 1, 2, 4, 8, 16, 32
// and then 60 seconds.
constexpr double kFirstDelay = 1.0;
constexpr double kLongestDelay = 60.0;
constexpr double kStableRun = 60.0; // running this long forgives the earlier failures

char const *StateName(LanguageClient::State state)
{
    switch (state) {
    case LanguageClient::State::Starting: return "starting";
    case LanguageClient::State::Running: return "running";
    case LanguageClient::State::WaitingToRestart: return "waiting to restart";
    case LanguageClient::State::Stopped: return "stopped";
    }
    return "?";
}

// What is claimed here has to match what the rest of the client can read. Without snippet support
// a server sends plain insert texts, and the configuration claim obliges AnswerServerRequest to
// answer workspace/configuration. The position encodings stand in order of preference, UTF-8
// first.
json ClientCapabilities()
{
    return {
        {"general", {{"positionEncodings", {"utf-8", "utf-16"}}}},
        {"textDocument",
         {{"synchronization", {{"didSave", true}, {"dynamicRegistration", false}}},
          {"publishDiagnostics", {{"relatedInformation", false}}},
          {"definition", {{"linkSupport", false}}},
          {"references", json::object()},
          {"hover", {{"contentFormat", {"plaintext", "markdown"}}}},
          {"completion", {{"completionItem", {{"snippetSupport", false}}}}},
          {"rename", {{"prepareSupport", false}}},
          {"formatting", json::object()}}},
        {"workspace", {{"configuration", true}, {"workspaceFolders", false}}},
        {"window", {{"workDoneProgress", false}}},
    };
}

} // namespace

// Works on bytes, so a character of several bytes becomes several escapes: a space (0x20) turns
// into %20, and the UTF-8 bytes C3 A9 into %C3%A9. Slashes stay, as they separate the folders. The
// bytes are unsigned because isalnum must not be given a negative value.
std::string PathToUri(std::string const &path)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::string UriToPath(std::string const &uri)
{
    std::string_view rest = uri;
    if (rest.starts_with("file://"))
        rest.remove_prefix(7);
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // A percent sign that is not followed by two hex digits is kept as it stands, so stoi is
        // never given something it would throw on.
        if (rest[i] == '%' && i + 2 < rest.size() + 0 && isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            path += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

LanguageClient::LanguageClient(LanguageServerEntry entry, std::string root, std::string logPath)
    : m_entry(std::move(entry)), m_root(std::move(root)), m_logPath(std::move(logPath))
{
}

LanguageClient::~LanguageClient()
{
    // Only a server that has answered initialize is told to leave in the protocol's way. The
    // answer to shutdown is not waited for, because nothing polls this client any more; exit
    // follows at once.
    if (m_process && m_state == State::Running && !m_process->HasExited()) {
        SendNow({{"jsonrpc", "2.0"}, {"id", m_nextId++}, {"method", "shutdown"}, {"params", nullptr}});
        SendNow({{"jsonrpc", "2.0"}, {"method", "exit"}});
    }
    m_process.reset();
}

std::string LanguageClient::Describe() const
{
    // command[0] is read without a check here and elsewhere in this class, so an entry must have
    // at least one command word. ParseLanguageServers refuses lines without one.
    std::string text = m_entry.language + " " + m_entry.command[0] + " in " + m_root + ": " + StateName(m_state);
    if (m_restarts > 0)
        text += ", " + std::to_string(m_restarts) + (m_restarts == 1 ? " restart" : " restarts");
    if (!m_lastProblem.empty())
        text += " (last problem: " + m_lastProblem + ")";
    return text;
}

// Called by Poll when there is no process. On failure the process pointer is empty again and Fail
// has set the next try; on success the state is Starting until the answer to initialize arrives in
// a later Poll.
void LanguageClient::Start(double now)
{
    std::string reason;
    m_process = std::make_unique<LanguageServerProcess>();
    if (!m_process->Start(m_entry.command, m_root, m_logPath, reason)) {
        m_process.reset();
        Fail("couldn't start " + m_entry.command[0] + " (" + reason + ")", now);
        return;
    }
    m_state = State::Starting;
    m_initialised = false;
    // Ids go on counting across restarts, so an answer can't be matched with a request made to an
    // earlier process.
    m_initialiseId = m_nextId++;
    json params = {{"processId", getpid()},
                   {"rootUri", PathToUri(m_root)},
                   {"rootPath", m_root},
                   {"capabilities", ClientCapabilities()},
                   {"clientInfo", {{"name", "Code Plinket"}}}};
    m_replies[m_initialiseId] = [this, now](bool ok, json const &result) {
        if (!ok) {
            Fail("the server refused to initialise", now);
            return;
        }
        m_capabilities = result.value("capabilities", json::object());
        // A server that names no encoding counts columns in UTF-16 units, which is the protocol's
        // default.
        m_encoding = m_capabilities.value("positionEncoding", "utf-16") == "utf-8" ? PositionEncoding::Utf8
                                                                                   : PositionEncoding::Utf16;
        m_initialised = true;
        m_state = State::Running;
        // LanguageServers compares this number with the one stored for a document and sends the
        // whole text again when they differ.
        ++m_generation;
        // The protocol wants this notification before other traffic, so the queue goes out after
        // it, in the order it was filled.
        SendNow({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
        for (auto &message : m_queued)
            SendNow(message);
        m_queued.clear();
    };
    SendNow({{"jsonrpc", "2.0"}, {"id", m_initialiseId}, {"method", "initialize"}, {"params", std::move(params)}});
}

// Puts the client back to waiting, whatever it was doing. Callbacks waiting in m_replies are
// dropped without being called, so a requester can't count on hearing back; IsPending tells it
// that the request is gone.
void LanguageClient::Fail(std::string const &problem, double now)
{
    m_lastProblem = problem;
    m_state = State::WaitingToRestart;
    m_initialised = false;
    m_replies.clear(); // their answers can no longer come
    m_queued.clear();  // the documents are opened again after the restart
    // A process launched at 100 that ends at 170 ran for 70 seconds, so the pause is back at one
    // second; had it ended at 130, the doubled pause would stay. Zero means that the process never
    // launched.
    if (m_runningSince > 0.0 && now - m_runningSince >= kStableRun)
        m_delay = kFirstDelay;
    m_runningSince = 0.0;
    m_restartAt = now + m_delay;
    m_delay = std::min(m_delay * 2.0, kLongestDelay);
    ++m_restarts;
    GetFramePacer().RequestWakeUpBy(m_restartAt); // the loop may be resting then
    // The handler hears of the first failure in the client's life; later ones show only in
    // Describe.
    if (!m_problemShown && m_onProblem) {
        m_problemShown = true;
        m_onProblem("Language server for " + m_entry.language + ": " + problem + "; it is tried again from time to time");
    }
}

// m_restartAt begins at 0 and the state at WaitingToRestart, so the first call launches the
// server. Callbacks and the notification handler run inside this call.
void LanguageClient::Poll(double now)
{
    if (m_state == State::Stopped)
        return;
    if (!m_process) {
        if (m_state == State::WaitingToRestart && now >= m_restartAt) {
            Start(now);
            if (m_process)
                m_runningSince = now;
        }
        return;
    }
    for (auto &event : m_process->TakeEvents()) {
        switch (event.kind) {
        case LanguageServerEvent::Kind::Message: {
            // Parsing with exceptions turned off gives a discarded value for bad text, so one
            // broken message is logged and skipped while the connection goes on.
            json message = json::parse(event.text, nullptr, false);
            if (message.is_discarded() || !message.is_object()) {
                fprintf(stderr, "Language server %s sent a message that is not JSON\n", m_entry.command[0].c_str());
                break;
            }
            Handle(message);
            if (!m_process)
                return;
            break;
        }
        case LanguageServerEvent::Kind::Malformed:
            fprintf(stderr, "Language server %s: %s\n", m_entry.command[0].c_str(), event.text.c_str());
            break;
        case LanguageServerEvent::Kind::Exited:
            // The process goes before Fail is called, because Poll restarts only when there is
            // none.
            m_process.reset();
            Fail(m_entry.command[0] + " " + event.text, now);
            return;
        }
    }
}

// A method with an id is a request from the server, a method without one a notification, and an id
// alone the answer to one of our requests. A null id counts as no id.
void LanguageClient::Handle(json const &message)
{
    bool const hasId = message.contains("id") && !message["id"].is_null();
    if (message.contains("method")) {
        if (hasId) {
            AnswerServerRequest(message);
        } else if (m_onNotification) {
            static json const none = json::object();
            m_onNotification(message["method"].get<std::string>(), message.contains("params") ? message["params"] : none);
        }
        return;
    }
    // Request hands out integers, so an id of another type can't belong to it.
    if (!hasId || !message["id"].is_number_integer())
        return;
    auto const found = m_replies.find(message["id"].get<int>());
    if (found == m_replies.end())
        return; // cancelled, or from before a restart
    // The callback is moved out and its entry erased before it runs, since it may make new
    // requests or end in Fail, which clears the map; it would otherwise be destroyed while
    // running.
    Reply reply = std::move(found->second);
    m_replies.erase(found);
    if (message.contains("error"))
        reply(false, nullptr);
    else
        reply(true, message.contains("result") ? message["result"] : json());
}

// The requests a server makes of its client: each is answered, or some servers wait.
void LanguageClient::AnswerServerRequest(json const &message)
{
    std::string const method = message["method"].get<std::string>();
    json result = nullptr;
    if (method == "workspace/configuration") {
        // The server expects one value per item it asked for: two items are answered with an array
        // of two nulls, meaning that nothing is configured. Other methods get a plain null.
        result = json::array();
        if (message.contains("params") && message["params"].contains("items"))
            for (size_t i = 0; i < message["params"]["items"].size(); ++i)
                result.push_back(nullptr);
    }
    SendNow({{"jsonrpc", "2.0"}, {"id", message["id"]}, {"result", result}});
}

// The reply runs from a later Poll, never from inside this call. A stopped client returns -1 and
// drops the reply; real ids start at 1.
int LanguageClient::Request(std::string const &method, json params, Reply reply)
{
    int const id = m_nextId++;
    json message = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
    if (m_state == State::Stopped)
        return -1;
    m_replies[id] = std::move(reply);
    if (m_initialised)
        SendNow(message);
    else
        m_queued.push_back(std::move(message));
    return id;
}

// Without a process the notification is dropped, as the documents are opened afresh after the next
// start.
void LanguageClient::Notify(std::string const &method, json params)
{
    json message = {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
    if (m_initialised)
        SendNow(message);
    else if (m_process)
        m_queued.push_back(std::move(message));
}

void LanguageClient::Cancel(int id)
{
    // An id that was answered, cancelled before or dropped by Fail needs nothing more.
    if (m_replies.erase(id) == 0)
        return;
    // A request still in the queue is taken out and the server never hears of it. Notifications
    // have no id and compare as -1, which no request has.
    auto queued = std::find_if(m_queued.begin(), m_queued.end(),
                               [id](json const &message) { return message.value("id", -1) == id; });
    if (queued != m_queued.end()) {
        m_queued.erase(queued);
        return;
    }
    SendNow({{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", id}}}});
}

void LanguageClient::SendNow(json const &message)
{
    // Text may hold bytes that are not valid UTF-8, for which dump would throw; the replace
    // handler puts the replacement character there instead. Without a process the message is
    // dropped.
    if (m_process)
        m_process->Send(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Both 2 and an object with change 2 give true; 1, a missing entry and the empty capabilities
// before the handshake give false.
bool LanguageClient::TakesRangedChanges() const
{
    constexpr int kIncremental = 2;
    // A number, or an object whose "change" is the number.
    nlohmann::json const *kind = m_capabilities.contains("textDocumentSync") ? &m_capabilities["textDocumentSync"] : nullptr;
    if (kind && kind->is_object())
        kind = kind->contains("change") ? &(*kind)["change"] : nullptr;
    return kind && kind->is_number_integer() && kind->get<int>() == kIncremental;
}
