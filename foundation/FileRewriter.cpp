#include "foundation/FileRewriter.h"

#include "foundation/Diagnostics.h"
#include "foundation/FileRewriterTemporaries.h"
#include "foundation/Path.h"
#include "foundation/UniqueFd.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<RewriteFailure> g_injectedFailure{RewriteFailure::None};

// Writes are collected up to this size before they go to the file.
constexpr size_t kBufferLimit = 64 * 1024;
// Symbolic links followed before giving up (the kernel's own limit).
constexpr int kMaxLinkDepth = 40;

bool Injected(RewriteFailure step, int error)
{
    if (g_injectedFailure.load() != step)
        return false;
    errno = error;
    return true;
}

// In a sticky folder that everyone may write (/tmp), another user can replace a file with
// a link to one that only the editing user may write. Such a link is followed only when it
// belongs to the editing user or to the folder's owner: the kernel's protected_symlinks
// rule for opens, which a rewrite by rename would otherwise get round.
bool MayFollowLink(std::string const &link, struct stat const &linkInfo)
{
    struct stat folder;
    if (stat(ParentDirectoryOf(link).c_str(), &folder) != 0)
        return false;
    bool const shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkInfo.st_uid == geteuid() || linkInfo.st_uid == folder.st_uid;
}

// Follows symbolic links (also dangling ones, whose target is then created) so that the
// link itself survives the rename. False, with errno and the reason, for a loop and for a
// link that must not be followed.
bool ResolveLinks(std::string path, std::string &resolved, char const *&problem)
{
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        resolved = path;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        if (!MayFollowLink(path, info)) {
            errno = EACCES;
            problem = "it is a symbolic link that another user put in a shared folder";
            return false;
        }
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        ssize_t length;
        for (;;) {
            length = readlink(path.c_str(), target.data(), target.size());
            if (length < 0)
                return true; // gone meanwhile: the rewrite works on the name itself
            if (static_cast<size_t>(length) < target.size())
                break;
            target.resize(target.size() * 2);
        }
        target.resize(static_cast<size_t>(length));
        if (target.empty())
            return true;
        path = target[0] == '/' ? target : ParentDirectoryOf(path) + "/" + target;
    }
    // Replacing the link with a plain file would be no save of what the user opened.
    errno = ELOOP;
    problem = "its symbolic links lead round in a loop";
    return false;
}

std::string RandomSuffix()
{
    static char const kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}() ^
                                           (static_cast<uint64_t>(getpid()) << 32)};
    std::string suffix(kTemporaryRandomLetters, 'x');
    for (char &c : suffix)
        c = kLetters[generator() % (sizeof(kLetters) - 1)];
    return suffix;
}

} // namespace

void SetRewriteFailureForTesting(RewriteFailure failure)
{
    g_injectedFailure.store(failure);
}

FileRewriter::FileRewriter(std::string path)
    : m_path(std::move(path))
{
    if (!ResolveLinks(m_path, m_targetPath, m_linkProblem))
        m_linkError = errno;
}

FileRewriter::~FileRewriter()
{
    if (m_fd >= 0)
        close(m_fd);
    if (!m_committed && !m_tempPath.empty())
        unlink(m_tempPath.c_str());
}

bool FileRewriter::Fail(char const *what)
{
    int const error = errno;
    m_failed = true;
    m_reason = std::strerror(error);
    m_error = FormatString("Could not save '%s': %s (%s)", m_path.c_str(), what, m_reason.c_str());
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    return false;
}

