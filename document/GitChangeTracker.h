// Follows one document's changes against its file's staged text: on the main thread it
// notices that the text or the file moved and hands a copy of the text to a comparison off
// the main thread; now and then it has the index looked at there, and compares again when
// the staged text changed. The finished work is taken in a later frame, which the worker
// wakes when there is something new to show. The repository is read there too: nothing of
// libgit2 runs on the main thread.
#pragma once

#include "document/LineChanges.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

class Document;

class GitChangeTracker {
public:
    // A text this long or longer is not compared: copying it would hold a frame up.
    static constexpr size_t kMaxTextBytes = 16u << 20;
    // How often the index is looked at again while nothing changed here (a `git add` in a
    // terminal), at most: only a frame drawn anyway looks.
    static constexpr double kIndexRecheckSeconds = 2.0;

    GitChangeTracker() = default;
    ~GitChangeTracker();
    GitChangeTracker(GitChangeTracker const &) = delete;
    GitChangeTracker &operator=(GitChangeTracker const &) = delete;

    // Once a frame (main thread), now in seconds. True when the marks or the branch changed.
    bool Follow(Document const &document, double now);
    std::vector<LineChangeRange> const &Changes() const { return m_changes; }
    // The repository's branch, "" when the file is in none.
    std::string const &Branch() const { return m_branch; }
    // Tests and benchmarks: whether a comparison is under way, and waiting for it.
    bool IsBusy() const { return m_job.valid(); }
    void WaitForComparison() const;

private:
    struct Comparison {
        std::string path;
        bool indexOnly = false; // a look at the index alone: no base, no changes
        std::string branch;
        std::string blobId;
        std::shared_ptr<std::string const> base; // the staged text (null: not tracked)
        std::vector<LineChangeRange> changes;
    };
    static Comparison Compare(std::string path, std::string text, std::string blobId,
                              std::shared_ptr<std::string const> base);
    bool TakeComparison();
    void StartComparison(Document const &document, double now);
    void StartIndexCheck(double now);

    std::future<Comparison> m_job;
    std::vector<LineChangeRange> m_changes;
    std::string m_branch;
    // What the last comparison started from, to tell when another is needed.
    std::string m_path;
    std::uint64_t m_version = 0;
    bool m_started = false;
    bool m_indexMoved = false; // the last look at the index found another staged text
    double m_lastStart = 0.0;
    std::string m_blobId;
    std::shared_ptr<std::string const> m_base;
};
