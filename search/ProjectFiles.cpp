#include "search/ProjectFiles.h"

#include "foundation/DirectoryWalker.h"
#include "foundation/FrameLoopWaker.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string FolderOf(std::string const &path)
{
    size_t const slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool HasGit(std::string const &folder)
{
    struct stat info {};
    std::string const git = (folder == "/" ? std::string() : folder) + "/.git";
    return stat(git.c_str(), &info) == 0; // a folder, or a file in a worktree
}

bool HasBinaryExtension(std::string const &name)
{
    static char const *const extensions[] = {
        ".o",   ".a",    ".so",  ".obj", ".lib", ".dll", ".exe", ".pyc", ".class", ".jar", ".zip", ".gz",
        ".xz",  ".bz2",  ".zst", ".7z",  ".tar", ".png", ".jpg", ".jpeg", ".gif",  ".ico", ".bmp", ".pdf",
        ".ttf", ".woff", ".mp3", ".mp4", ".wav", ".bin", ".iso",
    };
    size_t const dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (char const *known : extensions)
        if (extension == known)
            return true;
    return false;
}

bool IsSymbolicLink(std::string const &path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

constexpr size_t kPublishEvery = 2000;

} // namespace

std::string FindProjectRoot(std::string const &filePath)
{
    std::string const own = FolderOf(filePath);
    for (std::string folder = own;;) {
        if (HasGit(folder))
            return folder;
        if (folder == "/" || folder == ".")
            return own;
        folder = FolderOf(folder);
    }
}

bool IsVersionControlFolder(std::string const &name)
{
    return name == ".git" || name == ".hg" || name == ".svn" || name == ".bzr" || name == "_darcs" || name == "CVS";
}

bool LooksLikeTextFile(std::string const &path, std::string const &name)
{
    if (HasBinaryExtension(name))
        return false;
    int const fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char head[1024];
    ssize_t const got = read(fd, head, sizeof head);
    close(fd);
    return got >= 0 && std::memchr(head, 0, static_cast<size_t>(got)) == nullptr;
}

struct ProjectFileIndex::State {
    size_t cap;
    std::chrono::seconds maxAge;

    struct Kept {
        std::shared_ptr<ProjectFileList const> list;
        std::chrono::steady_clock::time_point walked;
    };

    std::mutex lock;
    std::condition_variable walkEnded;
    std::map<std::string, Kept> kept;
    std::string walking; // the root of the walk under way; empty when none
    std::atomic<bool> stop{false};
    std::thread thread;

    void Publish(std::string const &root, ProjectFileList const &found)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            Kept &slot = kept[root];
            // A refresh shows the previous whole list until it has a whole one itself.
            if (!found.complete && slot.list && slot.list->complete)
                return;
            slot = Kept{std::make_shared<ProjectFileList const>(found), std::chrono::steady_clock::now()};
        }
        WakeFrameLoop();
    }

    // A walk that prunes version-control folders: one folder at a time, each listed
    // without recursion.
    void Walk(std::string const &root)
    {
        ProjectFileList found;
        found.root = root;
        std::vector<std::string> folders = {""};
        while (!folders.empty() && !stop) {
            std::string const relative = folders.back();
            folders.pop_back();
            DirectoryWalker lister(relative.empty() ? root : root + "/" + relative, false);
            DirectoryEntry entry;
            std::vector<std::string> subfolders;
            while (lister.GetNextItem(entry) && !stop) {
                std::string const name = relative.empty() ? entry.name : relative + "/" + entry.name;
                if (entry.isDirectory) {
                    // Folders reached through a link are left out: a link can loop.
                    if (!IsVersionControlFolder(entry.name) && !IsSymbolicLink(entry.path))
                        subfolders.push_back(name);
                } else if (LooksLikeTextFile(entry.path, entry.name)) {
                    found.files.push_back(name);
                    if (found.files.size() >= cap) {
                        found.capped = true;
                        folders.clear();
                        break;
                    }
                    if (found.files.size() % kPublishEvery == 0)
                        Publish(root, found);
                }
            }
            // Sorted, and pushed in reverse so the stack takes them in name order.
            std::sort(subfolders.rbegin(), subfolders.rend());
            folders.insert(folders.end(), subfolders.begin(), subfolders.end());
        }
        found.complete = !stop;
        Publish(root, found);
        std::lock_guard<std::mutex> hold(lock);
        walking.clear();
        walkEnded.notify_all();
    }
};

ProjectFileIndex::ProjectFileIndex(size_t cap, std::chrono::seconds maxAge) : m_state(std::make_unique<State>())
{
    m_state->cap = cap;
    m_state->maxAge = maxAge;
}

ProjectFileIndex::~ProjectFileIndex()
{
    m_state->stop = true;
    if (m_state->thread.joinable())
        m_state->thread.join();
}

std::shared_ptr<ProjectFileList const> ProjectFileIndex::Get(std::string const &root)
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    auto const found = m_state->kept.find(root);
    bool const fresh = found != m_state->kept.end() && found->second.list->complete &&
                       std::chrono::steady_clock::now() - found->second.walked < m_state->maxAge;
    if (!fresh && m_state->walking.empty()) {
        // A walk that cleared its root under the lock has nothing left but to return.
        if (m_state->thread.joinable())
            m_state->thread.join();
        m_state->walking = root;
        m_state->thread = std::thread([state = m_state.get(), root] { state->Walk(root); });
    }
    if (found != m_state->kept.end())
        return found->second.list;
    auto empty = std::make_shared<ProjectFileList>();
    empty->root = root;
    return empty;
}

void ProjectFileIndex::WaitForWalk()
{
    std::unique_lock<std::mutex> hold(m_state->lock);
    m_state->walkEnded.wait(hold, [&] { return m_state->walking.empty(); });
}
