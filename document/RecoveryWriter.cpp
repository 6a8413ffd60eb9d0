/*
 * Carries out recovery file work on one background thread. The public methods pack requests and
 * queue them; Run takes them in order and passes each to Carry with the lock released, so that
 * callers can go on queueing meanwhile. Records are written as their turn comes but synced in
 * batches once the queue is empty. A file that can no longer take records goes on the refused
 * list, which drops its records until a new base arrives, and on the broken list, which the owner
 * collects through TakeBroken.
 */
#include "document/RecoveryWriter.h"

#include "foundation/WriteAllBytes.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <utility>
#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

// Hands the file's bytes over in pieces; false when it cannot be read to its end.
bool ProduceFile(std::string const &source, long long size, std::function<bool(std::string_view)> const &write)
{
    int const fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string buffer(1u << 20, '\0');
    long long left = size;
    bool ok = true;
    // At most size bytes are read, up to 1 MiB at a time, so 2.5 MiB takes at least three reads. A
    // file that ends early gives a read of 0, which makes the result false; one that has grown is
    // left to the stamp checks in Carry.
    while (ok && left > 0) {
        ssize_t const got = read(fd, buffer.data(), static_cast<size_t>(std::min<long long>(left, 1 << 20)));
        if (got < 0 && errno == EINTR)
            continue;
        ok = got > 0 && write(std::string_view(buffer.data(), static_cast<size_t>(got)));
        left -= got;
    }
    close(fd);
    return ok;
}

} // namespace

// Shared by the callers and the writer thread. The lock guards the queue, the errors, the broken
// list and the flags; the members after the thread are used by the writer thread alone.
struct RecoveryWriter::State {
    enum class Kind { Install, BaseFromFile, Append, Compact, Remove };
    struct Request {
        Kind kind = Kind::Append;
        std::string file;
        std::string temp;
        RecoveryRecord header;
        std::string source;
        FileStamp stamp;
        std::string bytes;
    };

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Request> queue;
    std::vector<std::string> errors;
    std::vector<std::string> broken;
    bool busy = false;
    bool syncWanted = false;
    bool stopping = false;
    std::thread thread;

    // The writer thread's own: files open for appending, those with records not synced.
    std::map<std::string, int> open;
    std::set<std::string> unsynced;
    std::set<std::string> refused; // broken: no records until a new base
    Clock::time_point lastSync = Clock::now();

