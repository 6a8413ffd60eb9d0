/*
 * Keeps the tree in two forms: nodes, which hold what was read from the disk, and rows, the flat
 * list of what is visible now. A folder is read when it is first expanded and again on a reload;
 * Rebuild then makes all rows anew from the nodes, the git marks and the open paths. Rows carry
 * full paths while nodes and marks are found by the path relative to the root, so Relative and
 * FindNode lead from a row to its node. The selection is an index into the rows, and where it
 * should stay on its entry across a rebuild it is looked up again by path.
 */
#include "search/FileTreeModel.h"

#include "foundation/DirectoryWalker.h"
#include "foundation/FileSystem.h"
#include "search/TreeWalk.h"

#include <algorithm>

// One entry on the disk, owned by its folder's node. It holds no path; that is put together from
// the names on the way down from the root.
struct FileTreeModel::Node {
    std::string name;
    bool folder = false;
    bool ignored = false;
    // Kept while a folder above is collapsed, so that opening that one again brings back the same
    // view below it.
    bool expanded = false;
    // The children have been read. Stays set after collapsing, so that expanding again needs no
    // disk access.
    bool listed = false;
    std::shared_ptr<IgnoreStack const> ignore; // a folder's rules for its entries
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

// The root's relative path is empty and must not add a slash: "" and "src" give "src", "src" and
// "a.h" give "src/a.h".
std::string Join(std::string const &relative, std::string const &name)
{
    return relative.empty() ? name : relative + "/" + name;
}

// Ranks marks for folders, which show the strongest one found below them: modified before new, new
// before the rest.
int Strength(GitMark mark)
{
    return mark == GitMark::Modified ? 2 : mark == GitMark::New ? 1 : 0;
}

} // namespace

// These are defined here because destroying or moving the owned nodes needs Node as a complete
// type.
FileTreeModel::FileTreeModel() = default;
FileTreeModel::~FileTreeModel() = default;
FileTreeModel::FileTreeModel(FileTreeModel &&) noexcept = default;
FileTreeModel &FileTreeModel::operator=(FileTreeModel &&) noexcept = default;

bool FileTreeModel::SetRoot(std::string const &folder, std::string &reason)
{
    std::string path = folder;
    // Relative and the joined paths count on a root without a slash at its end: "/p/" becomes
    // "/p", and "/" alone stays.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    DirectoryWalker probe(path, false);
    DirectoryEntry entry;
    // The walk is run to its end because errors are looked at only after it. Nothing of the old
    // tree has been touched yet, so a failure leaves it whole.
    while (probe.GetNextItem(entry)) {
    }
    if (!probe.Errors().empty()) {
        reason = probe.Errors().front().Message();
        return false;
    }
    m_rootPath = path;
    m_root = std::make_unique<Node>();
    size_t const slash = path.rfind('/');
    // The last part of the path, so /home/p shows as p; the root "/" keeps its slash as its name.
    m_root->name = slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
    m_root->folder = true;
    // Set here because List works out the rules only for folders below the root.
    m_root->ignore = IgnoreStack::ForRoot(path);
    m_root->expanded = true;
    m_selected = 0;
    List(*m_root, "", m_root->ignore);
    Rebuild();
    return true;
}

void FileTreeModel::SetShowIgnored(bool show)
{
    if (show == m_showIgnored)
        return;
    // Showing or hiding entries shifts the rows, so the path is noted first. If its row is hidden
    // now, the index stays where Rebuild clamped it.
    std::string const selected = m_selected < int(m_rows.size()) ? m_rows[m_selected].path : "";
    m_showIgnored = show;
    Rebuild();
    if (int const row = RowOfPath(selected); row >= 0)
        m_selected = row;
}

void FileTreeModel::SetGitMarks(std::map<std::string, GitMark> marks)
{
    m_gitMarks = std::move(marks);
    m_folderMarks.clear();
    for (auto const &[path, mark] : m_gitMarks) {
        // Passes the mark to every folder above the entry: src/ui/a.cpp marks src and src/ui here,
        // and the root, whose path is empty, below.
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            GitMark &folder = m_folderMarks[path.substr(0, slash)];
            if (Strength(mark) > Strength(folder))
                folder = mark;
        }
        GitMark &top = m_folderMarks[""];
        if (Strength(mark) > Strength(top))
            top = mark;
    }
    Rebuild();
}

