// A find or replace across files as the find bar runs it: starts the threaded run, turns
// its events into result lines (headings, hits, errors, the summary) a bounded batch per
// frame, and stops at once. Open documents come in through OpenDocuments, so a document
// with unsaved changes is never rewritten behind the user's back and one without is
// reloaded after its file changed.
#pragma once

#include "search/FindPattern.h"
#include "search/FileSearchRun.h"
#include "search/ResultList.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class OpenDocuments {
public:
    virtual ~OpenDocuments() = default;
    // The files of the open documents (for "search open files only").
    virtual std::vector<std::string> Paths() = 0;
    // The files of the open documents with unsaved changes.
    virtual std::vector<std::string> ModifiedPaths() = 0;
    // Replaces every match in that document's buffer as one undo step.
    virtual FindOutcome ReplaceInBuffer(std::string const &path, SearchRegex const &regex,
                                        std::string const &replacement, FindOptions const &options) = 0;
    // A file was rewritten: an open (unmodified) document of it shows the new text.
    virtual void FileRewritten(std::string const &path) = 0;
};

struct FilesRunRequest {
    bool replace = false;
    bool openFilesOnly = false;
    std::string root;        // normalised: "/" separators, no trailing "/"
    std::string filter;      // empty: every file
    std::string pattern;
    std::string replacement;
    FindOptions options;
    int workers = 0;         // 0: one per core
    bool includeIgnored = false; // also the files .gitignore and the excludes leave out
    bool followLinks = false;    // follow symbolic links (never written outside the root)
};

// The question replace in files asks before it starts: what is replaced, where (the folder
// and the file-name filter, or the open documents), and that it cannot be undone.
std::string ReplaceInFilesQuestion(FilesRunRequest const &request);

class FilesRun {
public:
    // Writes the heading into results (cleared first). nullptr when the run cannot start:
    // the pattern's message in error, or the root's message as a result line.
    static std::unique_ptr<FilesRun> Start(FilesRunRequest const &request, ResultList &results,
                                           OpenDocuments *documents, std::string &error);

    // Takes at most maxEvents events into the results; false once the run is over (the
    // summary written).
    bool Advance(size_t maxEvents);
    // One frame's share: batches of events until maxEvents are taken or the budget of time
    // is spent. False once the run is over.
    bool AdvanceFrame(size_t maxEvents, std::chrono::steady_clock::duration budget);
    // Ends the run at once with "Stopped".
    void Stop();
    bool IsRunning() const { return m_running; }
    std::string CurrentFile() const { return m_run ? m_run->CurrentFile() : std::string(); }
    // Files the workers left out because they are binary.
    FileSearchCounts Counts() const { return m_counts; }

private:
    FilesRun(FilesRunRequest const &request, ResultList &results, OpenDocuments *documents);
    void AddEvent(FileSearchEvent const &event);
    void AddFileHeading(std::string const &path);
    void AddHit(FileSearchEvent const &event);
    void ReplaceHeld(std::string const &path);
    void Finish();

    FilesRunRequest m_request;
    ResultList &m_results;
    OpenDocuments *m_documents;
    std::unique_ptr<FileSearchRun> m_run;
    std::unique_ptr<SearchRegex> m_regex; // for held documents, on the main thread
    std::string m_headedFile;             // the file whose heading was written last
    std::string m_hitText;
    std::int64_t m_heldFiles = 0, m_heldReplacements = 0;
    FileSearchCounts m_counts;
    bool m_running = false;
};
