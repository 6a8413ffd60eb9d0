// The editor's side of its language servers: one client per language and server root,
// the open documents kept in step with them (opened, changed, saved, closed; unsaved text
// included), their diagnostics given to the document views, and the requests that ask
// about the text at the cursor (definition and others). The receiver "LanguageServers"
// (LanguageServersCommands.cpp). Main thread only: Poll runs once a frame.
#pragma once

#include "commands/CommandReceiver.h"
#include "commands/CommandTable.h"
#include "docmanager/LanguageClient.h"
#include "docmanager/LanguageServerConfig.h"
#include "docmanager/LanguageSyncTracker.h"
#include "document/DefinitionFinder.h"
#include "docview/DiagnosticMarks.h"
#include "foundation/FileStamp.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DocViewManager;
class Document;

// A place in a file as a server's answer names it: the column is the server's, converted
// once the file is open.
struct SourceLocation {
    std::string path;
    int line = 0;
    int character = 0;
    PositionEncoding encoding = PositionEncoding::Utf16;
};

// The places a definition or references answer names (Location, Location[], LocationLink[]).
std::vector<SourceLocation> LocationsOf(nlohmann::json const &answer, PositionEncoding encoding);

// A name the current document defines, as its server lists them.
struct DocumentSymbol {
    std::string name;
    std::string kind; // "function", "class"...
    std::string path;
    int line = 0;     // 0-based
};

class LanguageServers : public CommandReceiver, public DefinitionFinder {
public:
    LanguageServers(std::vector<LanguageServerEntry> entries, std::string logPath);
    ~LanguageServers() override;

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    static std::vector<CommandInfo> DescribeOwnCommands();

    // Starts servers for documents that want one, sends what changed, handles the answers
    // (now: GetHighResTime's clock). The manager may be absent.
    void Poll(double now, DocViewManager *manager);

    // The current document's diagnostics, one "line:column: severity: message" (1-based)
    // per line.
    std::string DescribeDiagnostics(DocViewManager *manager) const;
    // Every server's line from LanguageClient::Describe; "no language servers" when none.
    std::string DescribeStatus() const;
    // The diagnostics of every file, by path, in document positions.
    std::map<std::string, std::vector<DiagnosticMark>> const &AllDiagnostics() const { return m_diagnostics; }

    // Asks the current document's server for the definition of what is at the cursor and
    // goes there (several: they are listed). False with the reason when no server serves
    // the document.
    bool GotoDefinition(DocViewManager *manager, std::string &reason);
    // The references to the name at the cursor, listed in the results view.
    bool FindReferences(DocViewManager *manager, std::string &reason);
    // The server's layout of the current document (of the selection when there is one and
    // the server formats ranges), as one undo step.
    bool FormatDocument(DocViewManager *manager, std::string &reason);
    // The name at the cursor renamed everywhere the server knows of: one undo step in each
    // open file's document; files not open are rewritten safely once the user agrees.
    bool Rename(DocViewManager *manager, std::string const &newName, std::string &reason);
    // The names the current document defines, nested ones too, in the order of the text;
    // the answer comes later through the callback (not at all without a server).
    bool RequestDocumentSymbols(DocViewManager *manager, std::function<void(std::vector<DocumentSymbol>)> answer);
    // The word at the current document's cursor ("" without a document).
    std::string WordAtCursor(DocViewManager *manager) const;
    // What the server says about the name at the cursor, in a box below it.
    bool Hover(DocViewManager *manager, std::string &reason);
    // The text of the current view's hover box, empty when it shows none.
    std::string ShownHover(DocViewManager *manager) const;
    // DefinitionFinder: the same for the document, when a server serves it.
    bool FindDefinition(Document const &doc) override;
    // Opens the file (or shows its document) with the cursor at the place.
    static bool GoTo(DocViewManager &manager, SourceLocation const &location);

    // Tests: the client that serves the path, or nullptr.
    LanguageClient *ClientFor(std::string const &path);

private:
    static Command<LanguageServers> const kCommands[];

