// Writes and removes recovery files on a thread of its own, so that writing a large
// document never holds up a frame. Requests for the same file replace each other: only
// the latest text is written, and a removal cancels a write still waiting.
#pragma once

#include "document/RecoveryFile.h"

class RecoveryBlockPool;

#include <memory>
#include <string>
#include <vector>

class RecoveryWriter {
public:
    // With a pool, the text's pieces go back to it once written (or dropped) rather than
    // being freed; the pool must outlive the writer.
    explicit RecoveryWriter(RecoveryBlockPool *pool = nullptr);
    // Finishes the requests already made (so that a signal-driven exit keeps the work),
    // then ends the thread.
    ~RecoveryWriter();
    RecoveryWriter(RecoveryWriter const &) = delete;
    RecoveryWriter &operator=(RecoveryWriter const &) = delete;

    void Write(std::string file, RecoveryRecord record);
    // The same with the text in pieces, one after another (the record's text is ignored).
    void Write(std::string file, RecoveryRecord header, std::vector<std::string> pieces);
    void Remove(std::string file);
    // Frees the text (or gives it back to the pool) on the writer's thread.
    void Dispose(std::vector<std::string> pieces);
    // Makes the spare blocks the pool was asked for, before any write waiting.
    void Stock();
    // Waits until every request made so far is done.
    void Flush();
    // The messages of the writes that failed since the last call.
    std::vector<std::string> TakeErrors();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
