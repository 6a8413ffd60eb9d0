// Find in files on worker threads. The workers share the walk: each lists folders and
// searches files from a queue of its own, ordered by the walk's order so that all work
// near the place shown next, and takes work from the others' queues when its own runs
// dry (search/StealingQueues.h), so no lock is shared on the way from a folder to its
// results. Each file's
// results are handed over in batches to that file's own slot in a tree of the walk, and
// the main thread takes them from the tree in the walk's order (the files of a folder in
// name order, then its subfolders in name order) a bounded batch per frame. Nothing here
// touches the widgets; the find bar turns the events into result lines.
//
// The walk leaves out version-control folders, files and folders that git ignores (unless
// asked to include them) and symbolic links (unless asked to follow them, when a link
// back to a folder being walked is not followed), so each file is searched once. When
// replacing, a file whose real path lies outside the real root folder is never written.
//
// Memory stays bounded: once the results not yet taken pass a limit, every worker but one
// waits for the main thread to take them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FileSearchOptions {
    std::string root;               // the folder tree to search...
    std::vector<std::string> files; // ...or, when not empty, exactly these files
    std::string filter;             // file-name globs (see FileNameFilter.h); not for files
    std::string pattern;
    unsigned flags = 0;             // SearchRegexFlags
    bool wholeWord = false;
    int workers = 0;                // 0: one per core
    bool includeIgnored = false;    // also search what .gitignore and the excludes leave out
    bool followLinks = false;       // follow symbolic links to files and folders
    // Replace instead of find: each file with a match is rewritten with the replacement
    // (back references expanded), except the held files, which are reported back untouched
    // (open documents with unsaved changes: the caller replaces in their buffers).
    bool replace = false;
    std::string replacement;
    std::vector<std::string> heldFiles;
};

struct FileSearchEvent {
    enum class Kind {
        Match,       // the first match on a line: path, line, lineText, matchStart/End
        FileDone,    // a file with matches is done (rewritten, when replacing): path, fileMatches
        Held,        // replacing: a held file, left alone: path
        FileError,   // a file could not be searched: path, message
        FolderError, // a folder could not be listed: message
    };
    Kind kind = Kind::Match;
    std::string path;
    std::int64_t line = 0;   // 1-based
    std::string lineText;    // at most 4096 bytes of the line
    size_t matchStart = 0;   // in lineText
    size_t matchEnd = 0;
    std::int64_t fileMatches = 0;
    std::string message;
};

struct FileSearchCounts {
    std::int64_t considered = 0;   // files the walk found
    std::int64_t filtered = 0;     // files whose names passed the filter
    std::int64_t skippedBinary = 0;
    std::int64_t ignored = 0;        // files and folders left out by the ignore rules
    std::int64_t skippedOutside = 0; // replacing: files whose real path leaves the root
    std::int64_t withMatches = 0;  // of the files whose events were taken
    std::int64_t matches = 0;
};

class FileSearchRun {
public:
    // Starts the run; nullptr with the message when the pattern does not compile or the
    // root folder cannot be listed.
    static std::unique_ptr<FileSearchRun> Start(FileSearchOptions const &options, std::string &error);
    // Stops the run and waits for its threads.
    ~FileSearchRun();
    FileSearchRun(FileSearchRun const &) = delete;
    FileSearchRun &operator=(FileSearchRun const &) = delete;

    // At most max events, in walk order. Take, IsFinished and CurrentFile belong to one
    // thread (the main thread).
    std::vector<FileSearchEvent> Take(size_t max);
    // The walk is over, every file searched and every event taken.
    bool IsFinished() const;
    // Ends the run at once: no more events; the threads wind down in the background.
    void Stop();
    FileSearchCounts Counts() const;
    // The file whose results are awaited next, for the progress display.
    std::string CurrentFile() const;

    struct State;

private:
    explicit FileSearchRun(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};