void FileTreeModel::SetOpenPaths(std::set<std::string> paths)
{
    if (paths == m_openPaths)
        return;
    m_openPaths = std::move(paths);
    // Which rows exist does not depend on what is open, so the flags are set in place without a
    // rebuild.
    for (FileTreeRow &row : m_rows)
        row.open = m_openPaths.count(row.path) != 0;
}

GitMark FileTreeModel::MarkOf(std::string const &relative, bool folder) const
{
    // The entry's own mark comes first, then for a folder the strongest mark from below it.
    if (auto it = m_gitMarks.find(relative); it != m_gitMarks.end())
        return it->second;
    if (folder)
        if (auto it = m_folderMarks.find(relative); it != m_folderMarks.end())
            return it->second;
    // Inside a folder git reports as new as a whole.
    for (size_t slash = relative.rfind('/'); slash != std::string::npos && slash > 0;
         slash = relative.rfind('/', slash - 1)) {
        // For lib/sub/x.c this looks up lib/sub and then lib. Only New is passed down; another
        // mark on a folder does not settle the state of each entry in it.
        auto it = m_gitMarks.find(relative.substr(0, slash));
        if (it != m_gitMarks.end() && it->second == GitMark::New)
            return GitMark::New;
    }
    return GitMark::None;
}

// ---- Listing

// Reads the folder's entries, keeping the nodes (and what is expanded below them) of the
// names still there. A folder's rules are its parent's with its own .gitignore over them.
void FileTreeModel::List(Node &node, std::string const &relative, std::shared_ptr<IgnoreStack const> const &parent)
{
    std::string const folder = relative.empty() ? m_rootPath : m_rootPath + "/" + relative;
    ListedFolder const folderEntries = ListFolder(folder);
    // The root's rules were set by the caller. Without a .gitignore of its own a folder shares its
    // parent's stack rather than copying it.
    if (!relative.empty())
        node.ignore = folderEntries.hasIgnoreFile ? IgnoreStack::WithFile(parent, folder, relative) : parent;
    std::vector<std::unique_ptr<Node>> children;
    for (DirectoryEntry const &listed : folderEntries.entries) {
        if (listed.isDirectory && IsVersionControlFolder(listed.name))
            continue;
        auto child = std::make_unique<Node>();
        // A node already moved to the new list leaves a null behind, hence the first test. The
        // kind must match as well: a file replaced by a folder of the same name starts afresh.
        for (auto &old : node.children)
            if (old && old->name == listed.name && old->folder == listed.isDirectory)
                child = std::move(old);
        child->name = listed.name;
        child->folder = listed.isDirectory;
        // Worked out again for kept nodes too, as the rules may have changed since the last
        // listing.
        child->ignored = node.ignore->IsIgnored(Join(relative, listed.name), listed.name, listed.isDirectory);
        children.push_back(std::move(child));
    }
    // Folders come first, then names by character value, so Zoo stands before apple.
    std::sort(children.begin(), children.end(), [](auto const &a, auto const &b) {
        if (a->folder != b->folder)
            return a->folder;
        return a->name < b->name;
    });
    // Nodes not carried over go here, along with everything below them.
    node.children = std::move(children);
    node.listed = true;
    // Folders expanded below are listed again too, so that their rules follow this one's.
    for (auto &child : node.children)
        if (child->folder && child->listed)
            List(*child, Join(relative, child->name), node.ignore);
}

void FileTreeModel::Rebuild()
{
    m_rows.clear();
    if (m_root)
        AddRows(*m_root, 0, "");
    // Only keeps the index valid; callers that want the same entry selected look up its path
    // afterwards. With no rows it becomes 0, so rows must be checked for emptiness before it is
    // used.
    m_selected = std::clamp(m_selected, 0, std::max(0, int(m_rows.size()) - 1));
}

