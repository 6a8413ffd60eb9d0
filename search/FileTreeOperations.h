// What the file tree does to the files on disk: make a file or a folder, rename, and move
// to the freedesktop trash (the "files" and "info" folders of $XDG_DATA_HOME/Trash, with a
// .trashinfo naming the original place and the time, so that a file manager can put it
// back). Each answers success, or false with a reason to show; none overwrites anything.
#pragma once

#include <string>

bool CreateEmptyFile(std::string const &path, std::string &reason);
bool CreateFolder(std::string const &path, std::string &reason);
// Renames within the file system; fails when the new name is taken.
bool RenamePath(std::string const &from, std::string const &to, std::string &reason);

// The user's trash folder: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash.
std::string TrashFolder();
// Moves the file or folder into the trash; fails (leaving it in place) when the trash is
// on another file system or cannot be written. trashed receives its path in the trash.
bool MoveToTrash(std::string const &path, std::string &reason, std::string *trashed = nullptr);
// The percent-encoding of a path for a .trashinfo "Path=" line.
std::string EncodeTrashPath(std::string const &path);
// Removes the file, or the folder with everything in it.
bool DeletePermanently(std::string const &path, std::string &reason);
