/*
 * Carries out file writes, removals and the freeing of text blocks on a thread of its own. Callers
 * add work to State under its lock and wake the thread; Run takes one kind of work at a time,
 * releases the lock while doing it, and gives used blocks back to the pool. Requests run in the
 * order queued, except that a new one for a file replaces one still waiting. Failures collect in
 * errors until TakeErrors fetches them. The destructor lets the queue run dry before it joins the
 * thread.
 */
#include "document/RecoveryWriter.h"

#include "document/RecoveryBlockPool.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

struct RecoveryWriter::State {
    struct Request {
        std::string file;
        std::optional<RecoveryRecord> record; // none: remove the file
        std::vector<std::string> pieces;      // the text
    };

    // Guards the queue, errors, garbage and the three flags. pool is set before the thread starts
    // and not changed after, so it is read without the lock.
    std::mutex lock;
    RecoveryBlockPool *pool = nullptr;
    std::condition_variable changed;
    std::deque<Request> queue;
    std::vector<std::string> errors;
    // Text freed here rather than on the main thread, where letting go of a 100 MB copy
    // would hold up a frame.
    std::vector<std::vector<std::string>> garbage;
    bool stock = false; // the pool's stock to make
    // True while the thread works with the lock released. Flush needs it, because a request being
    // carried out has already left the queue.
    bool busy = false;
    bool stopping = false;
    std::thread thread;

    // Called without the lock held.
    void Release(std::vector<std::string> pieces)
    {
        if (pool)
            pool->Give(std::move(pieces));
    }

    // If two versions of a file are queued before the thread gets to them, just the second is
    // written; a removal likewise cancels a waiting write. A request already under way is left to
    // finish, and the new one follows it.
    void Enqueue(Request request)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            for (auto it = queue.begin(); it != queue.end();) {
                if (it->file == request.file) {
                    garbage.push_back(std::move(it->pieces));
                    it = queue.erase(it);
                } else {
                    ++it;
                }
            }
            queue.push_back(std::move(request));
        }
        // The worker and callers of Flush wait on the same condition variable, so notify_one could
        // wake the wrong one.
        changed.notify_all();
    }

    void Run()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            // stopping alone doesn't end the loop: garbage, stock and queue are worked off first,
            // in that order, each pass starting again from here.
            changed.wait(hold, [&] { return stopping || stock || !queue.empty() || !garbage.empty(); });
            if (!garbage.empty()) {
                std::vector<std::vector<std::string>> dropped = std::move(garbage);
                garbage.clear();
                busy = true;
                hold.unlock();
                for (std::vector<std::string> &pieces : dropped)
                    Release(std::move(pieces));
                dropped.clear();
                hold.lock();
                busy = false;
                changed.notify_all();
                continue;
            }
            if (stock) {
                stock = false;
                busy = true;
                hold.unlock();
                if (pool)
                    pool->StockUp();
                hold.lock();
                busy = false;
                changed.notify_all();
                continue;
            }
            if (queue.empty())
                return; // stopping, and nothing left to do
            Request request = std::move(queue.front());
            queue.pop_front();
            busy = true;
            hold.unlock();
            std::string error = Carry(request);
            Release(std::move(request.pieces));
            request = Request(); // its text is let go before the lock is taken again
            hold.lock();
            // busy is cleared and the error stored under one hold of the lock, so TakeErrors after
            // Flush sees the failures of the flushed writes.
            busy = false;
            if (!error.empty())
                errors.push_back(std::move(error));
            changed.notify_all();
        }
    }

    // Returns an empty string on success. A file that is already gone counts as removed.
    static std::string Carry(Request const &request)
    {
        if (!request.record) {
            if (std::remove(request.file.c_str()) != 0 && errno != ENOENT)
                return "Couldn't remove the recovery file '" + request.file + "'";
            return {};
        }
        // The length is summed up front because the format puts the byte count before the text.
        long long length = 0;
        for (std::string const &piece : request.pieces)
            length += static_cast<long long>(piece.size());
        auto produce = [&](std::function<bool(std::string_view)> const &write) {
            for (std::string const &piece : request.pieces)
                if (!write(piece))
                    return false;
            return true;
        };
        std::string error;
        if (!WriteRecoveryFile(request.file, *request.record, length, produce, error))
            return "Couldn't write the recovery file for '" + request.record->path + "': " + error;
        return {};
    }
};

RecoveryWriter::RecoveryWriter(RecoveryBlockPool *pool) : m_state(std::make_unique<State>())
{
    m_state->pool = pool;
    // Started last, once pool is set. The thread uses the State, which outlives it because the
    // destructor joins first.
    m_state->thread = std::thread([state = m_state.get()] { state->Run(); });
}

RecoveryWriter::~RecoveryWriter()
{
    {
        // Setting the flag under the lock keeps the worker from missing it between testing its
        // condition and going to sleep.
        std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    m_state->thread.join();
}

void RecoveryWriter::Write(std::string file, RecoveryRecord record)
{
    std::vector<std::string> pieces;
    pieces.push_back(std::exchange(record.text, {}));
    Write(std::move(file), std::move(record), std::move(pieces));
}

void RecoveryWriter::Write(std::string file, RecoveryRecord header, std::vector<std::string> pieces)
{
    m_state->Enqueue({std::move(file), std::move(header), std::move(pieces)});
}

void RecoveryWriter::Dispose(std::vector<std::string> pieces)
{
    // Spares the lock and a wake-up when there is nothing to free, as when the keeper drops a
    // document with no copy.
    if (pieces.empty())
        return;
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->garbage.push_back(std::move(pieces));
    }
    m_state->changed.notify_all();
}

void RecoveryWriter::Stock()
{
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        // A flag, not a count: several calls before the thread gets to it lead to one StockUp.
        m_state->stock = true;
    }
    m_state->changed.notify_all();
}

void RecoveryWriter::Remove(std::string file)
{
    m_state->Enqueue({std::move(file), std::nullopt, {}});
}

void RecoveryWriter::Flush()
{
    std::unique_lock<std::mutex> hold(m_state->lock);
    // All four must hold at once, so work added by another thread meanwhile prolongs the wait.
    m_state->changed.wait(hold, [&] { return m_state->queue.empty() && m_state->garbage.empty() && !m_state->stock && !m_state->busy;
    });
}

std::vector<std::string> RecoveryWriter::TakeErrors()
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    // The list is emptied as it is handed over, so each failure is reported once.
    return std::exchange(m_state->errors, {});
}