    // A new base or a removal makes earlier requests for the same file pointless, so they are
    // taken out first. With Install A, Append A and Append B queued, Remove A leaves Append B and
    // Remove A. A request already being carried out has left the queue and runs to its end.
    void Enqueue(Request request)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (request.kind == Kind::Install || request.kind == Kind::BaseFromFile || request.kind == Kind::Remove) {
                for (auto it = queue.begin(); it != queue.end();) {
                    if (it->file != request.file) {
                        ++it;
                        continue;
                    }
                    // Only an Install comes with its temporary already written; BaseFromFile and
                    // Compact make theirs when carried out.
                    if (it->kind == Kind::Install)
                        unlink(it->temp.c_str());
                    it = queue.erase(it);
                }
            }
            queue.push_back(std::move(request));
        }
        changed.notify_all();
    }

    // Holds the lock except while carrying out a request or syncing. The loop ends only with
    // stopping set, the queue empty and nothing unsynced, so requests queued before the destructor
    // ran are still carried out.
    void Run()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            auto const syncDue = lastSync + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(kSyncSeconds));
            bool const haveUnsynced = !unsynced.empty();
            // Nothing to do now: no request, and either nothing unsynced or a sync that is neither
            // asked for nor due.
            if (queue.empty() && !(haveUnsynced && (syncWanted || stopping || Clock::now() >= syncDue))) {
                if (stopping) {
                    CloseAll();
                    return;
                }
                if (syncWanted) { // nothing to sync: the flush is met
                    syncWanted = false;
                    changed.notify_all();
                    continue;
                }
                // With records unsynced the wait ends when the sync falls due. After any wake-up
                // the conditions are worked out afresh, so a spurious one is harmless.
                if (haveUnsynced)
                    changed.wait_until(hold, syncDue);
                else
                    changed.wait(hold);
                continue;
            }
            busy = true;
            if (!queue.empty()) {
                Request request = std::move(queue.front());
                queue.pop_front();
                hold.unlock();
                std::string error = Carry(request);
                request = Request(); // its bytes are let go before the lock is taken again
                hold.lock();
                if (!error.empty())
                    errors.push_back(std::move(error));
            } else {
                hold.unlock();
                SyncAll();
                hold.lock();
                syncWanted = false;
            }
            busy = false;
            changed.notify_all();
        }
    }

    void SyncAll()
    {
        for (std::string const &file : unsynced)
            if (auto const found = open.find(file); found != open.end())
                fdatasync(found->second);
        unsynced.clear();
        lastSync = Clock::now();
    }

    void CloseFile(std::string const &file)
    {
        if (auto const found = open.find(file); found != open.end()) {
            // Once closed, the file has no descriptor left for SyncAll to use, so its records are
            // synced here.
            if (unsynced.count(file))
                fdatasync(found->second);
            close(found->second);
            open.erase(found);
        }
        unsynced.erase(file);
    }

    void CloseAll()
    {
        SyncAll();
        for (auto &[file, fd] : open)
            close(fd);
        open.clear();
    }

    // Must be called without the lock, which it takes for the broken list; a std::mutex cannot be
    // locked twice by one thread. The refused list stops further records on this thread, while the
    // broken list tells the owner that a new base is needed.
    void Refuse(std::string const &file)
    {
        refused.insert(file);
        std::lock_guard<std::mutex> hold(lock);
        broken.push_back(file);
    }

    std::string InstallBase(std::string const &file, std::string const &temp)
    {
        // Later records must go through a descriptor opened on the new base, so the old one is
        // closed first.
        CloseFile(file);
        std::string error;
        if (!InstallRecoveryFile(temp, file, error)) {
            Refuse(file);
            return "Couldn't write the recovery file '" + file + "': " + error;
        }
        refused.erase(file);
        return {};
    }

    std::string Carry(Request const &request)
    {
        std::string error;
        switch (request.kind) {
        case Kind::Install:
            return InstallBase(request.file, request.temp);
        case Kind::BaseFromFile: {
            // The file stands for the text only while it is the version the document saw.
            FileStamp before;
            auto produce = [&](std::function<bool(std::string_view)> const &write) {
                return ProduceFile(request.source, request.stamp.size, write);
            };
            // The stamp is compared on both sides of the copy: a change before it prevents the
            // copy, and one during it shows in the second comparison, after which the temporary is
            // thrown away.
            bool const made = QueryFileStamp(request.source, before) && before == request.stamp &&
                              WriteRecoveryBase(request.temp, request.header, request.stamp.size, produce, error);
            FileStamp after;
            if (!made || !QueryFileStamp(request.source, after) || after != request.stamp) {
                if (made)
                    unlink(request.temp.c_str());
                CloseFile(request.file);
                Refuse(request.file); // the caller writes the base from the document instead
                return {};
            }
            return InstallBase(request.file, request.temp);
        }
        case Kind::Append:
            return AppendRecords(request.file, request.bytes);
        case Kind::Compact: {
            if (refused.count(request.file))
                return {};
            RecoveryRecord header;
            std::unique_ptr<ReplayedText> text;
            // Bytes already written are visible to this read even when not yet synced, so the
            // replay covers the records appended so far.
            if (ReplayRecoveryFile(request.file, header, text, error) != RecoveryReadResult::Read) {
                Refuse(request.file);
                return "Couldn't read the recovery file '" + request.file + "' back: " + error;
            }
            // Breaks of both kinds are written as a file has them, cut again as a load cuts it.
            header.baseAsRead = header.baseAsRead || text->HasOtherBreaks();
            auto produce = [&](std::function<bool(std::string_view)> const &write) { return text->WriteText(write); };
            if (!WriteRecoveryBase(request.temp, header, text->Size(), produce, error))
                return "Couldn't write the recovery file '" + request.file + "': " + error; // the old one holds
            return InstallBase(request.file, request.temp);
        }
        case Kind::Remove:
            CloseFile(request.file);
            refused.erase(request.file);
            // A missing file is no error, as the owner may ask for the removal of a base that was
            // requested but never installed.
            if (std::remove(request.file.c_str()) != 0 && errno != ENOENT)
                return "Couldn't remove the recovery file '" + request.file + "'";
            return {};
        }
        return {};
    }

    std::string AppendRecords(std::string const &file, std::string const &bytes)
    {
        if (refused.count(file))
            return {};
        auto found = open.find(file);
        if (found == open.end()) {
            // There is no O_CREAT, so records never start a file that has no base. The :: is
            // needed because the member named open hides the function.
            int const fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) {
                Refuse(file);
                return "Couldn't open the recovery file '" + file + "': " + std::strerror(errno);
            }
            found = open.emplace(file, fd).first;
        }
        int const fd = found->second;
        struct stat status {};
        // Taken before the write, as the size to fall back to: if only 300 of 800 bytes reach a
        // file of 5000, it is cut back to 5000.
        bool const sized = fstat(fd, &status) == 0;
        if (WriteAllBytes(fd, bytes)) {
            unsynced.insert(file);
            return {};
        }
        // Kept first, since ftruncate and close may change errno.
        int const reason = errno;
        // A record cut short would stop every later one from being replayed: the file goes
        // back to its last whole record, and a new base follows.
        if (sized && ftruncate(fd, status.st_size) != 0) {
        }
        CloseFile(file);
        Refuse(file);
        return "Couldn't write the recovery file '" + file + "': " + std::strerror(reason);
    }
};

