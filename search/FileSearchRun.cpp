#include "search/FileSearchRun.h"

#include "document/TextSearchFileReplacer.h"
#include "document/TextSearchFileSearcher.h"
#include "document/TextSearchRegex.h"
#include "foundation/DirectoryWalker.h"
#include "foundation/FrameLoopWaker.h"
#include "search/FileNameFilter.h"
#include "search/GitIgnore.h"
#include "search/StealingQueues.h"
#include "search/TreeWalk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t kHeldLimit = 1u << 18;  // results not yet taken before workers wait
constexpr size_t kWorkerBatch = 256;     // results a worker gathers before handing them over
constexpr size_t kFilesPerJob = 8;       // files of a folder searched as one piece of work
constexpr size_t kMaxLineText = 4096;
constexpr int kMaxOpenFolders = 256;     // folders kept open at once for opening their files

int WorkerCount(int asked)
{
    if (asked > 0)
        return asked;
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string FolderErrorText(std::string const &folder, int error)
{
    return DirectoryWalkError{folder, error == ENOENT ? "Path not found" : std::strerror(error)}.Message();
}

// The root can be listed; else the message for it.
bool IsReadableFolder(std::string const &root, std::string &error)
{
    DIR *dir = opendir(root.c_str());
    if (!dir) {
        error = FolderErrorText(root, errno);
        return false;
    }
    closedir(dir);
    return true;
}

std::string RealPath(std::string const &path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool IsWithin(std::string const &path, std::string const &folder)
{
    if (folder == "/")
        return !path.empty();
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// A file of the walk and the results gathered for it. The worker searching it appends
// under the lock; the main thread takes from the front under the same lock, which only the
// two of them ever hold.
// An event as a worker keeps it: a hit's text lies in its file's text buffer, so that a
// worker makes no allocation per hit and the main thread frees nothing a worker made.
struct Record {
    FileSearchEvent::Kind kind = FileSearchEvent::Kind::Match;
    std::int64_t line = 0;
    size_t textOffset = 0, textLength = 0;
    size_t matchStart = 0, matchEnd = 0;
    std::int64_t fileMatches = 0;
    std::string message;
};

struct Batch {
    std::vector<Record> records;
    std::string texts;

    Record &Add(FileSearchEvent::Kind kind)
    {
        Record &record = records.emplace_back();
        record.kind = kind;
        return record;
    }
    void Clear()
    {
        records.clear();
        texts.clear();
    }
};

struct FileNode {
    size_t nameOffset = 0, nameLength = 0; // in its folder's names
    int filledBy = -1;                     // the worker whose buffers it holds
    std::mutex lock;
    std::vector<Record> records; // from taken on not yet taken
    std::string texts;
    size_t taken = 0;
    bool done = false;
};

struct FolderNode {
    std::string path;
    std::string relative; // from the root, "" for the root
    std::shared_ptr<IgnoreStack const> ignore;
    FolderNode const *parent = nullptr;
    // Its place in the walk's order: the parent's, then 1 + its index among the parent's
    // subfolders (the files of a folder come first, as 0).
    std::vector<std::uint32_t> order;
    dev_t device = 0;     // for following links: a folder already being walked is not entered
    ino_t inode = 0;
    // Written by the worker that lists the folder, then published by listed.
    std::string error;
    std::unique_ptr<FileNode[]> files;
    size_t fileCount = 0;
    std::string names;       // of the files, one after the other
    bool fullPaths = false;  // the names are whole paths (the open files' list)
    std::vector<std::unique_ptr<FolderNode>> folders;
    std::atomic<bool> listed{false};
    // The folder kept open while its files are opened through it; closed once the last of
    // them is open (or here, after a stop).
    std::atomic<int> fd{-1};
    std::atomic<size_t> filesToOpen{0};

    ~FolderNode()
    {
        if (fd >= 0)
            close(fd);
    }

    std::string_view NameOf(FileNode const &file) const
    {
        return std::string_view(names).substr(file.nameOffset, file.nameLength);
    }
    void PathOf(FileNode const &file, std::string &path) const
    {
        path.clear();
        if (!fullPaths)
            path.append(this->path).append(1, '/');
        path.append(NameOf(file));
    }
};



struct Job {
    FolderNode *folder = nullptr;
    bool list = false;    // list the folder, else search its files [first, last)
    size_t first = 0, last = 0;
};

// Jobs in the walk's order, so that every worker works near the place the main thread
// shows next: a folder's listing, then its files, then each subfolder's jobs. A job's key
// is its folder's order, and for files 0 and the first file's index after it.
struct JobEarlier {
    bool operator()(Job const &a, Job const &b) const
    {
        std::vector<std::uint32_t> const &ka = a.folder->order;
        std::vector<std::uint32_t> const &kb = b.folder->order;
        size_t const na = ka.size() + (a.list ? 0 : 2);
        size_t const nb = kb.size() + (b.list ? 0 : 2);
        for (size_t i = 0; i < na && i < nb; ++i) {
            std::uint64_t const x = KeyAt(a, i), y = KeyAt(b, i);
            if (x != y)
                return x < y;
        }
        return na < nb;
    }
    static std::uint64_t KeyAt(Job const &job, size_t i)
    {
        std::vector<std::uint32_t> const &key = job.folder->order;
        if (i < key.size())
            return key[i];
        return i == key.size() ? 0 : job.first;
    }
};

struct alignas(64) WorkerCounts {
    std::atomic<std::int64_t> considered{0}, filtered{0}, skippedBinary{0}, ignored{0}, skippedOutside{0};
};

// The buffers of files whose results were taken, handed back by the main thread to the
// worker that filled them: the worker fills them again, so neither thread frees (and
// contends for the allocator's lock) what the other allocated.
struct alignas(64) ReturnedBuffers {
    static constexpr size_t kMost = 64;
    std::mutex lock;
    std::vector<std::vector<Record>> records;
    std::vector<std::string> texts;
};

} // namespace

struct FileSearchRun::State {
    FileSearchOptions options;
    std::string realRoot;
    FolderNode root;

    std::unique_ptr<StealingQueues<Job, JobEarlier>> queues;
    std::vector<std::unique_ptr<WorkerCounts>> workerCounts;
    std::vector<std::unique_ptr<ReturnedBuffers>> returnedBuffers;
    std::atomic<int> openFolders{0};        // folders kept open for their files
    std::atomic<bool> stop{false};
    std::atomic<bool> wokeMainThread{false};

    // Results not yet taken, and the workers waiting for them to be taken.
    std::atomic<std::int64_t> held{0};
    std::atomic<int> drainWaiters{0};
    std::mutex drainLock;
    std::condition_variable drained;

    std::vector<std::thread> workers;
    int workerTotal = 1;

    // Following links only: the files found so far.
    std::mutex claimLock;
    std::set<std::pair<dev_t, ino_t>> claimedFiles;

    // The main thread's place in the walk's order.
    struct Frame {
        FolderNode *folder;
        size_t file = 0;
        size_t subfolder = 0;
        bool errorTaken = false;
    };
    std::vector<Frame> order;
    FileSearchCounts taken; // withMatches and matches of the events taken

    bool StopAsked() const { return stop.load(std::memory_order_relaxed); }

    void WakeMainThread()
    {
        if (!wokeMainThread.load(std::memory_order_relaxed) && !wokeMainThread.exchange(true))
            WakeFrameLoop();
    }

    // Once too many results wait to be taken, every worker but one waits for the main
    // thread: the one left keeps the walk going, so the file shown next is always reached.
    void WaitWhileTooMuchHeld()
    {
        if (held.load(std::memory_order_relaxed) < static_cast<std::int64_t>(kHeldLimit))
            return;
        std::unique_lock<std::mutex> hold(drainLock);
        if (drainWaiters.load() + 1 >= workerTotal)
            return;
        drainWaiters.fetch_add(1);
        drained.wait(hold, [&] { return StopAsked() || held.load() < static_cast<std::int64_t>(kHeldLimit / 2); });
        drainWaiters.fetch_sub(1);
    }

    // --- The walk ------------------------------------------------------------------------

    // An entry of a folder being listed; its name lies in the worker's listing buffer.
    struct Entry {
        size_t nameOffset, nameLength;
        bool isFolder;
        dev_t device;
        ino_t inode;
    };

    // A worker's buffers for listing folders, kept from folder to folder.
    struct Listing {
        std::vector<Entry> entries;
        std::string names;
        std::vector<Entry const *> kept;
        std::vector<char> buffer; // for getdents64
    };

    // Reads the folder's files and subfolders (links only when following them) into
    // entries, their names into names; keeps the folder open for opening its files when it
    // may. Sets the folder's error when it cannot be read. The entries are read with
    // getdents64 into a buffer of the worker's: every descriptor opened or closed takes the
    // process's descriptor table lock, which all the workers share.
    void ReadFolder(FolderNode &folder, Listing &listing, bool &hasIgnoreFile, int &keptFd)
    {
        int const fd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            folder.error = FolderErrorText(folder.path, errno);
            return;
        }
        listing.buffer.resize(32768);
        for (;;) {
            ssize_t const got = getdents64(fd, listing.buffer.data(), listing.buffer.size());
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                folder.error = FolderErrorText(folder.path, errno);
                break;
            }
            if (got == 0)
                break;
            for (ssize_t at = 0; at < got;) {
                auto const *item = reinterpret_cast<dirent64 const *>(listing.buffer.data() + at);
                at += item->d_reclen;
                AddEntry(fd, item->d_name, item->d_type, listing, hasIgnoreFile);
            }
        }
        if (!options.replace && openFolders.load(std::memory_order_relaxed) < kMaxOpenFolders) {
            openFolders.fetch_add(1, std::memory_order_relaxed);
            keptFd = fd;
        } else {
            close(fd);
        }
    }

    void AddEntry(int fd, char const *name, unsigned char type, Listing &listing, bool &hasIgnoreFile)
    {
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            return;
        struct stat info {};
        bool haveInfo = false;
        if (type == DT_UNKNOWN) {
            if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return;
            haveInfo = true;
            type = S_ISLNK(info.st_mode) ? DT_LNK : S_ISDIR(info.st_mode) ? DT_DIR
                                                  : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_LNK) {
            if (!options.followLinks || fstatat(fd, name, &info, 0) != 0)
                return;
            haveInfo = true;
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type != DT_DIR && type != DT_REG)
            return;
        if (type == DT_DIR && IsVersionControlFolder(name))
            return;
        if (options.followLinks && !haveInfo && fstatat(fd, name, &info, 0) != 0)
            return;
        hasIgnoreFile = hasIgnoreFile || (type == DT_REG && std::strcmp(name, ".gitignore") == 0);
        size_t const length = std::strlen(name);
        listing.entries.push_back({listing.names.size(), length, type == DT_DIR, info.st_dev, info.st_ino});
        listing.names.append(name, length);
    }

    // Reads the folder into its nodes and queues its work.
    void ListFolder(int worker, FolderNode &folder, FileNameFilter const &filter, Listing &listing)
    {
        WorkerCounts &counts = *workerCounts[worker];
        std::vector<Entry> &entries = listing.entries;
        std::string &names = listing.names;
        entries.clear();
        names.clear();
        bool hasIgnoreFile = false;
        int keptFd = -1;
        ReadFolder(folder, listing, hasIgnoreFile, keptFd);
        if (hasIgnoreFile && folder.parent && !options.includeIgnored)
            folder.ignore = IgnoreStack::WithFile(folder.ignore, folder.path, folder.relative);
        auto nameOf = [&](Entry const &entry) { return std::string_view(names).substr(entry.nameOffset, entry.nameLength); };
        std::sort(entries.begin(), entries.end(), [&](Entry const &a, Entry const &b) { return nameOf(a) < nameOf(b); });

        bool const checkIgnored = !options.includeIgnored && folder.ignore->InRepository();
        std::vector<Entry const *> &kept = listing.kept;
        kept.clear();
        for (Entry const &entry : entries) {
            std::string_view const name = nameOf(entry);
            std::string relative;
            if (checkIgnored || entry.isFolder)
                relative = folder.relative.empty() ? std::string(name) : folder.relative + "/" + std::string(name);
            if (checkIgnored && folder.ignore->IsIgnored(relative, name, entry.isFolder)) {
                counts.ignored.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            if (entry.isFolder) {
                if (options.followLinks && IsBeingWalked(folder, entry.device, entry.inode))
                    continue;
                auto sub = std::make_unique<FolderNode>();
                sub->path = folder.path + "/" + std::string(name);
                sub->relative = std::move(relative);
                sub->ignore = folder.ignore;
                sub->parent = &folder;
                sub->device = entry.device;
                sub->inode = entry.inode;
                sub->order = folder.order;
                sub->order.push_back(static_cast<std::uint32_t>(folder.folders.size() + 1));
                folder.folders.push_back(std::move(sub));
                continue;
            }
            if (options.followLinks && !ClaimFile(entry.device, entry.inode))
                continue;
            counts.considered.fetch_add(1, std::memory_order_relaxed);
            if (!filter.Matches(name))
                continue;
            counts.filtered.fetch_add(1, std::memory_order_relaxed);
            kept.push_back(&entry);
        }
        // The files in one allocation, their names in one buffer.
        folder.fileCount = kept.size();
        folder.files = std::make_unique<FileNode[]>(kept.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            folder.files[i].nameOffset = folder.names.size();
            folder.files[i].nameLength = kept[i]->nameLength;
            folder.names += nameOf(*kept[i]);
        }
        if (keptFd >= 0 && folder.fileCount == 0) {
            close(keptFd);
            openFolders.fetch_sub(1, std::memory_order_relaxed);
        } else if (keptFd >= 0) {
            folder.filesToOpen = folder.fileCount;
            folder.fd = keptFd;
        }
        // Once listed, the main thread may pass an empty folder and free it: its work is
        // gathered before.
        std::vector<Job> const jobs = FolderWork(folder);
        folder.listed.store(true, std::memory_order_release);
        WakeMainThread();
        queues->Push(worker, jobs);
    }

    // Followed links can lead to one file by several paths: the first one found is kept.
    bool ClaimFile(dev_t device, ino_t inode)
    {
        std::lock_guard<std::mutex> hold(claimLock);
        return claimedFiles.insert({device, inode}).second;
    }

    bool IsBeingWalked(FolderNode const &folder, dev_t device, ino_t inode) const
    {
        for (FolderNode const *at = &folder; at; at = at->parent)
            if (at->device == device && at->inode == inode)
                return true;
        return false;
    }

    static std::vector<Job> FolderWork(FolderNode &folder)
    {
        std::vector<Job> jobs;
        for (size_t i = folder.folders.size(); i-- > 0;)
            jobs.push_back({folder.folders[i].get(), true, 0, 0});
        size_t const count = folder.fileCount;
        size_t const pieces = (count + kFilesPerJob - 1) / kFilesPerJob;
        for (size_t piece = pieces; piece-- > 0;)
            jobs.push_back({&folder, false, piece * kFilesPerJob, std::min(count, (piece + 1) * kFilesPerJob)});
        return jobs;
    }

    // --- Searching -----------------------------------------------------------------------

    // Hands a worker's gathered records and their texts to its file.
    void Publish(int worker, FileNode &file, Batch &batch, bool done)
    {
        if (!batch.records.empty() || done) {
            // The main thread may be reading the file's results already: under its lock.
            std::lock_guard<std::mutex> hold(file.lock);
            if (!batch.records.empty() && file.records.capacity() == 0)
                TakeReturnedBuffers(worker, file);
            if (file.taken == file.records.size()) {
                file.records.clear();
                file.texts.clear();
                file.taken = 0;
            }
            size_t const base = file.texts.size();
            file.texts += batch.texts;
            file.records.reserve(file.records.size() + batch.records.size()); // one allocation, the right size
            for (Record &record : batch.records) {
                record.textOffset += base;
                file.records.push_back(std::move(record));
            }
            file.done = done;
        }
        if (!batch.records.empty()) {
            held.fetch_add(static_cast<std::int64_t>(batch.records.size()), std::memory_order_relaxed);
            WakeMainThread();
        }
        batch.Clear();
    }

    // A file's first results go into buffers this worker filled before, when it has some
    // back. Called with the file's lock held (the main thread takes the same lock to read
    // them, and gives buffers back without it).
    void TakeReturnedBuffers(int worker, FileNode &file)
    {
        ReturnedBuffers &returned = *returnedBuffers[static_cast<size_t>(worker)];
        std::lock_guard<std::mutex> hold(returned.lock);
        if (!returned.records.empty()) {
            file.records.swap(returned.records.back());
            returned.records.pop_back();
        }
        if (!returned.texts.empty()) {
            file.texts.swap(returned.texts.back());
            returned.texts.pop_back();
        }
        file.filledBy = worker;
    }

    // Main thread: a file's buffers, all taken, go back to the worker that filled them.
    void ReturnBuffers(FileNode &file)
    {
        if (file.records.capacity() == 0 && file.texts.capacity() == 0)
            return;
        file.records.clear();
        file.texts.clear();
        if (file.filledBy >= 0) {
            ReturnedBuffers &returned = *returnedBuffers[static_cast<size_t>(file.filledBy)];
            std::lock_guard<std::mutex> hold(returned.lock);
            if (returned.records.size() < ReturnedBuffers::kMost) {
                returned.records.push_back(std::move(file.records));
                returned.texts.push_back(std::move(file.texts));
                return;
            }
        }
        std::vector<Record>().swap(file.records);
        std::string().swap(file.texts);
    }

    // Opens the file through its open folder; the last file to open closes the folder
    // (before the file is done, so the main thread cannot have freed the folder yet).
    bool OpenFile(FolderNode &folder, FileNode &file, std::string const &path, FileSearcher &searcher)
    {
        int const folderFd = folder.fd.load(std::memory_order_relaxed);
        bool const opened = folderFd >= 0 ? searcher.OpenAt(folderFd, path.c_str() + path.size() - file.nameLength, path)
                                          : searcher.Open(path);
        if (folderFd >= 0 && folder.filesToOpen.fetch_sub(1) == 1) {
            close(folder.fd.exchange(-1));
            openFolders.fetch_sub(1, std::memory_order_relaxed);
        }
        return opened;
    }

    // batch: the worker's own, empty, kept from file to file so that it is not grown anew.
    void SearchFile(int worker, FolderNode &folder, FileNode &file, std::string const &path, SearchRegex const &regex,
                    FileSearcher &searcher, Batch &batch)
    {
        if (!OpenFile(folder, file, path, searcher)) {
            batch.Add(FileSearchEvent::Kind::FileError).message = searcher.Error();
            Publish(worker, file, batch, true);
            return;
        }
        // The probe looks at the first block the search reads anyway.
        if (searcher.IsBinary()) {
            searcher.Close();
            workerCounts[worker]->skippedBinary.fetch_add(1, std::memory_order_relaxed);
            Publish(worker, file, batch, true);
            return;
        }
        std::int64_t matches = 0;
        std::int64_t lastLine = -1;
        while (!StopAsked() && searcher.FindMatch(regex, options.wholeWord)) {
            ++matches;
            if (searcher.LineNumber() == lastLine)
                continue; // one result line per line
            lastLine = searcher.LineNumber();
            std::string_view const text = searcher.LineText().substr(0, kMaxLineText);
            Record &hit = batch.Add(FileSearchEvent::Kind::Match);
            hit.line = lastLine;
            hit.textOffset = batch.texts.size();
            hit.textLength = text.size();
            hit.matchStart = std::min(searcher.Match().Start(), text.size());
            hit.matchEnd = std::min(searcher.Match().End(), text.size());
            batch.texts += text;
            if (batch.records.size() >= kWorkerBatch)
                Publish(worker, file, batch, false);
        }
        if (searcher.Failed())
            batch.Add(FileSearchEvent::Kind::FileError).message = searcher.Error();
        searcher.Close();
        if (matches > 0)
            batch.Add(FileSearchEvent::Kind::FileDone).fileMatches = matches;
        Publish(worker, file, batch, true);
    }

    // A file reached through a link may lie anywhere: only one inside the real root is
    // written. The open documents of an open-files run are the user's own choice.
    bool MayRewrite(std::string const &path) const
    {
        if (!options.files.empty())
            return true;
        std::string const real = RealPath(path);
        return !real.empty() && IsWithin(real, realRoot);
    }

    // One event for the file, when replacing.
    void ReplaceInFile(int worker, FileNode &file, std::string const &path, SearchRegex const &regex,
                       ReplacementTemplate const &replacement, Batch &batch)
    {
        if (std::find(options.heldFiles.begin(), options.heldFiles.end(), path) != options.heldFiles.end()) {
            batch.Add(FileSearchEvent::Kind::Held);
        } else if (!MayRewrite(path)) {
            workerCounts[worker]->skippedOutside.fetch_add(1, std::memory_order_relaxed);
        } else {
            FileReplacer replacer;
            replacer.SetStopCheck([this] { return StopAsked(); });
            bool const opened = replacer.Open(path);
            if (opened && replacer.IsBinary())
                workerCounts[worker]->skippedBinary.fetch_add(1, std::memory_order_relaxed);
            else if (!opened || !replacer.ReplaceAll(regex, replacement, options.wholeWord))
                batch.Add(FileSearchEvent::Kind::FileError).message = replacer.ErrorText();
            else if (replacer.Replacements() > 0)
                batch.Add(FileSearchEvent::Kind::FileDone).fileMatches = replacer.Replacements();
        }
        Publish(worker, file, batch, true);
    }

    void Work(int worker)
    {
        // Each worker matches with its own compiled pattern and filter: match data is per
        // thread.
        std::unique_ptr<SearchRegex> const regex = CompileSearchRegex(options.pattern, options.flags);
        ReplacementTemplate const replacement(options.replacement, regex->CaptureCount());
        FileNameFilter const filter(options.filter);
        FileSearcher searcher;
        Batch batch;
        batch.records.reserve(kWorkerBatch + 2);
        // A stop ends the file being searched too, between two reads of it.
        searcher.SetStopCheck([this] { return StopAsked(); });
        Listing listing;
        std::string path;
        Job job;
        while (queues->Next(worker, job, [this] { return StopAsked(); })) {
            if (job.list) {
                ListFolder(worker, *job.folder, filter, listing);
            } else {
                for (size_t i = job.first; i < job.last && !StopAsked(); ++i) {
                    FileNode &file = job.folder->files[i];
                    job.folder->PathOf(file, path);
                    WaitWhileTooMuchHeld();
                    if (options.replace)
                        ReplaceInFile(worker, file, path, *regex, replacement, batch);
                    else
                        SearchFile(worker, *job.folder, file, path, *regex, searcher, batch);
                }
            }
            if (queues->Done())
                WakeMainThread(); // the walk is over: the main thread takes the rest
        }
    }

    // --- Taking results in order (main thread) -------------------------------------------

    void TakeInto(std::vector<FileSearchEvent> &out, size_t max)
    {
        size_t const before = out.size();
        while (out.size() < max && !order.empty()) {
            Frame &frame = order.back();
            FolderNode &folder = *frame.folder;
            if (!folder.listed.load(std::memory_order_acquire))
                break;
            if (!frame.errorTaken) {
                frame.errorTaken = true;
                if (!folder.error.empty()) {
                    FileSearchEvent event;
                    event.kind = FileSearchEvent::Kind::FolderError;
                    event.message = folder.error;
                    out.push_back(std::move(event));
                    continue;
                }
            }
            if (frame.file < folder.fileCount) {
                FileNode &file = folder.files[frame.file];
                bool finished = false;
                {
                    std::lock_guard<std::mutex> hold(file.lock);
                    size_t const count = std::min(max - out.size(), file.records.size() - file.taken);
                    for (size_t i = 0; i < count; ++i) {
                        Record &record = file.records[file.taken++];
                        if (record.kind == FileSearchEvent::Kind::FileDone) {
                            ++taken.withMatches;
                            taken.matches += record.fileMatches;
                        }
                        FileSearchEvent &event = out.emplace_back();
                        event.kind = record.kind;
                        folder.PathOf(file, event.path);
                        event.line = record.line;
                        event.lineText.assign(file.texts, record.textOffset, record.textLength);
                        event.matchStart = record.matchStart;
                        event.matchEnd = record.matchEnd;
                        event.fileMatches = record.fileMatches;
                        event.message = std::move(record.message);
                    }
                    finished = file.done && file.taken == file.records.size();
                }
                if (!finished)
                    break;
                // Its buffers go back now; the node itself with its folder.
                ReturnBuffers(file);
                ++frame.file;
                continue;
            }
            if (frame.subfolder < folder.folders.size()) {
                order.push_back({folder.folders[frame.subfolder++].get()});
                continue;
            }
            // The folder and everything in it are done.
            order.pop_back();
            if (!order.empty())
                order.back().folder->folders[order.back().subfolder - 1].reset();
        }
        std::int64_t const count = static_cast<std::int64_t>(out.size() - before);
        if (count > 0 && held.fetch_sub(count) - count < static_cast<std::int64_t>(kHeldLimit / 2) &&
            drainWaiters.load() > 0) {
            std::lock_guard<std::mutex> hold(drainLock);
            drained.notify_all();
        }
    }
};

std::unique_ptr<FileSearchRun> FileSearchRun::Start(FileSearchOptions const &options, std::string &error)
{
    RegexCompileError compileError;
    if (!CompileSearchRegex(options.pattern, options.flags, &compileError)) {
        error = compileError.message + " at offset " + std::to_string(compileError.offset);
        return nullptr;
    }
    if (options.files.empty() && !IsReadableFolder(options.root, error))
        return nullptr;
    auto state = std::make_unique<State>();
    State &s = *state;
    s.options = options;
    s.realRoot = RealPath(options.root);
    int const count = WorkerCount(options.workers);
    s.workerTotal = count;
    s.queues = std::make_unique<StealingQueues<Job, JobEarlier>>(count);
    for (int i = 0; i < count; ++i) {
        s.workerCounts.push_back(std::make_unique<WorkerCounts>());
        s.returnedBuffers.push_back(std::make_unique<ReturnedBuffers>());
    }
    s.root.path = options.root;
    s.order.push_back({&s.root});
    if (options.files.empty()) {
        s.root.ignore = options.includeIgnored ? std::make_shared<IgnoreStack const>()
                                               : IgnoreStack::ForRoot(options.root);
        struct stat info {};
        if (stat(options.root.c_str(), &info) == 0) {
            s.root.device = info.st_dev;
            s.root.inode = info.st_ino;
        }
        s.queues->Seed(0, {&s.root, true, 0, 0});
    } else {
        // Open files: exactly the list, no filter.
        s.root.fullPaths = true;
        s.root.fileCount = options.files.size();
        s.root.files = std::make_unique<FileNode[]>(options.files.size());
        for (size_t i = 0; i < options.files.size(); ++i) {
            s.root.files[i].nameOffset = s.root.names.size();
            s.root.files[i].nameLength = options.files[i].size();
            s.root.names += options.files[i];
        }
        s.workerCounts[0]->considered = static_cast<std::int64_t>(options.files.size());
        s.workerCounts[0]->filtered = static_cast<std::int64_t>(options.files.size());
        s.root.listed = true;
        for (size_t first = 0; first < s.root.fileCount; first += kFilesPerJob) {
            s.queues->Seed(static_cast<int>(first / kFilesPerJob),
                           {&s.root, false, first, std::min(s.root.fileCount, first + kFilesPerJob)});
        }
    }
    for (int i = 0; i < count; ++i)
        s.workers.emplace_back([&s, i] {
            pthread_setname_np(pthread_self(), "find-in-files");
            s.Work(i);
        });
    return std::unique_ptr<FileSearchRun>(new FileSearchRun(std::move(state)));
}

FileSearchRun::FileSearchRun(std::unique_ptr<State> state) : m_state(std::move(state))
{
}

FileSearchRun::~FileSearchRun()
{
    Stop();
    for (std::thread &worker : m_state->workers)
        worker.join();
}

void FileSearchRun::Stop()
{
    State &s = *m_state;
    s.stop = true;
    s.queues->WakeAll();
    std::lock_guard<std::mutex> hold(s.drainLock);
    s.drained.notify_all();
}

std::vector<FileSearchEvent> FileSearchRun::Take(size_t max)
{
    State &s = *m_state;
    std::vector<FileSearchEvent> out;
    s.wokeMainThread = false;
    if (s.StopAsked())
        return out;
    out.reserve(std::min<size_t>(max, 512));
    s.TakeInto(out, max);
    return out;
}

bool FileSearchRun::IsFinished() const
{
    State const &s = *m_state;
    return s.StopAsked() || s.order.empty();
}

FileSearchCounts FileSearchRun::Counts() const
{
    State const &s = *m_state;
    FileSearchCounts counts = s.taken;
    for (auto const &worker : s.workerCounts) {
        counts.considered += worker->considered.load(std::memory_order_relaxed);
        counts.filtered += worker->filtered.load(std::memory_order_relaxed);
        counts.skippedBinary += worker->skippedBinary.load(std::memory_order_relaxed);
        counts.ignored += worker->ignored.load(std::memory_order_relaxed);
        counts.skippedOutside += worker->skippedOutside.load(std::memory_order_relaxed);
    }
    return counts;
}

std::string FileSearchRun::CurrentFile() const
{
    State const &s = *m_state;
    if (s.order.empty())
        return {};
    State::Frame const &frame = s.order.back();
    if (frame.folder->listed.load(std::memory_order_acquire) && frame.file < frame.folder->fileCount) {
        std::string path;
        frame.folder->PathOf(frame.folder->files[frame.file], path);
        return path;
    }
    return frame.folder->path;
}
