// Find in files on worker threads: one thread walks the tree (or takes the list of open
// files) and filters the names, one worker per core searches the files, and the main
// thread takes the results in the walk's order a bounded batch per frame. Nothing here
// touches the widgets; the find bar turns the events into result lines.
//
// Memory stays bounded: the walk runs at most a window of files ahead of the results taken,
// and a worker whose file is not the next to be shown holds at most a few thousand results
// before it waits for its turn.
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

    // At most max events, in walk order.
    std::vector<FileSearchEvent> Take(size_t max);
    // The walk is over, every file searched and every event taken.
    bool IsFinished() const;
    // Ends the run at once: no more events; the threads wind down in the background.
    void Stop();
    FileSearchCounts Counts() const;
    // The file the walk reached, for the progress display.
    std::string CurrentFile() const;

    struct State;

private:
    explicit FileSearchRun(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};