bool FileRewriter::Begin()
{
    if (m_fd >= 0 || m_committed || m_failed)
        return !m_failed && m_fd >= 0;
    if (m_linkProblem) {
        errno = m_linkError;
        return Fail(m_linkProblem);
    }

    struct stat old;
    bool const exists = stat(m_targetPath.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return Fail("it is a directory");
    }
    if (exists && !S_ISREG(old.st_mode)) {
        errno = EINVAL;
        return Fail("it is not a regular file");
    }
    // The rename needs only the directory to be writable; a file the user made read-only
    // (or that belongs to someone else) must not be replaced behind their back.
    if (exists && ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(m_targetPath.c_str(), W_OK) != 0)) {
        errno = EACCES;
        return Fail("the file is read-only");
    }

    // What earlier saves that were killed left behind goes first: it may be what fills
    // the disk.
    std::string const directory = ParentDirectoryOf(m_targetPath);
    RemoveAbandonedTemporaries(directory, FileNameOf(m_targetPath));

    // A private name in the target's own directory, so that the rename cannot cross file
    // systems. A new file is created 0666 and the umask applies as for any new file, unless
    // SetModeForNewFile gave its mode; the replacement of an existing file starts private
    // and gets the old mode.
    std::string const base = directory + "/" + TemporaryNamePrefix(FileNameOf(m_targetPath));
    bool const givenMode = !exists && m_newFileMode >= 0;
    mode_t const createMode = exists || givenMode ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = base + RandomSuffix() + std::string(kTemporaryExtension);
        if (Injected(RewriteFailure::Create, EACCES))
            return Fail("cannot create a temporary file");
        int const fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd >= 0) {
            LockTemporary(fd);
            m_fd = fd;
            m_tempPath = std::move(candidate);
            break;
        }
        if (errno != EEXIST)
            return Fail("cannot create a temporary file");
    }
    if (m_fd < 0)
        return Fail("cannot create a temporary file");

    if (givenMode && fchmod(m_fd, static_cast<mode_t>(m_newFileMode)) != 0)
        return Fail("cannot set the file's permissions");
    if (exists) {
        if (fchmod(m_fd, old.st_mode & 07777) != 0)
            return Fail("cannot set the file's permissions");
        // Keep the owner when the editor may (root editing another user's file); a plain
        // user cannot give files away, which is fine.
        if (old.st_uid != geteuid() || old.st_gid != getegid())
            (void)!fchown(m_fd, old.st_uid, old.st_gid);
    }
    return true;
}

bool FileRewriter::WriteAll(char const *data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        if (Injected(RewriteFailure::Write, ENOSPC))
            return Fail("write failed");
        ssize_t const written = write(m_fd, data + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return Fail("write failed");
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

bool FileRewriter::FlushBuffer()
{
    if (!WriteAll(m_buffer.data(), m_buffer.size()))
        return false;
    m_buffer.clear();
    return true;
}

bool FileRewriter::Write(void const *data, size_t size)
{
    if (m_failed || m_committed)
        return false;
    if (m_fd < 0 && !Begin())
        return false;
    if (m_buffer.size() + size > kBufferLimit) {
        if (!FlushBuffer())
            return false;
        if (size >= kBufferLimit) // large blocks go to the file without a copy
            return WriteAll(static_cast<char const *>(data), size);
    }
    m_buffer.append(static_cast<char const *>(data), size);
    return true;
}

bool FileRewriter::Commit()
{
    if (m_committed)
        return true;
    if (m_failed)
        return false;
    if (m_fd < 0 && !Begin())
        return false;
    if (!FlushBuffer())
        return false;
    if (Injected(RewriteFailure::Fsync, EIO) || fsync(m_fd) != 0)
        return Fail("the data could not be flushed to disk");
    int const fd = m_fd;
    m_fd = -1;
    // The lock belongs to the open file: a second descriptor keeps it until the rename, so
    // that another save's clean-up never takes this file for an abandoned one.
    UniqueFd const lock(dup(fd));
    if (Injected(RewriteFailure::Close, EIO)) {
        close(fd);
        return Fail("closing the file failed");
    }
    if (close(fd) != 0)
        return Fail("closing the file failed");
    // Taken from the open file, not from the path after the rename: a program that writes
    // the target at once must not pass for this rewrite.
    struct stat written;
    FileStamp const stamp = lock.Get() >= 0 && fstat(lock.Get(), &written) == 0 ? StampFromStatus(written) : FileStamp();
    if (Injected(RewriteFailure::Rename, EXDEV) || rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
        return Fail("the new file could not replace the old one");
    m_committed = true;
    m_committedStamp = stamp;
    m_tempPath.clear();

    // Make the rename itself durable; the data is safe either way, so a failure is ignored.
    int const directory = open(ParentDirectoryOf(m_targetPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return true;
}

bool ReplaceFile(std::string const &path, std::string_view contents, std::string *error)
{
    FileRewriter rewriter(path);
    bool const ok = rewriter.Begin() && rewriter.Write(contents) && rewriter.Commit();
    if (!ok && error)
        *error = rewriter.Error();
    return ok;
}