RecoveryWriter::RecoveryWriter() : m_state(std::make_unique<State>())
{
    // The thread works on a plain pointer to the state, which stays valid because the destructor
    // joins the thread before m_state is destroyed.
    m_state->thread = std::thread([state = m_state.get()] { state->Run(); });
}

RecoveryWriter::~RecoveryWriter()
{
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        // Set under the lock, so that the thread cannot miss it between testing its conditions and
        // starting to wait.
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    m_state->thread.join();
}

void RecoveryWriter::Install(std::string file, std::string temp)
{
    State::Request request;
    request.kind = State::Kind::Install;
    request.file = std::move(file);
    request.temp = std::move(temp);
    m_state->Enqueue(std::move(request));
}

void RecoveryWriter::BaseFromFile(std::string file, std::string temp, RecoveryRecord header, std::string source,
                                  FileStamp stamp)
{
    State::Request request;
    request.kind = State::Kind::BaseFromFile;
    request.file = std::move(file);
    request.temp = std::move(temp);
    request.header = std::move(header);
    request.source = std::move(source);
    request.stamp = stamp;
    m_state->Enqueue(std::move(request));
}

void RecoveryWriter::Append(std::string file, std::string records)
{
    State::Request request;
    request.kind = State::Kind::Append;
    request.file = std::move(file);
    request.bytes = std::move(records);
    m_state->Enqueue(std::move(request));
}

// By the order of the queue, records appended before this call are folded into the new base and
// later ones follow it.
void RecoveryWriter::Compact(std::string file, std::string temp)
{
    State::Request request;
    request.kind = State::Kind::Compact;
    request.file = std::move(file);
    request.temp = std::move(temp);
    m_state->Enqueue(std::move(request));
}

void RecoveryWriter::Remove(std::string file)
{
    State::Request request;
    request.kind = State::Kind::Remove;
    request.file = std::move(file);
    m_state->Enqueue(std::move(request));
}

void RecoveryWriter::Flush()
{
    std::unique_lock<std::mutex> hold(m_state->lock);
    m_state->syncWanted = true;
    m_state->changed.notify_all();
    // An empty queue is not enough, as the last request leaves it before being carried out; busy
    // covers that time.
    m_state->changed.wait(hold, [&] { return m_state->queue.empty() && !m_state->busy && !m_state->syncWanted; });
}

std::vector<std::string> RecoveryWriter::TakeErrors()
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return std::exchange(m_state->errors, {});
}

// Hands out each refusal once; a file refused twice in between is named twice.
std::vector<std::string> RecoveryWriter::TakeBroken()
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return std::exchange(m_state->broken, {});
}
