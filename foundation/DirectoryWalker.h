// Lists one directory, or walks a whole tree, one entry per call.
//
// A recursive walk returns every file of a directory before any file of its
// subdirectories, and takes the subdirectories in the reverse of their listing order (the
// last one listed is walked first). It returns regular files only (also through a
// symbolic link to a file), never FIFOs, sockets or devices, and does not follow symbolic
// links to directories, so a link loop cannot trap it. A directory that cannot be listed
// is reported and skipped; the walk goes on with the directories still pending.
//
// A walk that is not recursive returns the files and the directories of its one directory
// (directories reached through a symbolic link included), in listing order.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct DirectoryEntry {
    std::string path; // the directory, "/" and the name
    std::string name;
    bool isDirectory = false;
};

// A directory that could not be listed.
struct DirectoryWalkError {
    std::string directory;
    std::string reason; // "Path not found", or the system's text such as "Permission denied"
    // The text for the user: "DirectoryWalker::GetNextItem: Permission denied: '/x/y'".
    std::string Message() const;
};

class DirectoryWalker {
public:
    using ErrorHandler = std::function<void(DirectoryWalkError const &error)>;

    DirectoryWalker(std::string path, bool recursive);

    // Fills the entry and returns true, or returns false once the walk is over.
    bool GetNextItem(DirectoryEntry &entry);

    // Called for each directory that cannot be listed (besides keeping it in Errors()).
    void SetErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }
    // Every directory that could not be listed so far.
    std::vector<DirectoryWalkError> const &Errors() const { return m_errors; }

private:
    enum class Kind { File, Directory, LinkedDirectory };
    struct Listed {
        std::string name;
        Kind kind;
    };

    // Reads the directory into m_entries; false (reported) when it cannot be listed.
    bool List(std::string const &directory);
    void Report(std::string const &directory, int error);

    bool m_recursive;
    std::string m_root;
    std::string m_currentDirectory;
    std::vector<Listed> m_entries;
    size_t m_nextEntry = 0;
    std::vector<std::string> m_pending; // directories still to be walked, used as a stack
    std::vector<DirectoryWalkError> m_errors;
    ErrorHandler m_errorHandler;
};