// Puts a folder's row right before those of its entries, which are one level deeper. StepIn and
// StepOut find children and parents by that order alone.
void FileTreeModel::AddRows(Node const &node, int depth, std::string const &relative)
{
    FileTreeRow row;
    row.depth = depth;
    row.name = node.name;
    row.path = relative.empty() ? m_rootPath : m_rootPath + "/" + relative;
    row.folder = node.folder;
    row.expanded = node.expanded;
    row.ignored = node.ignored;
    row.open = m_openPaths.count(row.path) != 0;
    // An ignored entry gets no mark from git, not even one from a folder above it.
    row.git = node.ignored ? GitMark::Ignored : MarkOf(relative, node.folder);
    m_rows.push_back(std::move(row));
    if (!node.folder || !node.expanded)
        return;
    // A hidden folder takes everything below it along.
    for (auto const &child : node.children)
        if (m_showIgnored || !child->ignored)
            AddRows(*child, depth + 1, Join(relative, child->name));
}

std::string FileTreeModel::Relative(std::string const &path) const
{
    if (path == m_rootPath)
        return "";
    // The slash after the root's length matters: with the root /p, /p/src gives "src", but
    // /project is outside although it begins with the same letters.
    if (path.size() > m_rootPath.size() && path.compare(0, m_rootPath.size(), m_rootPath) == 0 &&
        path[m_rootPath.size()] == '/')
        return path.substr(m_rootPath.size() + 1);
    return "/"; // outside: no node has this name
}

// Goes down one name at a time, and an empty path gives the root. The result is null without a
// root or when a name is missing, which includes folders not listed yet.
FileTreeModel::Node *FileTreeModel::FindNode(std::string const &relative) const
{
    Node *node = m_root.get();
    size_t start = 0;
    while (node && start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        std::string const part = relative.substr(start, end - start);
        Node *next = nullptr;
        for (auto const &child : node->children)
            if (child->name == part)
                next = child.get();
        node = next;
        start = end + 1;
    }
    return node;
}

// ---- Expanding, collapsing and moving

void FileTreeModel::Select(int row)
{
    // An index outside the rows is ignored, so callers may pass -1 for nothing found.
    if (row >= 0 && row < int(m_rows.size()))
        m_selected = row;
}

void FileTreeModel::MoveSelection(int delta)
{
    if (!m_rows.empty())
        m_selected = std::clamp(m_selected + delta, 0, int(m_rows.size()) - 1);
}

// Rows are only added below the expanded one, so its own index and those above it still hold
// afterwards.
bool FileTreeModel::Expand(int row)
{
    if (row < 0 || row >= int(m_rows.size()) || !m_rows[row].folder)
        return false;
    std::string const relative = Relative(m_rows[row].path);
    Node *node = FindNode(relative);
    if (!node)
        return false;
    if (!node->listed) {
        size_t const slash = relative.rfind('/');
        // List needs the rules of the folder above: for src/ui that is src, for src the root.
        Node const *parent = FindNode(slash == std::string::npos ? "" : relative.substr(0, slash));
        List(*node, relative, parent ? parent->ignore : m_root->ignore);
    }
    node->expanded = true;
    Rebuild();
    return true;
}

void FileTreeModel::Collapse(int row)
{
    if (row < 0 || row >= int(m_rows.size()) || !m_rows[row].folder)
        return;
    if (Node *node = FindNode(Relative(m_rows[row].path))) {
        // The nodes below stay as they are, expanded flags included; only their rows go.
        node->expanded = false;
        Rebuild();
        // The selection may have been on a row that is gone. The folder keeps its index, since
        // nothing above it changed.
        m_selected = row;
    }
}

bool FileTreeModel::Toggle(int row)
{
    if (row < 0 || row >= int(m_rows.size()) || !m_rows[row].folder)
        return false;
    if (m_rows[row].expanded)
        Collapse(row);
    else
        Expand(row);
    return true;
}

void FileTreeModel::StepIn()
{
    if (m_rows.empty() || !m_rows[m_selected].folder)
        return;
    // The first step expands and the next one goes to the first entry. A following row that is not
    // deeper means the folder shows no entries, and the selection stays.
    if (!m_rows[m_selected].expanded)
        Expand(m_selected);
    else if (m_selected + 1 < int(m_rows.size()) && m_rows[m_selected + 1].depth > m_rows[m_selected].depth)
        ++m_selected;
}

