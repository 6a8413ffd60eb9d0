/*
 * Opens the repository around a file, finds the file's entry in the index and copies out the blob
 * it names. Each step that fails returns what was gathered so far, so the flags in the result tell
 * how far the reading got. The libgit2 objects are held by owning pointers declared in the order
 * they depend on each other, and are therefore freed in reverse on every return.
 */
#include "document/GitRepository.h"

#include "foundation/ProjectRoot.h"

#include <git2.h>

#include <memory>

// libgit2 counts its initialisations; one for the life of the program, made on first use.
void InitialiseLibgit2()
{
    // The language runs this initialiser once even if several threads arrive together; the others
    // wait for it.
    static int const initialised = git_libgit2_init();
    (void)initialised;
}

namespace {

std::string LastError(char const *what)
{
    git_error const *error = git_error_last();
    return std::string(what) + ": " + (error && error->message ? error->message : "unknown error");
}

// The free function is part of the type, so the owning pointer stores nothing beyond the object's
// address, and a null pointer is not freed.
template <typename T, void (*Free)(T *)>
struct Freer {
    void operator()(T *object) const { Free(object); }
};
using Repository = std::unique_ptr<git_repository, Freer<git_repository, git_repository_free>>;
using Index = std::unique_ptr<git_index, Freer<git_index, git_index_free>>;
using Reference = std::unique_ptr<git_reference, Freer<git_reference, git_reference_free>>;
using Blob = std::unique_ptr<git_blob, Freer<git_blob, git_blob_free>>;

// "/src/a.cpp" gives "/src"; "/a.cpp" and a name without a slash both give "/".
std::string FolderOf(std::string const &path)
{
    size_t const slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BranchOf(git_repository *repository)
{
    git_reference *raw = nullptr;
    if (git_repository_head(&raw, repository) != 0)
        return {}; // an unborn branch: nothing committed yet
    Reference head(raw);
    if (git_repository_head_detached(repository) != 1)
        return git_reference_shorthand(head.get());
    char id[GIT_OID_HEXSZ + 1] = {};
    // A size of 8 leaves room for seven hex digits and the terminating zero.
    if (git_oid const *target = git_reference_target(head.get()))
        git_oid_tostr(id, 8, target);
    return id;
}

} // namespace

GitFileBase ReadGitFileBase(std::string const &filePath, std::string const &knownBlobId)
{
    GitFileBase base;
    std::string const top = NearestFolderWithGit(FolderOf(filePath));
    if (top.empty())
        return base;
    InitialiseLibgit2();
    git_repository *rawRepository = nullptr;
    if (git_repository_open(&rawRepository, top.c_str()) != 0) {
        base.error = LastError("Cannot open the repository");
        return base;
    }
    Repository repository(rawRepository);
    char const *workdir = git_repository_workdir(repository.get());
    std::string root = workdir ? workdir : "";
    // The work tree path ends in a slash, so "/a/app/" does not match a file in "/a/application",
    // and cutting it off leaves a relative path without a leading slash.
    if (root.empty() || filePath.compare(0, root.size(), root) != 0)
        return base; // a bare repository, or a file outside its work tree
    base.inRepository = true;
    base.branch = BranchOf(repository.get());
    git_index *rawIndex = nullptr;
    if (git_repository_index(&rawIndex, repository.get()) != 0) {
        base.error = LastError("Cannot read the index");
        return base;
    }
    Index index(rawIndex);
    std::string const relative = filePath.substr(root.size());
    // Stage 0 is the ordinary entry; a file in an unresolved merge has entries at other stages and
    // counts as untracked here.
    git_index_entry const *entry = git_index_get_bypath(index.get(), relative.c_str(), 0);
    if (!entry)
        return base;
    base.tracked = true;
    char id[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(id, sizeof id, &entry->id);
    base.blobId = id;
    if (base.blobId == knownBlobId)
        return base;
    git_blob *rawBlob = nullptr;
    if (git_blob_lookup(&rawBlob, repository.get(), &entry->id) != 0) {
        base.error = LastError("Cannot read the staged file");
        // With the flag left on, a caller would compare against an empty text and see the whole
        // file as added.
        base.tracked = false;
        return base;
    }
    Blob blob(rawBlob);
    // Copied, because the raw content goes with the blob at the return.
    base.text.assign(static_cast<char const *>(git_blob_rawcontent(blob.get())),
                     static_cast<size_t>(git_blob_rawsize(blob.get())));
    return base;
}
