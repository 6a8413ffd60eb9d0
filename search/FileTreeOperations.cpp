/*
 * Carries out the file tree's disk actions with POSIX and std::filesystem calls. Failures come
 * back as false with a sentence to show in reason, mostly built by Because from an errno value; on
 * success reason is left untouched. MoveToTrash is the one with several steps: it gets the folder
 * from TrashFolder, claims a name by creating the .trashinfo, fills that in, and only then renames
 * the item into the trash.
 */
#include "search/FileTreeOperations.h"

#include "foundation/FileSystem.h"
#include "foundation/Path.h"
#include "foundation/UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <stdio.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Because(std::string const &what, std::string const &path, int error)
{
    return what + " '" + path + "': " + std::strerror(error);
}

bool Exists(std::string const &path)
{
    // lstat looks at the link itself, so a symbolic link whose target is gone still counts as a
    // taken name.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// One write may take only part of the text, so it loops from where the last one stopped. An
// interrupted call is retried; a result of 0 counts as failure, or the loop could spin.
bool WriteAll(int fd, std::string const &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t const n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

std::string LocalTimeStamp()
{
    time_t const now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace

bool CreateEmptyFile(std::string const &path, std::string &reason)
{
    // O_EXCL makes an existing name fail with EEXIST instead of being opened.
    int const fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = Because("Couldn't create", path, errno);
        return false;
    }
    close(fd);
    return true;
}

bool CreateFolder(std::string const &path, std::string &reason)
{
    if (mkdir(path.c_str(), 0777) != 0) {
        reason = Because("Couldn't create the folder", path, errno);
        return false;
    }
    return true;
}

bool RenamePath(std::string const &from, std::string const &to, std::string &reason)
{
    // renameat2's RENAME_NOREPLACE is not on every file system; a link would not do folders.
    if (Exists(to)) {
        reason = "Couldn't rename '" + from + "': '" + to + "' already exists";
        return false;
    }
    if (rename(from.c_str(), to.c_str()) != 0) {
        reason = Because("Couldn't rename", from, errno);
        return false;
    }
    return true;
}

std::string TrashFolder()
{
    // A relative or empty XDG_DATA_HOME is ignored and the home folder is used.
    if (char const *data = getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::string(data) + "/Trash";
    char const *home = getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/Trash";
}

std::string EncodeTrashPath(std::string const &path)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string encoded;
    // Works on bytes, unsigned so that hex[c >> 4] stays in range: "/a b" gives "/a%20b", and a
    // two-byte UTF-8 letter gives two escapes.
    for (unsigned char c : path) {
        bool const plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::string_view("/-_.~").find(char(c)) != std::string_view::npos;
        if (plain) {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

bool MoveToTrash(std::string const &path, std::string &reason, std::string *trashed)
{
    std::string const trash = TrashFolder();
    if (!CreateDirectoryRecursive(trash + "/files", 0700) || !CreateDirectoryRecursive(trash + "/info", 0700)) {
        reason = Because("Couldn't make the trash folder", trash, errno);
        return false;
    }
    std::string const name(FileNameOf(path));
    // The .trashinfo is made first, exclusively: it claims the name in the trash.
    std::string chosen, info;
    int fd = -1;
    for (int n = 1; n < 10000 && fd < 0; ++n) {
        // A taken name gets a number: "notes.txt", then "notes.txt.2", "notes.txt.3". Only EEXIST
        // moves on to the next; other errors end the move.
        chosen = n == 1 ? name : name + "." + std::to_string(n);
        info = trash + "/info/" + chosen + ".trashinfo";
        fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            reason = Because("Couldn't write to the trash", info, errno);
            return false;
        }
    }
    if (fd < 0) {
        reason = "Couldn't find a free name in the trash for '" + path + "'";
        return false;
    }
    std::string const text =
        "[Trash Info]\nPath=" + EncodeTrashPath(path) + "\nDeletionDate=" + LocalTimeStamp() + "\n";
    bool const written = WriteAll(fd, text);
    close(fd);
    std::string const target = trash + "/files/" + chosen;
    // rename() would replace a file already at the target, so an item there without a .trashinfo
    // is looked for first.
    if (!written || Exists(target) || rename(path.c_str(), target.c_str()) != 0) {
        int const error = !written ? EIO : Exists(target) ? EEXIST : errno;
        // Gives the claimed name back, so no .trashinfo describes an item that never arrived.
        unlink(info.c_str());
        reason = error == EXDEV ? "The trash is on another file system than '" + path + "'"
                                : Because("Couldn't move to the trash", path, error);
        return false;
    }
    if (trashed)
        *trashed = target;
    return true;
}

bool DeletePermanently(std::string const &path, std::string &reason)
{
    std::error_code error;
    // The error_code overload reports instead of throwing. A path that does not exist is no error
    // and answers true; after a failure part of a folder may already be gone.
    std::filesystem::remove_all(path, error);
    if (error) {
        reason = "Couldn't delete '" + path + "': " + error.message();
        return false;
    }
    return true;
}
