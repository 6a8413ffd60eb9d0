#include "search/FileSearchRun.h"

#include "document/TextSearchFileReplacer.h"
#include "document/TextSearchFileSearcher.h"
#include "document/TextSearchRegex.h"
#include "foundation/DirectoryWalker.h"
#include "foundation/FrameLoopWaker.h"
#include "search/FileNameFilter.h"
#include "search/TreeWalk.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr size_t kWalkWindow = 1024;     // files the walk may run ahead of the results taken
constexpr size_t kHeldPerFile = 4096;    // results a file not yet shown may hold
constexpr size_t kWorkerBatch = 256;     // results a worker gathers before taking the lock
constexpr size_t kMaxLineText = 4096;

// The root can be listed; else the walker's message for it.
bool IsReadableFolder(std::string const &root, std::string &error)
{
    DirectoryWalker probe(root, false);
    DirectoryEntry entry;
    probe.GetNextItem(entry);
    if (probe.Errors().empty())
        return true;
    error = probe.Errors().front().Message();
    return false;
}

int WorkerCount(int asked)
{
    if (asked > 0)
        return asked;
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

struct FileSearchRun::State {
    struct Task {
        size_t sequence;
        std::string path;
    };
    // The events of one file, in the order of the walk. A deque: the main thread takes
    // them from the front a batch at a time, and the file being shown may hold very many.
    struct Slot {
        std::deque<FileSearchEvent> events;
        bool done = false;
    };

    FileSearchOptions options;
    std::string patternText;

    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Task> tasks;       // walked, not yet taken by a worker
    std::deque<Slot> slots;       // from headSequence on
    size_t headSequence = 0;      // the first file whose events are not all taken
    size_t nextSequence = 0;      // the next file the walk hands out
    bool walkDone = false;
    int busyWorkers = 0;
    std::atomic<bool> stop{false};
    bool wokeMainThread = false;  // a wake-up is pending for the events ready

    FileSearchCounts counts;      // considered, filtered and skipped are the walk's
    std::string currentFile;

    std::thread walker;
    std::vector<std::thread> workers;

    bool StopAsked() const { return stop.load(std::memory_order_relaxed); }

    Slot &SlotOf(size_t sequence) { return slots[sequence - headSequence]; }

    // Counts a walked file and, when its name passes the filter, adds it for the workers,
    // waiting while the walk is a window ahead: one hold of the lock for each file.
    void Consider(std::string const &path, bool wanted)
    {
        std::unique_lock<std::mutex> hold(lock);
        ++counts.considered;
        currentFile = path;
        if (!wanted)
            return;
        ++counts.filtered;
        changed.wait(hold, [&] { return stop || nextSequence - headSequence < kWalkWindow; });
        if (stop)
            return;
        tasks.push_back({nextSequence++, path});
        slots.emplace_back();
        changed.notify_all();
    }

    void Walk()
    {
        FileNameFilter const filter(options.filter);
        if (!options.files.empty()) {
            for (std::string const &path : options.files) {
                if (stop)
                    break;
                Consider(path, true); // open files: no filter
            }
        } else {
            std::string rootError;
            WalkTree(
                options.root,
                [&](TreeFile const &file) {
                    Consider(file.path, filter.Matches(file.name));
                    return !stop.load();
                },
                [&](std::string const &message) { Deliver(FolderErrorEvent(message)); }, rootError);
        }
        std::lock_guard<std::mutex> hold(lock);
        walkDone = true;
        changed.notify_all();
        Wake(hold);
    }

    FileSearchEvent FolderErrorEvent(std::string const &message)
    {
        FileSearchEvent event;
        event.kind = FileSearchEvent::Kind::FolderError;
        event.message = message;
        return event;
    }

    // A folder error has no file of its own: it takes a slot in the order like a file.
    void Deliver(FileSearchEvent event)
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return stop || nextSequence - headSequence < kWalkWindow; });
        if (stop)
            return;
        ++nextSequence;
        slots.emplace_back();
        slots.back().events.push_back(std::move(event));
        slots.back().done = true;
        Wake(hold);
    }

    // Asks the frame loop for a frame when events become ready for it.
    void Wake(std::lock_guard<std::mutex> &) { WakeOnce(); }
    void Wake(std::unique_lock<std::mutex> &) { WakeOnce(); }
    void WakeOnce()
    {
        if (!wokeMainThread) {
            wokeMainThread = true;
            WakeFrameLoop();
        }
    }

    // Hands a worker's gathered events over; waits while its file is not the next to be
    // shown and holds enough already.
    void Publish(size_t sequence, std::vector<FileSearchEvent> &batch, bool done)
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] {
            return stop || sequence == headSequence || SlotOf(sequence).events.size() < kHeldPerFile;
        });
        if (stop) {
            batch.clear();
            return;
        }
        Slot &slot = SlotOf(sequence);
        std::move(batch.begin(), batch.end(), std::back_inserter(slot.events));
        batch.clear();
        slot.done = done;
        if (sequence == headSequence)
            Wake(hold);
    }

    // batch: the worker's own, empty, kept from file to file so that it is not grown anew.
    void SearchFile(Task const &task, SearchRegex const &regex, FileSearcher &searcher,
                    std::vector<FileSearchEvent> &batch)
    {
        if (!searcher.Open(task.path)) {
            FileSearchEvent event;
            event.kind = FileSearchEvent::Kind::FileError;
            event.path = task.path;
            event.message = searcher.Error();
            batch.push_back(std::move(event));
            Publish(task.sequence, batch, true);
            return;
        }
        // The probe looks at the first block the search reads anyway.
        if (searcher.IsBinary()) {
            searcher.Close();
            {
                std::lock_guard<std::mutex> hold(lock);
                ++counts.skippedBinary;
            }
            Publish(task.sequence, batch, true);
            return;
        }
        std::int64_t matches = 0;
        std::int64_t lastLine = -1;
        while (!stop && searcher.FindMatch(regex, options.wholeWord)) {
            ++matches;
            if (searcher.LineNumber() == lastLine)
                continue; // one result line per line
            lastLine = searcher.LineNumber();
            FileSearchEvent event;
            event.path = task.path;
            event.line = lastLine;
            std::string_view const text = searcher.LineText();
            event.lineText.assign(text.substr(0, kMaxLineText));
            event.matchStart = std::min(searcher.Match().Start(), event.lineText.size());
            event.matchEnd = std::min(searcher.Match().End(), event.lineText.size());
            batch.push_back(std::move(event));
            if (batch.size() >= kWorkerBatch)
                Publish(task.sequence, batch, false);
        }
        if (searcher.Failed()) {
            FileSearchEvent event;
            event.kind = FileSearchEvent::Kind::FileError;
            event.path = task.path;
            event.message = searcher.Error();
            batch.push_back(std::move(event));
        }
        searcher.Close();
        if (matches > 0) {
            FileSearchEvent event;
            event.kind = FileSearchEvent::Kind::FileDone;
            event.path = task.path;
            event.fileMatches = matches;
            batch.push_back(std::move(event));
        }
        Publish(task.sequence, batch, true);
    }

    // One event for the file, when replacing.
    void ReplaceInFile(Task const &task, SearchRegex const &regex, ReplacementTemplate const &replacement)
    {
        std::vector<FileSearchEvent> batch;
        FileSearchEvent event;
        event.path = task.path;
        if (std::find(options.heldFiles.begin(), options.heldFiles.end(), task.path) != options.heldFiles.end()) {
            event.kind = FileSearchEvent::Kind::Held;
            batch.push_back(std::move(event));
        } else {
            FileReplacer replacer;
            replacer.SetStopCheck([this] { return StopAsked(); });
            bool const opened = replacer.Open(task.path);
            if (opened && replacer.IsBinary()) {
                std::lock_guard<std::mutex> hold(lock);
                ++counts.skippedBinary;
            } else if (!opened || !replacer.ReplaceAll(regex, replacement, options.wholeWord)) {
                event.kind = FileSearchEvent::Kind::FileError;
                event.message = replacer.ErrorText();
                batch.push_back(std::move(event));
            } else if (replacer.Replacements() > 0) {
                event.kind = FileSearchEvent::Kind::FileDone;
                event.fileMatches = replacer.Replacements();
                batch.push_back(std::move(event));
            }
        }
        Publish(task.sequence, batch, true);
    }

    void Work()
    {
        // Each worker matches with its own compiled pattern: match data is per thread.
        std::unique_ptr<SearchRegex> const regex = CompileSearchRegex(patternText, options.flags);
        ReplacementTemplate const replacement(options.replacement, regex->CaptureCount());
        FileSearcher searcher;
        std::vector<FileSearchEvent> batch;
        batch.reserve(kWorkerBatch + 2);
        // A stop ends the file being searched too, between two reads of it.
        searcher.SetStopCheck([this] { return StopAsked(); });
        for (;;) {
            Task task;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return stop || !tasks.empty() || walkDone; });
                if (stop || tasks.empty())
                    return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            if (options.replace)
                ReplaceInFile(task, *regex, replacement);
            else
                SearchFile(task, *regex, searcher, batch);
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
    state->options = options;
    state->patternText = options.pattern;
    State *raw = state.get();
    state->walker = std::thread([raw] { raw->Walk(); });
    for (int i = 0; i < WorkerCount(options.workers); ++i)
        state->workers.emplace_back([raw] { raw->Work(); });
    return std::unique_ptr<FileSearchRun>(new FileSearchRun(std::move(state)));
}

