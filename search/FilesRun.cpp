/*
 * Drives one search or replace across files and writes its progress as lines of a ResultList.
 * Start checks the pattern, fills in the options of a FileSearchRun and writes the heading; the
 * caller then calls Advance or AdvanceFrame repeatedly, which pass the run's events through
 * AddEvent. Files held back because their document has unsaved changes are replaced in the
 * document's buffer and tallied apart from the run's own counts. The run ends through Finish with
 * a summary or through Stop without one, and both keep the counts and release the FileSearchRun.
 */
#include "search/FilesRun.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace {

std::string Counted(char const *before, std::int64_t count, char const *after)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%" PRId64, count);
    return std::string(before) + buffer + after;
}

} // namespace

std::string ReplaceInFilesQuestion(FilesRunRequest const &request)
{
    // The open documents are tested first because they win over a filter that is still filled in.
    std::string where;
    if (request.openFilesOnly)
        where = "the open documents"; // the filter does not apply to them
    else if (request.filter.empty())
        where = "every file in " + request.root;
    else
        where = "the files matching \"" + request.filter + "\" in " + request.root;
    return "Replace \"" + request.pattern + "\" with \"" + request.replacement + "\" in " + where +
           "?\n\nFiles are rewritten on disk. This cannot be undone.";
}

// The request is copied, but results and documents are only referred to, so both must outlive the
// run. documents may be null.
FilesRun::FilesRun(FilesRunRequest const &request, ResultList &results, OpenDocuments *documents)
    : m_request(request), m_results(results), m_documents(documents)
{
}

std::unique_ptr<FilesRun> FilesRun::Start(FilesRunRequest const &request, ResultList &results,
                                          OpenDocuments *documents, std::string &error)
{
    // Compiled before the results are cleared, so a bad pattern leaves the previous results in
    // place and only sets error. The regex is kept for the buffers of held documents.
    auto regex = CompileFindPattern(request.pattern, request.options, error);
    if (!regex)
        return nullptr;
    FileSearchOptions options;
    options.root = request.root;
    options.filter = request.filter;
    options.pattern = request.pattern;
    options.flags = SearchFlagsOf(request.options);
    options.wholeWord = request.options.wholeWord;
    options.workers = request.workers;
    options.includeIgnored = request.includeIgnored;
    options.followLinks = request.followLinks;
    options.replace = request.replace;
    options.replacement = request.replacement;
    // Plain text is replaced literally: its back slashes are doubled for the template.
    if (!request.options.regularExpression)
        for (size_t at = 0; (at = options.replacement.find('\\', at)) != std::string::npos; at += 2)
            options.replacement.insert(at, 1, '\\');
    // Without documents both lists stay empty, and a search of open files then ends below with "No
    // open files to search".
    if (documents) {
        if (request.openFilesOnly)
            options.files = documents->Paths();
        if (request.replace)
            options.heldFiles = documents->ModifiedPaths();
    }
    results.DeleteAll();
    std::string heading = request.replace ? "Replacing in " : "Searching in ";
    heading += request.openFilesOnly ? "open files" : request.root + "/...";
    // Ends here because there is nothing to hand to the workers. error stays empty: the reason is
    // already a result line, and the caller must not expect a message.
    if (request.openFilesOnly && options.files.empty()) {
        results.Add(heading);
        results.Add("");
        results.Add("No open files to search");
        return nullptr;
    }
    std::string rootError;
    auto run = FileSearchRun::Start(options, rootError);
    if (!run) {
        results.Add(rootError);
        results.Add(heading);
        return nullptr;
    }
    results.Add(heading);
    std::unique_ptr<FilesRun> self(new FilesRun(request, results, documents));
    self->m_run = std::move(run);
    self->m_regex = std::move(regex);
    self->m_running = true;
    return self;
}

bool FilesRun::Advance(size_t maxEvents)
{
    // Once the run is over m_run is null, so this test must come before any use of it.
    if (!m_running)
        return false;
    for (FileSearchEvent const &event : m_run->Take(maxEvents))
        AddEvent(event);
    if (m_run->IsFinished())
        Finish();
    return m_running;
}

bool FilesRun::AdvanceFrame(size_t maxEvents, std::chrono::steady_clock::duration budget)
{
    auto const start = std::chrono::steady_clock::now();
    constexpr size_t kStep = 200;
    // The clock is read only between batches of 200, so one batch may overrun the budget, but at
    // least one is taken each frame. With maxEvents 500 the batches are 200, 200 and 100.
    for (size_t taken = 0; taken < maxEvents; taken += kStep) {
        if (!Advance(std::min(kStep, maxEvents - taken)))
            return false;
        if (std::chrono::steady_clock::now() - start > budget)
            break;
    }
    return m_running;
}

