#include "search/ProjectFiles.h"

#include "foundation/FrameLoopWaker.h"
#include "search/TreeWalk.h"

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

// Each publication copies the list found so far, so the gaps between them grow with it:
// the first files show soon, and a big tree is copied only a few times over.
constexpr size_t kFirstPublication = 2000;

size_t NextPublication(size_t found)
{
    return found + std::max(kFirstPublication, found / 2);
}

} // namespace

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
    // Lists replaced by newer ones. The box may still hold one; were it to let go of the
    // last reference, freeing tens of thousands of names would take a frame's time, so
    // they wait here until only this holds them and are freed on the walk's thread.
    std::vector<std::shared_ptr<ProjectFileList const>> retired;

    void Publish(std::string const &root, ProjectFileList const &found)
    {
        // Copied before the lock is taken: the frame that asks meanwhile never waits for it.
        auto copy = std::make_shared<ProjectFileList const>(found);
        std::vector<std::shared_ptr<ProjectFileList const>> unused; // freed after the lock is let go
        {
            std::lock_guard<std::mutex> hold(lock);
            Kept &slot = kept[root];
            // A refresh shows the previous whole list until it has a whole one itself.
            if (!found.complete && slot.list && slot.list->complete)
                return;
            if (slot.list)
                retired.push_back(std::move(slot.list));
            slot = Kept{std::move(copy), std::chrono::steady_clock::now()};
            // Only kept lists are handed out: one held by nothing else stays unused.
            auto const held = std::partition(retired.begin(), retired.end(),
                                             [](auto const &list) { return list.use_count() > 1; });
            std::move(held, retired.end(), std::back_inserter(unused));
            retired.erase(held, retired.end());
        }
        WakeFrameLoop();
    }

    void Walk(std::string const &root)
    {
        ProjectFileList found;
        found.root = root;
        std::string rootError;
        size_t nextPublication = kFirstPublication;
        WalkTree(
            root,
            [&](TreeFile const &file) {
                if (stop)
                    return false;
                if (!LooksLikeTextFile(file.path, file.name))
                    return true;
                found.files.push_back(file.relative);
                if (found.files.size() >= cap) {
                    found.capped = true;
                    return false;
                }
                if (found.files.size() >= nextPublication) {
                    Publish(root, found);
                    nextPublication = NextPublication(found.files.size());
                }
                return true;
            },
            nullptr, rootError);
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
