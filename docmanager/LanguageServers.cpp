/*
 * Keeps language servers in step with the open documents and turns their answers into editor
 * actions. Poll first lets the clients handle what arrived, then brings m_open up to date, cancels
 * overtaken requests, and sees to completion, hover and diagnostics. A client serves one language
 * in one root folder and is found under a key made of both. Questions about a document go through
 * RequestAbout, which sends pending changes first and runs the handler only if the document is
 * still open with the same text. Diagnostics are stored as published and converted for the views
 * later.
 */
#include "docmanager/LanguageServers.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "docmanager/DocViewManager.h"
#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "docview/AutoCompletion.h"
#include "docview/DocView.h"
#include "foundation/Diagnostics.h"
#include "foundation/MessageBox.h"
#include "foundation/ProgramPaths.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "syntax/HighlighterLanguage.h"

#include "docmanager/LanguageTextEdits.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

using nlohmann::json;

namespace {

// The view that shows the document, or nullptr when it is no longer open.
DocView *ViewShowing(Document const &doc)
{
    DocViewManager *manager = FindDocViewManager();
    for (int i = 0; manager && i < manager->Count(); ++i)
        if (DocView *view = manager->ViewAt(i); view && &view->GetDocument() == &doc)
            return view;
    return nullptr;
}

// The manager's current view, or nullptr.
DocView *CurrentView(DocViewManager *manager)
{
    return manager && manager->Current() >= 0 ? manager->ViewAt(manager->Current()) : nullptr;
}

} // namespace