void FilesRun::AddFileHeading(std::string const &path)
{
    // Hits that follow each other in the same file share one heading.
    if (m_headedFile == path)
        return;
    m_headedFile = path;
    if (m_request.openFilesOnly)
        m_results.Add(path);
    else
        m_results.Add(path.substr(std::min(path.size(), m_request.root.size() + 1)) + ":");
}

void FilesRun::AddEvent(FileSearchEvent const &event)
{
    // Line -1 goes with a message about a file as a whole, where there is no line to name.
    switch (event.kind) {
    case FileSearchEvent::Kind::Match:
        AddFileHeading(event.path);
        AddHit(event);
        break;
    case FileSearchEvent::Kind::FileDone:
        if (m_request.replace) {
            m_results.Add(Counted(("  " + event.path + " ").c_str(), event.fileMatches, " replacements made"));
            if (m_documents)
                m_documents->FileRewritten(event.path);
        }
        break;
    case FileSearchEvent::Kind::Held:
        ReplaceHeld(event.path);
        break;
    case FileSearchEvent::Kind::FileError:
        m_results.Add(event.message, &event.path, -1);
        break;
    case FileSearchEvent::Kind::FolderError:
        m_results.Add(event.message);
        break;
    }
}

// " 12: text", built in a buffer kept from hit to hit: a run may add very many.
void FilesRun::AddHit(FileSearchEvent const &event)
{
    char number[24];
    // to_chars writes no terminating null, so the end of the digits is taken from written.ptr.
    auto const written = std::to_chars(number, number + sizeof number, event.line);
    m_hitText.assign(1, ' ');
    m_hitText.append(number, written.ptr);
    m_hitText.append(": ");
    m_hitText.append(event.lineText);
    m_results.Add(m_hitText, &event.path, event.line);
}

// An open document with unsaved changes: its buffer takes the replacements as one undo
// step, and its file is left for the user to save.
void FilesRun::ReplaceHeld(std::string const &path)
{
    FindOutcome const outcome =
        m_documents->ReplaceInBuffer(path, *m_regex, m_request.replacement, m_request.options);
    if (outcome.isError) {
        m_results.Add("  " + path + " not changed: " + outcome.message, &path, -1);
        return;
    }
    // A buffer without a match adds no line and does not count as a changed file.
    if (outcome.replacements == 0)
        return;
    ++m_heldFiles;
    m_heldReplacements += outcome.replacements;
    m_results.Add(Counted(("  " + path + " ").c_str(), outcome.replacements,
                          " replacements made in the open document (not saved)"));
}

void FilesRun::Finish()
{
    // The counts are copied before the reset, which destroys the run they come from.
    m_counts = m_run->Counts();
    m_running = false;
    m_run.reset();
    m_results.Add("");
    m_results.Add(Counted("Path contained ", m_counts.considered, " files"));
    m_results.Add(Counted("Filter matched ", m_counts.filtered, " files"));
    if (m_counts.skippedBinary > 0)
        m_results.Add(Counted("Skipped ", m_counts.skippedBinary, " binary files"));
    if (m_counts.ignored > 0)
        m_results.Add(Counted("Left out ", m_counts.ignored, " files and folders that git ignores"));
    if (m_counts.skippedOutside > 0)
        m_results.Add(Counted("Not changed: ", m_counts.skippedOutside,
                              (" files a link leads outside " + m_request.root).c_str()));
    if (m_request.replace) {
        // The run's counts and the held documents' tallies are added here, so 3 files on disk and
        // 1 open buffer give 4.
        m_results.Add(Counted("Replacements made in ", m_counts.withMatches + m_heldFiles, " files"));
        m_results.Add(Counted("Total of ", m_counts.matches + m_heldReplacements, " replacements made"));
    } else {
        m_results.Add(Counted("Match found in ", m_counts.withMatches, " files"));
        m_results.Add(Counted("Total of ", m_counts.matches, " matches found"));
    }
}

void FilesRun::Stop()
{
    // A second call, or one after Finish, adds no further "Stopped" line.
    if (!m_running)
        return;
    m_running = false;
    m_run->Stop();
    m_counts = m_run->Counts();
    m_run.reset();
    m_results.Add("");
    m_results.Add("Stopped");
}
