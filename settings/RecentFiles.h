// The recently closed files ("RecentFiles"): at most five full paths, newest first, kept
// across runs in "recent_files.txt" (one whole path per line, oldest first) and listed by
// the File menu. Closing a document that has a file adds it; choosing an entry opens it,
// or drops it with a message when the file has gone.
//
// Main thread only. Process-wide as Service<RecentFiles>; made before the widget tree.
#pragma once

#include "commands/CommandReceiver.h"

#include <memory>
#include <string>
#include <vector>

class RecentFiles : public CommandReceiver {
public:
    static constexpr size_t kMaxEntries = 5;

    // Registers itself as the command receiver "RecentFiles" (unregisters when destroyed).
    explicit RecentFiles(std::string filePath);
    ~RecentFiles() override;

    // Adds each line of the file in turn, so that its last line ends up first. False (with
    // the reason) when the file cannot be read; the list is then left as it was.
    bool Load(std::string &reason);
    // Rewrites the file through the safe rewrite. False, with the reason, when it could not
    // be written; the old file is then left as it was. Another instance may have written
    // the file since it was read: this run's additions and removals are made to the list
    // the file holds now (which the list then becomes), and a list they leave as it was is
    // not written.
    bool Save(std::string &reason);

    // The path goes to the front; an entry of the same text (case counts) moves there
    // instead, and past five the oldest goes. Paths that cannot be a line of the file (empty,
    // or holding a line break) are refused.
    bool Add(std::string const &path);
    // True when the entry was there.
    bool Remove(std::string const &path);

    std::vector<std::string> const &Paths() const { return m_paths; }
    std::string const &GetFilePath() const { return m_filePath; }
    // Grows with every change, so that a menu showing the list knows when to refresh.
    unsigned GetVersion() const { return m_version; }

    // "Open" <path>: the document manager opens the file; a file that no longer exists is
    // dropped from the list with a message on the status bar instead.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();

private:
    static Command<RecentFiles> const kCommands[];
    CommandValue Open(char const *argument);
    std::string m_filePath;
    struct Change {
        bool added; // else removed
        std::string path;
    };

    std::vector<std::string> m_paths;
    std::vector<Change> m_changes; // since the file was read or written, in order
    unsigned m_version = 0;
};

// Made with the home directory's "recent_files.txt" read (a missing file is a first run).
std::unique_ptr<RecentFiles> CreateRecentFiles(std::string const &filePath);
// Writes the installed list; a failure is shown as a warning with the reason. False on
// failure or when there is none.
bool SaveRecentFiles();
