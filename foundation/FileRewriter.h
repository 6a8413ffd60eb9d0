// The one safe way to rewrite a file.
//
// The new contents go to a fresh temporary file in the same directory as the target (the
// target of a symbolic link, not the link), every write and the close are checked, the
// data is flushed with fsync, the old file's permissions are kept, and only then is the
// temporary file renamed over the target. On any failure the old file is untouched, the
// temporary file is removed and Error() says what went wrong. A file that is read-only
// (no write bit, or not writable by the user) is refused rather than replaced, and so are
// a loop of symbolic links and a link that another user put in a sticky shared folder.
//
// Each rewrite first removes the temporary files that killed rewrites of the same file
// left behind (see FileRewriterTemporaries.h).
//
// Every file the program rewrites - documents, settings, widget history, marks, recent
// files, the list of open files, files changed by replace in files - goes through here.
#pragma once

#include "foundation/FileStamp.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

class FileRewriter {
public:
    explicit FileRewriter(std::string path);
    // Abandons the rewrite (removes the temporary file) unless Commit succeeded.
    ~FileRewriter();
    FileRewriter(FileRewriter const &) = delete;
    FileRewriter &operator=(FileRewriter const &) = delete;

    // When the file does not exist, create it with exactly these permissions instead of
    // 0666 less the umask (a file deleted while open comes back as it was). Before Begin.
    void SetModeForNewFile(mode_t mode) { m_newFileMode = static_cast<int>(mode & 07777); }

    // Creates the temporary file. False (with Error()) when it cannot.
    bool Begin();
    // Appends bytes (buffered). Once a write failed, later writes and Commit fail.
    bool Write(void const *data, size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Flushes, fsyncs, sets the permissions, closes and renames over the target.
    bool Commit();

    std::string const &Error() const { return m_error; }
    // The cause alone, as the system words it ("No space left on device"); empty until a
    // failure.
    std::string const &Reason() const { return m_reason; }
    // The file that is really replaced (the target of a symbolic link).
    std::string const &TargetPath() const { return m_targetPath; }
    // After a Commit: the new file as it was when it took the target's place, whatever
    // another program does to the target afterwards (unknown if it could not be queried).
    FileStamp const &CommittedStamp() const { return m_committedStamp; }

private:
    bool Fail(char const *what);
    bool FlushBuffer();
    bool WriteAll(char const *data, size_t size);

    std::string m_path;
    std::string m_targetPath;
    std::string m_tempPath;
    std::string m_buffer;
    std::string m_error;
    FileStamp m_committedStamp;
    std::string m_reason;
    char const *m_linkProblem = nullptr; // why the links cannot be followed
    int m_linkError = 0;
    int m_newFileMode = -1; // -1: the default mode
    int m_fd = -1;
    bool m_failed = false;
    bool m_committed = false;
};

// Rewrites the whole file with the bytes. False (with the message in error) on failure.
bool ReplaceFile(std::string const &path, std::string_view contents, std::string *error = nullptr);

// Test hook: make the next rewrites fail at one step, as a full disk or an I/O error would.
enum class RewriteFailure { None, Create, Write, Fsync, Close, Rename };
void SetRewriteFailureForTesting(RewriteFailure failure);
