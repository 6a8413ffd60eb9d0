// The folders and files of a project as the file tree shows them: a tree of nodes, listed
// one folder at a time as folders are expanded, flattened into the visible rows. Names are
// sorted folders first, then files, each by name; version-control folders are left out and
// what git ignores is either left out or kept and marked (the tree dims it). Each row
// carries the git state of its file, or of the files under its folder.
#pragma once

#include "search/GitIgnore.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

enum class GitMark { None, Modified, New, Ignored };

struct FileTreeRow {
    int depth = 0;
    std::string name;
    std::string path; // absolute
    bool folder = false;
    bool expanded = false;
    bool ignored = false;
    bool open = false; // an open document
    GitMark git = GitMark::None;
};

class FileTreeModel {
public:
    FileTreeModel();
    ~FileTreeModel();
    FileTreeModel(FileTreeModel &&) noexcept;
    FileTreeModel &operator=(FileTreeModel &&) noexcept;

    // Lists the folder (absolute) as the new root, its own row expanded; false with the
    // reason when it cannot be listed (the tree is then as it was).
    bool SetRoot(std::string const &folder, std::string &reason);
    std::string const &Root() const { return m_rootPath; }
    bool HasRoot() const { return m_root != nullptr; }

    // Ignored files kept (and marked) instead of left out.
    void SetShowIgnored(bool show);
    // Marks per path relative to the root, from git (a folder takes the strongest mark of
    // the files under it); the paths of the open documents.
    void SetGitMarks(std::map<std::string, GitMark> marks);
    void SetOpenPaths(std::set<std::string> paths);

    std::vector<FileTreeRow> const &Rows() const { return m_rows; }
    int Selected() const { return m_selected; }
    void Select(int row);
    // Moves the selection by delta rows, kept inside the rows.
    void MoveSelection(int delta);
    // Right: expands a collapsed folder, else goes to its first child. Left: collapses an
    // expanded folder, else goes to the parent folder.
    void StepIn();
    void StepOut();
    // Expands or collapses the folder at the row; false for a file.
    bool Toggle(int row);
    bool Expand(int row);
    void Collapse(int row);
    // The row of the path, expanding the folders above it; -1 when it is not in the tree.
    int Reveal(std::string const &path);
    int RowOfPath(std::string const &path) const;

    // Lists the folder again (new, gone and renamed entries), keeping what was expanded
    // under it and the selection when its path is still there. Any path inside the tree.
    void Reload(std::string const &folder);
    void ReloadAll();

    // The expanded folders relative to the root ("" for the root), to remember; and
    // expanding them again (missing ones are skipped).
    std::vector<std::string> ExpandedFolders() const;
    void ExpandFolders(std::vector<std::string> const &relatives);
    // The listed folders (absolute), those a watcher follows.
    std::vector<std::string> ListedFolders() const;

    // The path relative to the root ("" for the root itself).
    std::string Relative(std::string const &path) const;

private:
    struct Node;
    Node *FindNode(std::string const &relative) const;
    void List(Node &node, std::string const &relative, std::shared_ptr<IgnoreStack const> const &parent);
    void Rebuild();
    void AddRows(Node const &node, int depth, std::string const &relative);
    GitMark MarkOf(std::string const &relative, bool folder) const;

    std::string m_rootPath;
    std::unique_ptr<Node> m_root;
    std::vector<FileTreeRow> m_rows;
    std::map<std::string, GitMark> m_gitMarks;
    std::map<std::string, GitMark> m_folderMarks;
    std::set<std::string> m_openPaths;
    int m_selected = 0;
    bool m_showIgnored = false;
};