    struct OpenDocument {
        Document const *document = nullptr;
        std::string path;
        std::string key;        // the client's
        int generation = 0;     // of the client when opened there
        int version = 0;        // the protocol's, up with every change sent
        std::uint64_t textVersion = 0;
        FileStamp savedStamp;
        std::shared_ptr<LanguageSyncTracker> tracker; // the edits since the last change sent
    };
    // A request about a document that its next change makes pointless.
    struct PositionRequest {
        std::string key;
        int id = -1;
        Document const *document = nullptr;
        std::uint64_t textVersion = 0;
    };

    LanguageClient *ClientForDocument(Document const &doc, bool start);
    void RequestDefinition(Document const &doc, LanguageClient &client);
    void RequestAbout(Document const &doc, LanguageClient &client, std::string const &method, nlohmann::json params,
                      std::function<void(bool ok, nlohmann::json const &result, Document &doc)> handler);
    static nlohmann::json CursorPosition(Document const &doc, LanguageClient const &client);
    static Document const *CurrentDocument(DocViewManager *manager);
    static std::string NotServed(Document const *doc);
    // The current document (into doc) and the client serving it; nullptr, with why in reason,
    // when none does.
    LanguageClient *ClientOfCurrentDocument(DocViewManager *manager, Document const *&doc, std::string &reason);
    std::string LineOf(std::string const &path, int y);
    void ListLocations(std::string const &heading, std::vector<SourceLocation> const &locations);
    void ApplyWorkspaceEdit(nlohmann::json const &edit, PositionEncoding encoding);
    void RequestCompletionAfterTyping(DocViewManager *manager);
    void RequestHover(Document const &doc, LanguageClient &client, int x, int y, bool byMouse);
    void FollowHover(double now, DocViewManager *manager);
    void RequestSignatureHelp(Document const &doc, LanguageClient &client);
    static constexpr double kHoverDelay = 0.6; // seconds the mouse rests before it asks
    static constexpr size_t kServerCompletions = 8; // the pop-up's share for the server
    void SyncDocuments(DocViewManager *manager);
    void Open(OpenDocument &open, Document &doc, LanguageClient &client);
    void SendChange(OpenDocument &open, Document const &doc, LanguageClient &client);
    void Close(OpenDocument const &open);
    void CancelOverTakenRequests();
    void HandleNotification(std::string const &key, std::string const &method, nlohmann::json const &params);
    void PublishDiagnostics(std::string const &key, nlohmann::json const &params);
    // The marks of the path converted against the document's text (when it is open).
    void GiveDiagnosticsToViews(DocViewManager *manager);
    void ListProblems();
    void ShowDiagnosticAtCursor(DocViewManager *manager);
    LanguageClient *Client(std::string const &key);
    Document const *FindOpenDocument(std::string const &path) const;

    std::vector<LanguageServerEntry> m_entries;
    std::string m_logPath;
    std::map<std::string, std::unique_ptr<LanguageClient>> m_clients;
    std::vector<OpenDocument> m_open;
    std::set<std::string> m_reportedPrograms; // whose problem the status bar has shown
    std::vector<PositionRequest> m_requests;
    // As the servers sent them, in the server's columns, then converted.
    struct Published {
        nlohmann::json diagnostics;
        PositionEncoding encoding = PositionEncoding::Utf16;
    };
    std::map<std::string, Published> m_published;
    std::map<std::string, std::vector<DiagnosticMark>> m_diagnostics;
    bool m_diagnosticsChanged = false;
    DocViewManager *m_manager = nullptr; // the one the last Poll was given
    std::string m_shownAtCursor;        // the diagnostic whose message the status bar has
    struct HoverShown {
        Document const *document = nullptr;
        std::uint64_t textVersion = 0;
        int cursorX = 0, cursorY = 0;
        bool byMouse = false;
        bool signature = false; // a call's signature, kept while typing its arguments
    } m_hover;
    int m_mouseX = -1, m_mouseY = -1;
    double m_mouseSince = 0.0;
    bool m_mouseAsked = true; // nothing to ask about until the mouse moves
    Document const *m_completionDocument = nullptr; // current, and its text, at the last frame
    std::uint64_t m_completionVersion = 0;
};

// The language-server receiver registered for commands, or nullptr.
LanguageServers *FindLanguageServers();
// Made from data/language_servers.txt and the user's file; problems in them are logged.
std::unique_ptr<LanguageServers> CreateLanguageServers();