void FileTreeModel::StepOut()
{
    if (m_rows.empty())
        return;
    FileTreeRow const &row = m_rows[m_selected];
    // The root, at depth 0, is not collapsed from here.
    if (row.folder && row.expanded && row.depth > 0) {
        // Collapse rebuilds the rows, so the reference row must not be used after it.
        Collapse(m_selected);
        return;
    }
    // Going up, the first row with a smaller depth is the parent. From the root the loop finds
    // none and the selection stays.
    for (int r = m_selected - 1; r >= 0; --r)
        if (m_rows[r].depth < row.depth) {
            m_selected = r;
            return;
        }
}

// Finds only visible entries: one below a collapsed folder, or ignored and hidden, gives -1 like
// one that does not exist.
int FileTreeModel::RowOfPath(std::string const &path) const
{
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].path == path)
            return int(r);
    return -1;
}

int FileTreeModel::Reveal(std::string const &path)
{
    std::string const relative = Relative(path);
    if (!m_root || relative == "/")
        return -1;
    // Works from the top down, because a folder has a row only once the one above it is expanded:
    // for src/ui/a.h first src, then src/ui. The last name itself is not expanded.
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
        if (int const row = RowOfPath(m_rootPath + "/" + relative.substr(0, slash)); row >= 0)
            if (!m_rows[row].expanded)
                Expand(row);
    return RowOfPath(path);
}

// ---- Following the disk

void FileTreeModel::Reload(std::string const &folder)
{
    std::string const relative = Relative(folder);
    Node *node = relative == "/" ? nullptr : FindNode(relative);
    // A folder not listed yet needs no reload, since expanding it reads it fresh.
    if (!node || !node->folder || !node->listed)
        return;
    std::string const selected = m_selected < int(m_rows.size()) ? m_rows[m_selected].path : "";
    size_t const slash = relative.rfind('/');
    Node const *parent = relative.empty() ? nullptr : FindNode(slash == std::string::npos ? "" : relative.substr(0, slash));
    // The ignore files may be what changed, so the root's rules are made anew; List then renews
    // those of the listed folders below.
    if (relative.empty())
        node->ignore = IgnoreStack::ForRoot(m_rootPath);
    List(*node, relative, parent ? parent->ignore : node->ignore);
    Rebuild();
    if (int const row = RowOfPath(selected); row >= 0)
        m_selected = row;
}

void FileTreeModel::ReloadAll()
{
    // Reaches every listed folder, as List goes down into the ones already read.
    if (m_root)
        Reload(m_rootPath);
}

// Follows the order of the rows, so a folder comes before those inside it, as ExpandFolders needs.
// Folders expanded below a collapsed one have no row and are left out.
std::vector<std::string> FileTreeModel::ExpandedFolders() const
{
    std::vector<std::string> folders;
    for (FileTreeRow const &row : m_rows)
        if (row.folder && row.expanded)
            folders.push_back(Relative(row.path));
    return folders;
}

void FileTreeModel::ExpandFolders(std::vector<std::string> const &relatives)
{
    // A folder that has gone since has no row and is passed over; those inside it then have none
    // either.
    for (std::string const &relative : relatives) // parents come before their children
        if (int const row = RowOfPath(relative.empty() ? m_rootPath : m_rootPath + "/" + relative); row >= 0)
            Expand(row);
}

// Goes by the nodes rather than the rows, so folders that were read and then collapsed are
// included. Their nodes are still in use and must follow the disk.
std::vector<std::string> FileTreeModel::ListedFolders() const
{
    std::vector<std::string> folders;
    if (!m_root)
        return folders;
    std::vector<std::pair<Node const *, std::string>> stack = {{m_root.get(), ""}};
    while (!stack.empty()) {
        // Taken as a copy, because pop_back destroys the pair.
        auto [node, relative] = stack.back();
        stack.pop_back();
        folders.push_back(relative.empty() ? m_rootPath : m_rootPath + "/" + relative);
        for (auto const &child : node->children)
            if (child->folder && child->listed)
                stack.push_back({child.get(), Join(relative, child->name)});
    }
    return folders;
}
