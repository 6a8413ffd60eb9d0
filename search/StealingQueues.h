// Work shared by a fixed set of worker threads: each has a queue of its own, ordered by
// Earlier (the work wanted first comes first), pushes into it and takes from it, and when
// it runs dry takes the first job of another's queue. A worker only holds its own queue's
// lock or, when stealing, one other's; no lock is common to all. Idle workers sleep until
// work is pushed or all of it is done.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Earlier(a, b): a is wanted before b.
template <typename Job, typename Earlier> class StealingQueues {
public:
    explicit StealingQueues(int workers, Earlier earlier = Earlier()) : m_earlier(earlier)
    {
        for (int i = 0; i < workers; ++i)
            m_queues.push_back(std::make_unique<Queue>());
    }

    // Before the workers start: the first work, spread over the queues.
    void Seed(int worker, Job const &job)
    {
        Queue &queue = *m_queues[static_cast<size_t>(worker) % m_queues.size()];
        queue.jobs.push_back(job);
        std::push_heap(queue.jobs.begin(), queue.jobs.end(), LaterOrder());
        ++m_pending;
    }

    void Push(int worker, std::vector<Job> const &jobs)
    {
        if (jobs.empty())
            return;
        m_pending.fetch_add(static_cast<std::int64_t>(jobs.size()));
        {
            Queue &queue = *m_queues[static_cast<size_t>(worker)];
            std::lock_guard<std::mutex> hold(queue.lock);
            for (Job const &job : jobs) {
                queue.jobs.push_back(job);
                std::push_heap(queue.jobs.begin(), queue.jobs.end(), LaterOrder());
            }
        }
        m_epoch.fetch_add(1);
        if (m_sleepers.load() > 0)
            WakeAll();
    }

    // The next job, waiting while others may still push some; false once all work is
    // done or stopping() answers true (checked between jobs and on every wake-up).
    template <typename Stopping> bool Next(int worker, Job &job, Stopping const &stopping)
    {
        for (;;) {
            if (stopping())
                return false;
            if (TakeOwn(worker, job) || Steal(worker, job))
                return true;
            if (m_pending.load() == 0)
                return false;
            std::unique_lock<std::mutex> hold(m_idleLock);
            m_sleepers.fetch_add(1);
            std::uint64_t const seen = m_epoch.load();
            hold.unlock();
            // Work pushed between the look above and the count of sleepers is seen here,
            // or its push sees the sleeper and wakes it.
            bool const found = TakeOwn(worker, job) || Steal(worker, job);
            hold.lock();
            if (!found)
                m_idle.wait(hold, [&] { return m_epoch.load() != seen || m_pending.load() == 0 || stopping(); });
            m_sleepers.fetch_sub(1);
            if (found)
                return true;
        }
    }

    // A job taken by Next is finished (after pushing the work it made). True for the
    // call that finished the last of all.
    bool Done()
    {
        if (m_pending.fetch_sub(1) != 1)
            return false;
        WakeAll();
        return true;
    }

    // Wakes the sleepers, to see a stop.
    void WakeAll()
    {
        std::lock_guard<std::mutex> hold(m_idleLock);
        m_idle.notify_all();
    }

private:
    struct alignas(64) Queue {
        std::mutex lock;
        std::vector<Job> jobs; // a heap, the earliest on top
    };

    // The heap's order: the earliest job on top.
    struct Later {
        Earlier const *earlier = nullptr;
        bool operator()(Job const &a, Job const &b) const { return (*earlier)(b, a); }
    };
    Later LaterOrder() const { return Later{&m_earlier}; }

    bool TakeFrom(Queue &queue, Job &job)
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        if (queue.jobs.empty())
            return false;
        std::pop_heap(queue.jobs.begin(), queue.jobs.end(), LaterOrder());
        job = queue.jobs.back();
        queue.jobs.pop_back();
        return true;
    }

    bool TakeOwn(int worker, Job &job) { return TakeFrom(*m_queues[static_cast<size_t>(worker)], job); }

    bool Steal(int worker, Job &job)
    {
        size_t const count = m_queues.size();
        for (size_t i = 1; i < count; ++i)
            if (TakeFrom(*m_queues[(static_cast<size_t>(worker) + i) % count], job))
                return true;
        return false;
    }

    Earlier m_earlier;
    std::vector<std::unique_ptr<Queue>> m_queues;
    std::atomic<std::int64_t> m_pending{0}; // jobs pushed and not yet done
    std::mutex m_idleLock;
    std::condition_variable m_idle;
    std::atomic<int> m_sleepers{0};
    std::atomic<std::uint64_t> m_epoch{0};  // moves on with every push
};
