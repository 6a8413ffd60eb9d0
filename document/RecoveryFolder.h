// The "recovery" folder in the home directory: one file per document with unsaved changes
// (RecoveryFile.h). A file's name says which process keeps it - "<pid>-<start ticks>-
// <number>.recovery" - so that two instances never take each other's files: only files
// whose process has ended are offered back, and taking one renames it to the taker's own
// name first, which only one process can do.
#pragma once

#include "foundation/ProcessIdentity.h"

#include <string>
#include <vector>

class RecoveryFolder {
public:
    explicit RecoveryFolder(std::string folder);

    // Creates the folder with mode 0700, or narrows an existing one to it. False with the
    // reason when it is not a folder of this user's.
    bool Prepare(std::string &error) const;

    std::string const &Path() const { return m_folder; }
    // The file this process keeps for the document with the given number.
    std::string FileFor(ProcessIdentity const &owner, int documentNumber) const;

    // Recovery files whose process is no longer running, in name order.
    std::vector<std::string> FindLeftOver() const;
    // Renames a left-over file to this process's name for the document number; false when
    // another process took it first (or it is gone).
    bool Claim(std::string const &leftOver, ProcessIdentity const &owner, int documentNumber,
               std::string &claimedPath) const;
    // A fresh temporary beside the document's file, for a new base of it (the serial tells
    // apart the temporaries of one file). Its name starts with the owner's, so that the
    // temporaries a killed process left can be told from those of a running one.
    std::string TemporaryFor(ProcessIdentity const &owner, int documentNumber, unsigned serial) const;
    // Removes the temporaries of processes that are no longer running; returns how many.
    int RemoveStaleTemporaries() const;
    // Moves a damaged file out of the way as "<name>.damaged" and returns the new path
    // (empty when it could not be moved).
    std::string SetAside(std::string const &file) const;

private:
    std::string m_folder;
};

// The owner of a temporary: its name (less a leading ".") starts "<pid>-<start ticks>-"
// and ends ".tmp". False for a name of another form.
bool ParseRecoveryTemporaryName(std::string const &name, ProcessIdentity &owner);
// The owner named by a recovery file's name; false for a name of another form.
bool ParseRecoveryFileName(std::string const &name, ProcessIdentity &owner, int &documentNumber);