namespace {

// The first instance made is the one found; a second neither replaces it nor clears it when
// destroyed.
LanguageServers *g_registered = nullptr;

// A newline goes between lines and none after the last, so line n at the server is line n of the
// document.
std::string DocumentText(Document const &doc)
{
    std::string text;
    for (int y = 0; y < doc.LineCount(); ++y) {
        if (y > 0)
            text += '\n';
        text.append(doc.GetLine(y));
    }
    return text;
}

std::string LanguageId(std::string const &language)
{
    std::string id;
    for (char c : language)
        id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

// The x of a document counts bytes, the protocol's character counts units of the agreed encoding:
// after a two-byte UTF-8 letter at the line's start, x is 2 and the UTF-16 character 1. The flag
// true converts towards the server, false back. A line past the end counts as empty.
json Position(Document const &doc, int x, int y, PositionEncoding encoding)
{
    std::string_view const line = y < doc.LineCount() ? doc.GetLine(y) : std::string_view();
    return {{"line", y}, {"character", ConvertColumn(line, x, encoding, true)}};
}

} // namespace

LanguageServers *FindLanguageServers()
{
    return g_registered;
}

// Lines that can't be read are noted in the debug output and don't keep the other servers from
// working. The clients share one log path.
std::unique_ptr<LanguageServers> CreateLanguageServers()
{
    std::vector<std::string> problems;
    auto entries = LoadLanguageServers(DataPath("language_servers.txt"), HomePath("language_servers.txt"), problems);
    for (auto const &problem : problems)
        DebugOut("Language servers: %s\n", problem.c_str());
    return std::make_unique<LanguageServers>(std::move(entries), StatePath("language_servers.log"));
}

LanguageServers::LanguageServers(std::vector<LanguageServerEntry> entries, std::string logPath)
    : CommandReceiver("LanguageServers"), m_entries(std::move(entries)), m_logPath(std::move(logPath))
{
    RegisterCommandReceiver(this);
    if (!g_registered)
        g_registered = this;
}

LanguageServers::~LanguageServers()
{
    // The documents share ownership of these trackers and may outlive this object, so the trackers
    // are stopped, not just let go.
    for (auto const &open : m_open)
        if (open.tracker)
            open.tracker->Stop();
    UnregisterCommandReceiver(this);
    if (g_registered == this)
        g_registered = nullptr;
}

LanguageClient *LanguageServers::Client(std::string const &key)
{
    auto const found = m_clients.find(key);
    return found == m_clients.end() ? nullptr : found->second.get();
}

// Gives the client that serves the document, or nullptr when it has no file, no language or no
// configured server. With start false an existing client is found but none is made. A new client
// launches nothing here; its first Poll does that.
LanguageClient *LanguageServers::ClientForDocument(Document const &doc, bool start)
{
    if (!doc.HasFile() || !doc.GetLanguage())
        return nullptr;
    LanguageServerEntry const *entry = FindLanguageServer(m_entries, doc.GetLanguage()->GetName());
    if (!entry)
        return nullptr;
    std::string const root = FindServerRoot(doc.GetFullPath(), entry->rootMarkers);
    // SyncDocuments and RequestAbout build the same key from the client's entry and root, so the
    // three must stay alike. A language name comes from a single line of the configuration and
    // can't contain the newline.
    std::string const key = entry->language + "\n" + root;
    if (LanguageClient *client = Client(key))
        return client;
    if (!start)
        return nullptr;
    auto client = std::make_unique<LanguageClient>(*entry, root, m_logPath);
    // Once per server program, not per folder: a server that is not installed is one message.
    std::string const program = entry->command[0];
    // insert tells whether the program was new to the set: one program failing for two root
    // folders is reported for the first alone.
    client->SetProblemHandler([this, program](std::string const &text) {
        if (m_reportedPrograms.insert(program).second)
            PostStatusMessage(text, true);
    });
    client->SetNotificationHandler(
        [this, key](std::string const &method, json const &params) { HandleNotification(key, method, params); });
    return m_clients.emplace(key, std::move(client)).first->second.get();
}

LanguageClient *LanguageServers::ClientFor(std::string const &path)
{
    for (auto const &open : m_open)
        if (open.path == path)
            return Client(open.key);
    return nullptr;
}

// The order of the steps matters. Clients come first, so a server that has just become ready gets
// its documents in the same call; cancelling comes after SyncDocuments, because it reads documents
// through m_open, which must by then hold none that are gone.
void LanguageServers::Poll(double now, DocViewManager *manager)
{
    // Stored before the clients are polled, as the answers' callbacks look for their document
    // through it.
    m_manager = manager;
    for (auto &[key, client] : m_clients)
        client->Poll(now);
    SyncDocuments(manager);
    CancelOverTakenRequests();
    RequestCompletionAfterTyping(manager);
    FollowHover(now, manager);
    GiveDiagnosticsToViews(manager);
    ShowDiagnosticAtCursor(manager);
}

// Documents that came, changed, were saved or went since the last frame.
void LanguageServers::SyncDocuments(DocViewManager *manager)
{
    std::vector<Document const *> present;
    for (int i = 0; manager && i < manager->Count(); ++i) {
        DocView *view = manager->ViewAt(i);
        if (!view)
            continue;
        Document &doc = view->GetDocument();
        // A document still loading counts as absent: an entry it has is closed below and made anew
        // when the text is complete.
        if (doc.IsLoading())
            continue;
        LanguageClient *client = ClientForDocument(doc, true);
        if (!client)
            continue;
        present.push_back(&doc);
        auto open = std::find_if(m_open.begin(), m_open.end(), [&](OpenDocument const &o) { return o.document == &doc; });
        // A server knows a document by its URI, so a new path means closing the old one and
        // opening the new. Setting the iterator to the end leads into the branch that adds an
        // entry.
        if (open != m_open.end() && open->path != doc.GetFullPath()) {
            Close(*open); // saved under another name
            doc.RemoveTextChangeListener(open->tracker.get());
            m_open.erase(open);
            open = m_open.end();
        }
        if (open == m_open.end()) {
            OpenDocument added;
            added.document = &doc;
            added.path = doc.GetFullPath();
            added.key = client->Entry().language + "\n" + client->Root();
            m_open.push_back(std::move(added));
            // push_back may move the vector's storage, so the iterator is taken afresh.
            open = m_open.end() - 1;
        }
        // The entry waits in m_open while its server starts; the document is opened there once the
        // server runs.
        if (!client->IsRunning())
            continue;
        // After a restart the stored generation is out of date, and the new process knows none of
        // the text. Open also stores the current version and stamp, so nothing else is left to
        // send this time.
        if (open->generation != client->Generation()) {
            Open(*open, doc, *client);
            continue;
        }
        // Goes before didSave, so that the server has the saved text when it hears of the save.
        if (open->textVersion != doc.GetTextVersion())
            SendChange(*open, doc, *client);
        if (!(open->savedStamp == doc.GetModTime())) {
            open->savedStamp = doc.GetModTime();
            client->Notify("textDocument/didSave", {{"textDocument", {{"uri", PathToUri(open->path)}}}});
        }
    }
    // The comparison is by address alone. A document missing from the list may already be
    // destroyed, so neither this loop nor Close may look inside it.
    for (auto open = m_open.begin(); open != m_open.end();) {
        if (std::find(present.begin(), present.end(), open->document) != present.end()) {
            ++open;
            continue;
        }
        Close(*open);
        open = m_open.erase(open);
    }
}

// Tells the server the whole text and makes it the starting point for later changes. Called for a
// new entry and again after a server's restart.
void LanguageServers::Open(OpenDocument &open, Document &doc, LanguageClient &client)
{
    // A tracker from an earlier process is detached first, or the document would go on feeding it
    // beside the new one.
    if (open.tracker)
        doc.RemoveTextChangeListener(open.tracker.get());
    open.tracker.reset();
    if (client.TakesRangedChanges()) {
        // The tracker needs the encoding the server chose, which is known only after initialize
        // was answered.
        open.tracker = std::make_shared<LanguageSyncTracker>(doc, client.Encoding());
        doc.AddTextChangeListener(open.tracker);
    }
    open.generation = client.Generation();
    // This is the protocol's own count: didOpen carries 1 and the following changes 2, 3 and so
    // on. textVersion is the document's count and serves to notice edits.
    open.version = 1;
    open.textVersion = doc.GetTextVersion();
    open.savedStamp = doc.GetModTime();
    client.Notify("textDocument/didOpen", {{"textDocument",
                                            {{"uri", PathToUri(open.path)},
                                             {"languageId", LanguageId(client.Entry().language)},
                                             {"version", open.version},
                                             {"text", DocumentText(doc)}}}});
}

// The edits as one range when the server takes ranges (it has a tracker) and they were all
// told of; else the whole text (a new load, a change made past the tracker).
void LanguageServers::SendChange(OpenDocument &open, Document const &doc, LanguageClient &client)
{
    open.textVersion = doc.GetTextVersion();
    LanguageSyncTracker::Change change = open.tracker ? open.tracker->Take() : LanguageSyncTracker::Change();
    // A change without a range means to the protocol that the text is the whole new document,
    // which is why the other branch replaces the text and sets no range.
    json contentChange = {{"text", std::move(change.text)}};
    if (change.kind == LanguageSyncTracker::Change::Kind::Range)
        contentChange["range"] = {{"start", {{"line", change.start.line}, {"character", change.start.character}}},
                                  {"end", {{"line", change.end.line}, {"character", change.end.character}}}};
    else
        contentChange["text"] = DocumentText(doc);
    client.Notify("textDocument/didChange", {{"textDocument", {{"uri", PathToUri(open.path)}, {"version", ++open.version}}},
                                             {"contentChanges", json::array({std::move(contentChange)})}});
}

// Works from the stored path and key and leaves open.document alone, as that may be gone. The
// file's diagnostics are dropped as well, and the flag makes the views and the problem list
// follow.
void LanguageServers::Close(OpenDocument const &open)
{
    if (open.tracker)
        open.tracker->Stop();
    LanguageClient *client = Client(open.key);
    // Only the process that got didOpen may get didClose; after a restart the generations differ
    // and the new process has never heard of the document.
    if (client && client->IsRunning() && open.generation == client->Generation())
        client->Notify("textDocument/didClose", {{"textDocument", {{"uri", PathToUri(open.path)}}}});
    m_published.erase(open.path);
    m_diagnostics.erase(open.path);
    m_diagnosticsChanged = true;
}

// Keeps a request while its document is open with the text it was asked about and the answer is
// still due. For a request sent at text version 12, typing one letter gives version 13, and the
// server is told to drop it.
void LanguageServers::CancelOverTakenRequests()
{
    for (auto request = m_requests.begin(); request != m_requests.end();) {
        bool overtaken = true; // the document went

        for (auto const &open : m_open)
            if (open.document == request->document)
                overtaken = open.document->GetTextVersion() != request->textVersion;
        LanguageClient *client = Client(request->key);
        // A request that is no longer pending was answered or went down with its server; it is
        // forgotten without a cancel.
        if (!overtaken && client && client->IsPending(request->id)) {
            ++request;
            continue;
        }
        if (overtaken && client)
            client->Cancel(request->id);
        request = m_requests.erase(request);
    }
}

Document const *LanguageServers::FindOpenDocument(std::string const &path) const
{
    for (auto const &open : m_open)
        if (open.path == path)
            return open.document;
    return nullptr;
}

// Type 1 is an error in the protocol. Lesser messages are ignored, and one without a type counts
// as 4, a plain log message.
void LanguageServers::HandleNotification(std::string const &key, std::string const &method, json const &params)
{
    if (method == "textDocument/publishDiagnostics")
        PublishDiagnostics(key, params);
    else if (method == "window/showMessage" && params.value("type", 4) <= 1)
        PostStatusMessage(params.value("message", ""), true);
}

// A server sends a file's complete list each time, so the new one replaces the old, and an empty
// list clears the file's marks. The encoding is stored with it because the conversion happens
// later.
void LanguageServers::PublishDiagnostics(std::string const &key, json const &params)
{
    if (!params.contains("uri") || !params["uri"].is_string())
        return;
    std::string const path = UriToPath(params["uri"].get<std::string>());
    LanguageClient const *client = Client(key);
    m_published[path] = {params.value("diagnostics", json::array()),
                         client ? client->Encoding() : PositionEncoding::Utf16};
    m_diagnosticsChanged = true;
}

// The server's columns become byte indexes against the text the document has now.
void LanguageServers::GiveDiagnosticsToViews(DocViewManager *manager)
{
    // Set when a list arrives or a document is closed; otherwise the conversion and the rebuilding
    // of the list are skipped.
    if (!m_diagnosticsChanged)
        return;
    m_diagnosticsChanged = false;
    m_diagnostics.clear();
    for (auto const &[path, published] : m_published) {
        Document const *doc = FindOpenDocument(path);
        PositionEncoding const encoding = published.encoding;
        // Without an open document, or for a line it doesn't have, there is no text to convert
        // against, so the server's number is used unchanged.
        auto column = [&](int line, int character) {
            if (!doc || line < 0 || line >= doc->LineCount())
                return character;
            return ConvertColumn(doc->GetLine(line), character, encoding, false);
        };
        std::vector<DiagnosticMark> marks;
        for (auto const &item : published.diagnostics) {
            if (!item.is_object() || !item.contains("range") || !item["range"].is_object())
                continue;
            json const &range = item["range"];
            DiagnosticMark mark;
            mark.line = range["start"].value("line", 0);
            mark.endLine = range["end"].value("line", mark.line);
            mark.x = column(mark.line, range["start"].value("character", 0));
            mark.endX = column(mark.endLine, range["end"].value("character", 0));
            // The protocol's severities run from 1 (error) to 4 (hint). A missing one counts as an
            // error, and a number outside is pulled in, so 7 becomes 4.
            mark.severity = std::clamp(item.value("severity", 1), 1, 4);
            mark.message = item.value("message", "");
            // The mark keeps the first line of a message, since the status message and the problem
            // list show it as one line.
            if (size_t const end = mark.message.find('\n'); end != std::string::npos)
                mark.message.resize(end);
            marks.push_back(std::move(mark));
        }
        // Ordered by line and then column; marks at the same place stay in the server's order.
        std::stable_sort(marks.begin(), marks.end(), [](DiagnosticMark const &a, DiagnosticMark const &b) {
            return a.line != b.line ? a.line < b.line : a.x < b.x;
        });
        m_diagnostics[path] = std::move(marks);
    }
    // Reads m_diagnostics, so it has to come after the loop that fills it.
    ListProblems();
    for (int i = 0; manager && i < manager->Count(); ++i) {
        DocView *view = manager->ViewAt(i);
        if (!view)
            continue;
        auto const found = m_diagnostics.find(view->GetDocument().GetFullPath());
        // A document without an entry is given an empty list, which takes away marks from earlier.
        view->SetDiagnostics(found == m_diagnostics.end() ? std::vector<DiagnosticMark>{} : found->second);
    }
}

// Every file's diagnostics in the "Problems" tab, as hits that Enter opens. Told directly
// rather than sent: a list rebuilt on every change would fill the command history.
void LanguageServers::ListProblems()
{
    GuiManager *gui = Service<GuiManager>::Get();
    Widget *problems = gui ? gui->GetWidgetByName("ProblemsView") : nullptr;
    if (!problems)
        return;
    problems->HandleCommand("LanguageServers", "DeleteAll", nullptr);
    for (auto const &[path, marks] : m_diagnostics)
        for (DiagnosticMark const &mark : marks) {
            std::string const line = std::to_string(mark.line + 1);
            std::string const text = path + ":" + line + ":" + std::to_string(mark.x + 1) + ": " +
                                     SeverityName(mark.severity) + ": " + mark.message + ";" + path + ";" + line;
            problems->HandleCommand("LanguageServers", "InsertLine", text.c_str());
        }
}

void LanguageServers::ShowDiagnosticAtCursor(DocViewManager *manager)
{
    DocView *view = CurrentView(manager);
    if (!view)
        return;
    Document const &doc = view->GetDocument();
    DiagnosticMark const *mark = DiagnosticAt(view->GetDiagnostics(), doc.CursorX(), doc.CursorY());
    // Path, place and message together identify what was last shown, so the message is posted when
    // the cursor reaches a mark and not again in each frame. Leaving the mark stores an empty
    // text, so coming back posts it once more.
    std::string const shown = mark ? doc.GetFullPath() + "\n" + std::to_string(mark->line) + ":" +
                                         std::to_string(mark->x) + "\n" + mark->message
                                   : std::string();
    if (shown == m_shownAtCursor)
        return;
    m_shownAtCursor = shown;
    if (mark)
        PostStatusMessage(mark->message, mark->severity == DiagnosticMark::Error);
}

std::string LanguageServers::DescribeDiagnostics(DocViewManager *manager) const
{
    DocView *view = CurrentView(manager);
    if (!view)
        return {};
    std::string text;
    for (DiagnosticMark const &mark : view->GetDiagnostics()) {
        if (!text.empty())
            text += '\n';
        text += std::to_string(mark.line + 1) + ":" + std::to_string(mark.x + 1) + ": " + SeverityName(mark.severity) +
                ": " + mark.message;
    }
    return text;
}

std::string LanguageServers::DescribeStatus() const
{
    if (m_clients.empty())
        return "no language servers";
    std::string text;
    for (auto const &[key, client] : m_clients) {
        if (!text.empty())
            text += '\n';
        text += client->Describe();
    }
    return text;
}

// Takes a single location, an array of them, or null, which gives an empty list. Items without a
// path or a start are left out.
std::vector<SourceLocation> LocationsOf(json const &answer, PositionEncoding encoding)
{
    std::vector<SourceLocation> locations;
    auto add = [&](json const &item) {
        if (!item.is_object())
            return;
        // Location, or LocationLink.
        std::string const uri = item.value("uri", item.value("targetUri", ""));
        json const range = item.contains("range") ? item["range"]
                                                  : item.value("targetSelectionRange", item.value("targetRange", json()));
        if (uri.empty() || !range.is_object() || !range.contains("start"))
            return;
        SourceLocation location;
        location.path = UriToPath(uri);
        // The column stays in the server's units together with their encoding, because converting
        // it needs the line's text and the file may not be open yet. GoTo converts it.
        location.line = range["start"].value("line", 0);
        location.character = range["start"].value("character", 0);
        location.encoding = encoding;
        locations.push_back(std::move(location));
    };
    if (answer.is_array())
        for (auto const &item : answer)
            add(item);
    else
        add(answer);
    return locations;
}

// Opens the file if needed and puts the cursor at the place. False when the file could not be
// opened.
bool LanguageServers::GoTo(DocViewManager &manager, SourceLocation const &location)
{
    int const index = manager.OpenDoc(location.path);
    if (index < 0)
        return false;
    manager.MakeDocCurrent(index);
    DocView *view = manager.ViewAt(index);
    if (!view)
        return false;
    Document &doc = view->GetDocument();
    // The server's line may lie past the end of the text as it is now, so it is brought into range
    // before the line is read.
    int y = std::clamp(location.line, 0, doc.LineCount() - 1);
    // Converted against the text as it is open now.
    int x = ConvertColumn(doc.GetLine(y), location.character, location.encoding, false);
    doc.ClampPosition(x, y);
    doc.SetCursor(x, y, false);
    doc.m_desiredColumn = -1;
    RequestScrollHint(doc, 0.3f);
    return true;
}

// True means that the question was sent, not that something was found; the outcome follows from a
// later Poll. On false, reason says why nothing was asked.
bool LanguageServers::GotoDefinition(DocViewManager *manager, std::string &reason)
{
    Document const *doc = nullptr;
    LanguageClient *client = ClientOfCurrentDocument(manager, doc, reason);
    if (!client)
        return false;
    RequestDefinition(*doc, *client);
    return true;
}

// For a given document instead of the current one, and without a reason on failure. It doesn't
// create a client.
bool LanguageServers::FindDefinition(Document const &doc)
{
    LanguageClient *client = ClientForDocument(doc, false);
    if (!client)
        return false;
    RequestDefinition(doc, *client);
    return true;
}

// Sends the request about the document (after the changes the server has not seen yet)
// and remembers it, so that an edit before its answer cancels it. The handler runs with
// the document still open and unchanged.
void LanguageServers::RequestAbout(Document const &doc, LanguageClient &client, std::string const &method, json params,
                                   std::function<void(bool ok, json const &result, Document &doc)> handler)
{
    SyncDocuments(m_manager); // the server sees the text the position is in
    std::string const key = client.Entry().language + "\n" + client.Root();
    // Filled in here, so callers pass only the parameters that differ between methods.
    params["textDocument"] = {{"uri", PathToUri(doc.GetFullPath())}};
    // Kept as an address to compare. The document is read only after one of the manager's views
    // turns out to show it, which proves that it still exists.
    Document const *asked = &doc;
    std::uint64_t const version = doc.GetTextVersion();
    int const id = client.Request(method, std::move(params), [this, asked, version, handler](bool ok, json const &result) {
        for (int i = 0; m_manager && i < m_manager->Count(); ++i)
            if (DocView *view = m_manager->ViewAt(i); view && &view->GetDocument() == asked) {
                // Poll handles answers before it cancels overtaken requests, so an answer about
                // older text can still get here and must be dropped; its positions would no longer
                // fit.
                if (asked->GetTextVersion() == version)
                    handler(ok, result, view->GetDocument());
                // Stops at the first view that shows the document, so the handler runs at most
                // once.
                return;
            }
    });
    m_requests.push_back({key, id, &doc, version});
}

json LanguageServers::CursorPosition(Document const &doc, LanguageClient const &client)
{
    return Position(doc, doc.CursorX(), doc.CursorY(), client.Encoding());
}

void LanguageServers::RequestDefinition(Document const &doc, LanguageClient &client)
{
    PositionEncoding const encoding = client.Encoding();
    RequestAbout(doc, client, "textDocument/definition", {{"position", CursorPosition(doc, client)}},
                 [this, encoding](bool ok, json const &result, Document &) {
        DocViewManager *manager = m_manager;
        std::vector<SourceLocation> const locations = ok ? LocationsOf(result, encoding) : std::vector<SourceLocation>{};
        if (!manager)
            return;
        // An answer without places and a refused request are told apart, so the user knows whether
        // looking again later may help.
        if (locations.empty()) {
            PostStatusMessage(ok ? "No definition found" : "The language server could not look for the definition", true);
            return;
        }
        if (locations.size() == 1) {
            GoTo(*manager, locations[0]);
            return;
        }
        // Several: the go-anywhere box lists them as "path:line" (the results view when
        // there is no box).
        std::string places;
        // Lines count from 1 in this list, while the protocol counts from 0.
        for (SourceLocation const &location : locations)
            places += (places.empty() ? "" : "\n") + location.path + ":" + std::to_string(location.line + 1);
        GuiManager *gui = Service<GuiManager>::Get();
        if (Widget *box = gui ? gui->GetWidgetByName("GoAnywhereBox") : nullptr)
            box->HandleCommand("LanguageServers", "ListPlaces", places.c_str());
        else
            ListLocations("Definitions", locations);
    });
}

// The text of line y of the file: from its document when open, else from the disk.
std::string LanguageServers::LineOf(std::string const &path, int y)
{
    if (Document const *doc = FindOpenDocument(path))
        return y >= 0 && y < doc->LineCount() ? std::string(doc->GetLine(y)) : std::string();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // Line y takes y + 1 reads: for y = 2 three lines are read and the last is kept. A negative y
    // reads nothing and gives an empty text.
    for (int i = 0; i <= y && std::getline(in, line); ++i) {
    }
    // The file is read as binary, so the carriage return of a Windows line end is still there.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Places in the results view, grouped by file as find in files lists its hits.
void LanguageServers::ListLocations(std::string const &heading, std::vector<SourceLocation> const &locations)
{
    GuiManager *gui = Service<GuiManager>::Get();
    Widget *results = gui ? gui->GetWidgetByName("SearchResultsView") : nullptr;
    if (!results)
        return;
    gui->Show("SearchResultsView");
    results->HandleCommand("LanguageServers", "DeleteAll", nullptr);
    // Rows have the form text;file;line. Headings leave the last two empty.
    results->HandleCommand("LanguageServers", "InsertLine",
                           (heading + ": " + std::to_string(locations.size()) + ";;").c_str());
    std::string file;
    for (SourceLocation const &location : locations) {
        // A heading is written when the path differs from the one before, so the places of a file
        // must stand together or its heading comes more than once. FindReferences sorts for this.
        if (location.path != file) {
            file = location.path;
            results->HandleCommand("LanguageServers", "InsertLine", (file + ";;").c_str());
        }
        std::string const line = std::to_string(location.line + 1);
        std::string const text = " " + line + ": " + LineOf(location.path, location.line) + ";" + file + ";" + line;
        results->HandleCommand("LanguageServers", "InsertLine", text.c_str());
    }
}

bool LanguageServers::FindReferences(DocViewManager *manager, std::string &reason)
{
    Document const *doc = nullptr;
    LanguageClient *client = ClientOfCurrentDocument(manager, doc, reason);
    if (!client)
        return false;
    PositionEncoding const encoding = client->Encoding();
    // Taken now for the heading, because the cursor may move before the answer without making it
    // invalid.
    std::string const word = doc->GetWordAtCursor(doc->CursorX(), doc->CursorY());
    RequestAbout(*doc, *client, "textDocument/references",
                 {{"position", CursorPosition(*doc, *client)}, {"context", {{"includeDeclaration", true}}}},
                 [this, encoding, word](bool ok, json const &result, Document &) {
        std::vector<SourceLocation> locations = ok ? LocationsOf(result, encoding) : std::vector<SourceLocation>{};
        if (locations.empty()) {
            PostStatusMessage(ok ? "No references found" : "The language server could not look for references", true);
            return;
        }
        // Brings the places of a file together for ListLocations, in line order; several on one
        // line stay as the server sent them.
        std::stable_sort(locations.begin(), locations.end(), [](SourceLocation const &a, SourceLocation const &b) {
            return a.path != b.path ? a.path < b.path : a.line < b.line;
        });
        ListLocations("References to " + word, locations);
    });
    return true;
}

bool LanguageServers::FormatDocument(DocViewManager *manager, std::string &reason)
{
    Document const *doc = nullptr;
    LanguageClient *client = ClientOfCurrentDocument(manager, doc, reason);
    if (!client)
        return false;
    PositionEncoding const encoding = client->Encoding();
    json params = {{"options", {{"tabSize", doc->GetTabSize()}, {"insertSpaces", doc->GetSetting("TabsAsSpaces") != 0}}}};
    // A selection is formatted alone, when the server can.
    int x0, y0, x1, y1;
    // A selection that begins and ends at the same place counts as none. GetSelection has to come
    // first, as it fills in the coordinates compared after it.
    bool const selected = doc->GetSelection(x0, y0, x1, y1) && (x0 != x1 || y0 != y1);
    // A server may announce this with true or with an object of options, so everything but false
    // counts as support; a missing entry reads as false.
    bool const ranges = client->Capabilities().value("documentRangeFormattingProvider", json(false)) != json(false);
    if (selected && ranges)
        params["range"] = {{"start", Position(*doc, x0, y0, encoding)}, {"end", Position(*doc, x1, y1, encoding)}};
    std::string const method = selected && ranges ? "textDocument/rangeFormatting" : "textDocument/formatting";
    RequestAbout(*doc, *client, method, std::move(params),
                 [encoding](bool ok, json const &result, Document &target) {
        if (!ok) {
            PostStatusMessage("The language server could not format the document", true);
            return;
        }
        // The number of edits applied decides the message: none means that the text already had
        // the server's format.
        int const applied = ApplyTextEdits(target, result, encoding);
        PostStatusMessage(applied ? "Formatted" : "Already formatted", false);
    });
    return true;
}

// Asks the server for the edits and lets ApplyWorkspaceEdit carry them out when they come. An
// empty name is refused here, before the server is troubled with it.
bool LanguageServers::Rename(DocViewManager *manager, std::string const &newName, std::string &reason)
{
    Document const *doc = nullptr;
    LanguageClient *client = ClientOfCurrentDocument(manager, doc, reason);
    if (!client)
        return false;
    if (newName.empty()) {
        reason = "no new name given";
        return false;
    }
    PositionEncoding const encoding = client->Encoding();
    RequestAbout(*doc, *client, "textDocument/rename", {{"position", CursorPosition(*doc, *client)}, {"newName", newName}},
                 [this, encoding](bool ok, json const &result, Document &) {
        // A null result comes from a server that found nothing to rename, and is reported like an
        // error.
        if (!ok || !result.is_object()) {
            PostStatusMessage("The language server could not rename that", true);
            return;
        }
        ApplyWorkspaceEdit(result, encoding);
    });
    return true;
}

// Each open file's edits as one undo step in its document. Files that are not open are
// rewritten on disk through the safe rewrite, once the user has agreed to their number;
// without that nothing changes anywhere.
void LanguageServers::ApplyWorkspaceEdit(json const &edit, PositionEncoding encoding)
{
    // Both forms of the answer end up in one list of paths and edits: changes maps URIs to edits,
    // documentChanges is an array of documents with theirs. Entries of the array without those two
    // keys, such as one that creates a file, are passed over.
    std::vector<std::pair<std::string, json>> files;
    if (edit.contains("changes") && edit["changes"].is_object())
        for (auto const &[uri, edits] : edit["changes"].items())
            files.emplace_back(UriToPath(uri), edits);
    if (edit.contains("documentChanges") && edit["documentChanges"].is_array())
        for (auto const &change : edit["documentChanges"])
            if (change.contains("textDocument") && change.contains("edits"))
                files.emplace_back(UriToPath(change["textDocument"].value("uri", "")), change["edits"]);
    DocViewManager *manager = m_manager;
    if (!manager || files.empty())
        return;
    // Counted before the first edit, so the question can be asked while nothing has changed yet.
    int closed = 0;
    for (auto const &file : files)
        closed += manager->GetDocViewIndex(file.first) < 0 ? 1 : 0;
    if (closed > 0) {
        std::string const question = "The new name also goes into " + std::to_string(closed) +
                                     (closed == 1 ? " file that is not open" : " files that are not open") +
                                     "; they are written at once. Rename?";
        if (ShowMessageBox("Rename", question, MessageBoxButtons::YesNo) != MessageBoxAnswer::Yes) {
            PostStatusMessage("Rename cancelled", false);
            return;
        }
    }
    int changed = 0;
    std::string failures;
    for (auto const &[path, edits] : files) {
        int const index = manager->GetDocViewIndex(path);
        if (DocView *view = index >= 0 ? manager->ViewAt(index) : nullptr) {
            changed += ApplyTextEdits(view->GetDocument(), edits, encoding) > 0 ? 1 : 0;
            continue;
        }
        // A document that no view shows, used to load the file, apply the edits and write it back.
        // A file that fails is noted and the rest go on, so files done before it keep their
        // changes.
        Document file;
        if (!file.Load(path)) {
            failures += "\n" + path + ": " + file.GetLoadError();
            continue;
        }
        if (ApplyTextEdits(file, edits, encoding) > 0 && !file.WriteLines(path))
            failures += "\n" + path + ": " + file.GetSaveError();
        else
            ++changed;
    }
    // With failures the message lists those files and their reasons in place of the count.
    if (!failures.empty())
        PostStatusMessage("Rename: some files could not be changed:" + failures, true);
    else
        PostStatusMessage("Renamed in " + std::to_string(changed) + (changed == 1 ? " file" : " files"), false);
}

namespace {

// The place in the table is the protocol's number for the kind, which starts at 1, so the order
// must not change: 3 is a function, 22 a struct. Numbers outside the table give an empty name.
char const *CompletionKindName(int kind)
{
    static char const *const names[] = {"",         "text",     "method",   "function", "constructor", "field",
                                        "variable", "class",    "interface", "module",  "property",    "unit",
                                        "value",    "enum",     "keyword",  "snippet",  "colour",      "file",
                                        "reference", "folder",  "member",   "constant", "struct",      "event",
                                        "operator", "type"};
    return kind > 0 && kind < static_cast<int>(std::size(names)) ? names[kind] : "";
}

// An empty prefix fits everything, which is how the whole list is kept right after a member
// access; "Pri" fits "printf".
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

// After each change of the current document that leaves the cursor after a word character
// or a member access ("." "->" "::"), its server is asked what could go there; the answer
// joins the view's completion pop-up, the server's items first.
void LanguageServers::RequestCompletionAfterTyping(DocViewManager *manager)
{
    Document const *doc = CurrentDocument(manager);
    if (!doc)
        return;
    // Switching to another document is not a change. The version is stored before the tests below,
    // so a given text leads to one question at most, also when they turn it down.
    bool const changed = doc == m_completionDocument && doc->GetTextVersion() != m_completionVersion;
    m_completionDocument = doc;
    m_completionVersion = doc->GetTextVersion();
    LanguageClient *client = changed ? ClientForDocument(*doc, false) : nullptr;
    if (!client || !client->IsRunning() || doc->CursorX() <= 0 || doc->m_columnMode ||
        doc->CursorY() >= doc->LineCount())
        return;
    std::string_view const line = doc->GetLine(doc->CursorY());
    // The cursor may stand beyond the end of the line, so x is limited before characters are read.
    int const x = std::min(doc->CursorX(), static_cast<int>(line.size()));
    char const before = x > 0 ? line[static_cast<size_t>(x - 1)] : 0;
    char const twoBefore = x > 1 ? line[static_cast<size_t>(x - 2)] : 0;
    // At the start of an argument the call's signature is of more use than a list of names, so
    // that is asked for instead.
    if (before == '(' || before == ',') {
        RequestSignatureHelp(*doc, *client);
        return;
    }
    // The arrow and the double colon need both characters: a lone ">" or ":" asks nothing.
    bool const member = before == '.' || (before == '>' && twoBefore == '-') || (before == ':' && twoBefore == ':');
    if (!member && !Document::IsWordChar(static_cast<unsigned char>(before)))
        return;
    // Walks back to the start of the word. With "foo.ba" and the cursor at 6, start is 4 and the
    // prefix "ba"; straight after the dot start equals x and the prefix is empty.
    int start = x;
    while (start > 0 && Document::IsWordChar(static_cast<unsigned char>(line[static_cast<size_t>(start - 1)])))
        --start;
    std::string const prefix(line.substr(static_cast<size_t>(start), static_cast<size_t>(x - start)));
    PositionEncoding const encoding = client->Encoding();
    int const y = doc->CursorY();
    RequestAbout(*doc, *client, "textDocument/completion", {{"position", CursorPosition(*doc, *client)}},
                 [encoding, start, prefix, x, y](bool ok, json const &result, Document &target) {
        // Moving the cursor doesn't change the text version, so the check in RequestAbout would
        // let this answer through; the place is compared here.
        if (!ok || target.CursorX() != x || target.CursorY() != y || !ViewShowing(target))
            return;
        // The answer is either a list object with items inside or the bare array. Null is neither
        // and ends at the next test.
        json const &items = result.is_object() ? result.value("items", json::array()) : result;
        if (!items.is_array())
            return;
        // The sort text is needed until the order is settled and is not part of what the pop-up
        // gets.
        struct Ranked {
            std::string sortText;
            CompletionEntry entry;
        };
        std::vector<Ranked> ranked;
        for (auto const &item : items) {
            if (!item.is_object() || !item.contains("label"))
                continue;
            CompletionEntry entry;
            entry.word = item.value("label", "");
            // clangd puts a space or bullet before its labels.
            while (!entry.word.empty() && (entry.word[0] == ' ' || static_cast<unsigned char>(entry.word[0]) >= 0x80))
                entry.word.erase(0, 1);
            // Servers may send more than fits the word typed so far; the filter text, or the label
            // without one, has to begin with it.
            if (!StartsWithNoCase(item.value("filterText", entry.word), prefix))
                continue;
            entry.kind = CompletionKindName(item.value("kind", 0));
            // The text to insert is the first one present of insertText, filterText and label; a
            // textEdit below overrides it.
            entry.insertText = item.value("insertText", item.value("filterText", entry.word));
            entry.replaceStart = start;
            if (item.contains("textEdit") && item["textEdit"].is_object()) {
                json const &edit = item["textEdit"];
                entry.insertText = edit.value("newText", entry.insertText);
                // An edit has either one range or separate insert and replace ranges, of which
                // replace is taken. Its start may lie before the word, for instance when the dot
                // is to be replaced as well.
                json const range = edit.contains("range") ? edit["range"] : edit.value("replace", json());
                if (range.is_object() && range.contains("start"))
                    entry.replaceStart = ConvertColumn(target.GetLine(y), range["start"].value("character", 0), encoding, false);
            }
            ranked.push_back({item.value("sortText", entry.word), std::move(entry)});
        }
        // Sorted before the cut to kServerCompletions, so the entries that are dropped are the
        // ones the server ranks last. Equal sort texts keep the server's order.
        std::stable_sort(ranked.begin(), ranked.end(), [](Ranked const &a, Ranked const &b) { return a.sortText < b.sortText; });
        std::vector<CompletionEntry> entries;
        for (size_t i = 0; i < ranked.size() && i < kServerCompletions; ++i)
            entries.push_back(std::move(ranked[i].entry));
        if (!entries.empty())
            ViewShowing(target)->GetAutoCompletion().ShowServerItems(target, std::move(entries));
    });
}

namespace {

// Hover contents: a string, a MarkedString, an array of them, or MarkupContent; code fences
// of Markdown are left out.
std::string HoverText(json const &contents)
{
    std::string text;
    if (contents.is_string())
        text = contents.get<std::string>();
    else if (contents.is_object())
        text = contents.value("value", "");
    else if (contents.is_array())
        for (auto const &part : contents)
            text += (text.empty() ? "" : "\n") + HoverText(part);
    // Lines that open or close a code fence and "---" separators are dropped; the code between
    // fences stays. Kept lines end in a newline, so contents without a usable line give an empty
    // text, which RequestHover takes as no answer.
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view const line = std::string_view(text).substr(start, end - start);
        if (!line.starts_with("```") && line != "---")
            kept += std::string(line) + "\n";
        start = end + 1;
    }
    return kept;
}

} // namespace

namespace {

// Indexed by the protocol's symbol numbers, which differ from those for completions: a function is
// 12 here and 3 there. The order must not change.
char const *SymbolKindName(int kind)
{
    static char const *const names[] = {"",          "file",     "module",   "namespace", "package",  "class",
                                        "method",    "property", "field",    "constructor", "enum",   "interface",
                                        "function",  "variable", "constant", "string",    "number",   "boolean",
                                        "array",     "object",   "key",      "null",      "enum member", "struct",
                                        "event",     "operator", "type parameter"};
    return kind > 0 && kind < static_cast<int>(std::size(names)) ? names[kind] : "";
}

// DocumentSymbol trees (children inside) or flat SymbolInformation lists.
void CollectSymbols(json const &items, std::string const &path, std::vector<DocumentSymbol> &symbols)
{
    if (!items.is_array())
        return;
    for (auto const &item : items) {
        if (!item.is_object())
            continue;
        DocumentSymbol symbol;
        symbol.name = item.value("name", "");
        symbol.kind = SymbolKindName(item.value("kind", 0));
        symbol.path = path;
        // The tree form gives the range of the name itself in selectionRange; the flat form has
        // its range inside location.
        json const range = item.contains("selectionRange") ? item["selectionRange"]
                                                           : item.value("location", json::object()).value("range", json());
        if (range.is_object() && range.contains("start"))
            symbol.line = range["start"].value("line", 0);
        // An item without a name is left out, but its children are still collected. A parent is
        // added before its children.
        if (!symbol.name.empty())
            symbols.push_back(symbol);
        if (item.contains("children"))
            CollectSymbols(item["children"], path, symbols);
    }
}

} // namespace

// False means that nothing was asked and answer will not be called. After true it is called later
// with the symbols, or with an empty list when the server refuses; it is never called if the
// document changes or closes first.
bool LanguageServers::RequestDocumentSymbols(DocViewManager *manager,
                                             std::function<void(std::vector<DocumentSymbol>)> answer)
{
    Document const *doc = CurrentDocument(manager);
    LanguageClient *client = doc ? ClientForDocument(*doc, false) : nullptr;
    if (!client)
        return false;
    std::string const path = doc->GetFullPath();
    RequestAbout(*doc, *client, "textDocument/documentSymbol", json::object(),
                 [answer, path](bool ok, json const &result, Document &) {
        std::vector<DocumentSymbol> symbols;
        if (ok)
            CollectSymbols(result, path, symbols);
        // By line, and stable, so a parent stays ahead of a child that begins on the same line.
        std::stable_sort(symbols.begin(), symbols.end(),
                         [](DocumentSymbol const &a, DocumentSymbol const &b) { return a.line < b.line; });
        answer(std::move(symbols));
    });
    return true;
}

std::string LanguageServers::WordAtCursor(DocViewManager *manager) const
{
    Document const *doc = CurrentDocument(manager);
    return doc ? doc->GetWordAtCursor(doc->CursorX(), doc->CursorY()) : std::string();
}

// The signature of the call being typed, its current parameter on a line of its own, in
// the hover box at the cursor until the cursor leaves the call's line or the call is closed.
void LanguageServers::RequestSignatureHelp(Document const &doc, LanguageClient &client)
{
    int const x = doc.CursorX();
    int const y = doc.CursorY();
    RequestAbout(doc, client, "textDocument/signatureHelp", {{"position", CursorPosition(doc, client)}},
                 [this, x, y](bool ok, json const &result, Document &target) {
        // The box belongs to the place where the bracket or comma was typed, so an answer that
        // finds the cursor elsewhere is dropped.
        if (!ok || !result.is_object() || !ViewShowing(target) || target.CursorX() != x || target.CursorY() != y)
            return;
        json const signatures = result.value("signatures", json::array());
        if (!signatures.is_array() || signatures.empty())
            return;
        // An index past the end picks the last signature: 5 with two signatures gives 1.
        size_t const active = std::min<size_t>(result.value("activeSignature", 0), signatures.size() - 1);
        json const &signature = signatures[active];
        std::string text = signature.value("label", "");
        json const parameters = signature.value("parameters", json::array());
        // The signature's own active parameter goes before the one for the whole answer. A number
        // past the last parameter adds no line.
        size_t const parameter = static_cast<size_t>(signature.value("activeParameter", result.value("activeParameter", 0)));
        if (parameters.is_array() && parameter < parameters.size()) {
            // The label is the parameter's text or a pair of start and end offsets: in "f(int a,
            // int b)" the pair 9 and 14 takes 5 characters from 9, "int b".
            json const &label = parameters[parameter]["label"];
            if (label.is_string())
                text += "\n" + label.get<std::string>();
            else if (label.is_array() && label.size() == 2) // offsets into the signature's label
                text += "\n" + std::string(signature.value("label", "")).substr(label[0].get<size_t>(),
                                                                                label[1].get<size_t>() - label[0].get<size_t>());
        }
        ViewShowing(target)->SetHover(text, x, y);
        // Remembers where the box appeared, as FollowHover compares the cursor with this place.
        // The last value marks it as a signature, which typing on does not close.
        m_hover = {&target, target.GetTextVersion(), target.CursorX(), target.CursorY(), false, true};
    });
}

bool LanguageServers::Hover(DocViewManager *manager, std::string &reason)
{
    Document const *doc = nullptr;
    LanguageClient *client = ClientOfCurrentDocument(manager, doc, reason);
    if (!client)
        return false;
    RequestHover(*doc, *client, doc->CursorX(), doc->CursorY(), false);
    return true;
}

std::string LanguageServers::ShownHover(DocViewManager *manager) const
{
    DocView *view = CurrentView(manager);
    return view ? view->GetHoverText() : std::string();
}

// The place asked about may be under the mouse, away from the text cursor; the box is shown at
// that place.
void LanguageServers::RequestHover(Document const &doc, LanguageClient &client, int x, int y, bool byMouse)
{
    RequestAbout(doc, client, "textDocument/hover", {{"position", Position(doc, x, y, client.Encoding())}},
                 [this, x, y, byMouse](bool ok, json const &result, Document &target) {
        if (!ViewShowing(target))
            return;
        std::string const text = ok && result.is_object() ? HoverText(result.value("contents", json())) : std::string();
        // Someone who asked by command is told that there is nothing. For a mouse that happens to
        // rest on a word, silence is right.
        if (text.empty()) {
            if (!byMouse)
                PostStatusMessage("Nothing known about that", false);
            return;
        }
        ViewShowing(target)->SetHover(text, x, y);
        // Stores the cursor as it is now and not the place asked about, since a move of the cursor
        // takes the box away.
        m_hover = {&target, target.GetTextVersion(), target.CursorX(), target.CursorY(), byMouse};
    });
}

// The mouse resting on a name for a moment asks about it; moving the mouse (for that box),
// moving the cursor or changing the text takes the box away.
void LanguageServers::FollowHover(double now, DocViewManager *manager)
{
    InputManager const *input = Service<InputManager>::Get();
    DocView *view = CurrentView(manager);
    // Compared with the position stored at the last move, which is updated further down, after the
    // box had its chance to close.
    bool const moved = input && (input->GetMouseX() != m_mouseX || input->GetMouseY() != m_mouseY);
    if (m_hover.document) {
        Document const *doc = m_hover.document;
        bool const current = view && &view->GetDocument() == doc;
        bool gone = !current || (m_hover.byMouse && moved);
        if (m_hover.signature) {
            // Typing on inside the call keeps it; leaving the line, going back before the
            // call or closing it ends it.
            std::string_view const line =
                current && doc->CursorY() < doc->LineCount() ? doc->GetLine(doc->CursorY()) : std::string_view();
            int const x = doc->CursorX();
            gone = gone || doc->CursorY() != m_hover.cursorY || x < m_hover.cursorX ||
                   (x > 0 && x <= static_cast<int>(line.size()) && line[static_cast<size_t>(x - 1)] == ')');
        } else {
            // The test of gone stands first, so the document is not read once the current view no
            // longer shows it; it may have been closed.
            gone = gone || doc->GetTextVersion() != m_hover.textVersion || doc->CursorX() != m_hover.cursorX ||
                   doc->CursorY() != m_hover.cursorY;
        }
        if (gone) {
            // The box is cleared only in the view that still shows its document; another view that
            // has become current is left alone.
            if (current)
                view->SetHover("", 0, 0);
            m_hover = {};
        }
    }
    if (!input || !view)
        return;
    // A move starts the waiting time again and allows a new question for the next place of rest.
    if (moved) {
        m_mouseX = input->GetMouseX();
        m_mouseY = input->GetMouseY();
        m_mouseSince = now;
        m_mouseAsked = false;
    }
    if (m_mouseAsked || !view->IsMouseOver())
        return;
    if (now - m_mouseSince < kHoverDelay) {
        // A mouse at rest brings no input, so the loop may be sleeping when the time is up; this
        // wakes it for the question.
        GetFramePacer().RequestWakeUpBy(m_mouseSince + kHoverDelay);
        return;
    }
    // Set before the place is looked at, so a rest on blank space or in the gutter is checked once
    // and not again in each frame.
    m_mouseAsked = true;
    DocView::MousePlace const place = view->MouseToText(m_mouseX, m_mouseY);
    Document const &doc = view->GetDocument();
    LanguageClient *client = ClientForDocument(doc, false);
    if (!client || !client->IsRunning() || !place.inText || place.inGutter ||
        !Document::IsWordChar(static_cast<unsigned char>(doc.GetChar(place.x, place.y))))
        return;
    RequestHover(doc, *client, place.x, place.y, true);
}

Document const *LanguageServers::CurrentDocument(DocViewManager *manager)
{
    DocView *view = CurrentView(manager);
    return view ? &view->GetDocument() : nullptr;
}

// The reason given when no client was found: there is no document, it has no file yet, or no
// server is at work for its path.
std::string LanguageServers::NotServed(Document const *doc)
{
    if (!doc)
        return "no document";
    return "no language server serves " + (doc->HasFile() ? doc->GetFullPath() : std::string("an untitled document"));
}

// Sets doc in either case and reason only on failure. No client is created here: SyncDocuments
// does that for documents in the manager, so one it has not yet seen counts as not served.
LanguageClient *LanguageServers::ClientOfCurrentDocument(DocViewManager *manager, Document const *&doc,
                                                         std::string &reason)
{
    doc = CurrentDocument(manager);
    LanguageClient *client = doc ? ClientForDocument(*doc, false) : nullptr;
    if (!client)
        reason = NotServed(doc);
    return client;
}
