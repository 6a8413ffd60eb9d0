// The files of the project a document belongs to, for the go-anywhere box: the project
// root of foundation/ProjectRoot.h, walked on a worker thread with the ignore rules of find
// in files, version-control folders and binary files left out, at most a cap of files,
// kept per project so that the box opens at once the next time.
#pragma once

#include "foundation/ProjectRoot.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A file shown in the box: not a known binary type, and no NUL in its first kilobyte.
bool LooksLikeTextFile(std::string const &path, std::string const &name);

struct ProjectFileList {
    std::string root;                 // no trailing "/"
    std::vector<std::string> files;   // relative to the root, in walk order
    bool complete = false;            // the walk has ended
    bool capped = false;              // it ended at the cap
};

class ProjectFileIndex {
public:
    explicit ProjectFileIndex(size_t cap = 50000,
                              std::chrono::seconds maxAge = std::chrono::seconds(30));
    // Stops a walk under way and waits for its thread.
    ~ProjectFileIndex();
    ProjectFileIndex(ProjectFileIndex const &) = delete;
    ProjectFileIndex &operator=(ProjectFileIndex const &) = delete;

    // The list for the root: the one kept when it is recent, else what a walk (started now
    // if none runs for that root) has found so far. Never waits for the walk; the frame
    // loop is woken when it has more.
    std::shared_ptr<ProjectFileList const> Get(std::string const &root);
    // Waits for the walk of the root to end (tests).
    void WaitForWalk();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