FileSearchRun::FileSearchRun(std::unique_ptr<State> state) : m_state(std::move(state))
{
}

FileSearchRun::~FileSearchRun()
{
    Stop();
    m_state->walker.join();
    for (std::thread &worker : m_state->workers)
        worker.join();
}

void FileSearchRun::Stop()
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    m_state->stop = true;
    m_state->changed.notify_all();
}

std::vector<FileSearchEvent> FileSearchRun::Take(size_t max)
{
    State &s = *m_state;
    std::vector<FileSearchEvent> out;
    std::lock_guard<std::mutex> hold(s.lock);
    s.wokeMainThread = false;
    if (s.stop || s.slots.empty())
        return out;
    out.reserve(std::min(max, s.slots.front().events.size() + 1));
    bool advanced = false;
    while (out.size() < max && !s.slots.empty()) {
        State::Slot &head = s.slots.front();
        size_t const take = std::min(max - out.size(), head.events.size());
        for (size_t i = 0; i < take; ++i) {
            FileSearchEvent &event = head.events[i];
            if (event.kind == FileSearchEvent::Kind::FileDone) {
                ++s.counts.withMatches;
                s.counts.matches += event.fileMatches;
            }
            out.push_back(std::move(event));
        }
        head.events.erase(head.events.begin(), head.events.begin() + static_cast<std::ptrdiff_t>(take));
        advanced = advanced || take > 0;
        if (!head.done || !head.events.empty())
            break;
        s.slots.pop_front();
        ++s.headSequence;
        advanced = true;
    }
    if (advanced)
        s.changed.notify_all();
    return out;
}

bool FileSearchRun::IsFinished() const
{
    State const &s = *m_state;
    std::lock_guard<std::mutex> hold(s.lock);
    return s.stop || (s.walkDone && s.tasks.empty() && s.slots.empty());
}

FileSearchCounts FileSearchRun::Counts() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->counts;
}

std::string FileSearchRun::CurrentFile() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->currentFile;
}
