// What the repository holds for one working file, read through libgit2: the branch checked
// out and the file's staged text (its blob in the index), the base that the gutter's change
// marks compare the buffer with. The repository is the one the project root rule finds
// (foundation/ProjectRoot.h), the same that the file tree's git status reads. Any thread:
// each call opens the repository anew and shares nothing.
#pragma once

#include <string>

struct GitFileBase {
    bool inRepository = false; // the file lies in a work tree
    bool tracked = false;      // the index has an entry for it
    std::string branch;        // "main", or the short commit id of a detached head; "" before the first commit
    std::string blobId;        // the index entry's object id (hex)
    std::string text;          // the blob's bytes; left empty when blobId is knownBlobId
    std::string error;         // why the repository could not be read ("" when it could)
};

// Makes libgit2 ready, once for the program; every use of it calls this first (any thread).
void InitialiseLibgit2();

// filePath is absolute. knownBlobId: the id of a blob the caller already holds, which is
// then not read again.
GitFileBase ReadGitFileBase(std::string const &filePath, std::string const &knownBlobId = {});
