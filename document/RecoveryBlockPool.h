// Copy blocks for the recovery keeper, used again and again. The main thread takes a block
// for each slice it copies and the writer thread gives the blocks back once their text is
// on disk, so copying a document a second time fills memory already in place rather than
// memory the system has to supply page by page (and that the allocator handed back to
// the system when the last copy was freed).
#pragma once

#include <mutex>
#include <string>
#include <vector>

class RecoveryBlockPool {
public:
    // Holds at most maxBlocks spare blocks of blockBytes capacity each; more are freed.
    RecoveryBlockPool(size_t blockBytes, size_t maxBlocks);
    RecoveryBlockPool(RecoveryBlockPool const &) = delete;
    RecoveryBlockPool &operator=(RecoveryBlockPool const &) = delete;

    // An empty block with room for blockBytes: a spare one when there is one.
    std::string Take();
    // Blocks back for another copy (any thread). Those past the bound, and any that grew
    // past the block size, are freed on the calling thread.
    void Give(std::vector<std::string> blocks);

    // Asks for spare blocks enough for a copy of `blocks` blocks starting now; StockUp, on
    // another thread, makes them, so that a first copy need not touch fresh memory on the
    // thread that copies. Blocks taken meanwhile count towards it: nothing is made twice.
    void WantStock(size_t blocks);
    // Makes the blocks asked for (touched, so that their memory is in place), within the
    // bound.
    void StockUp();

    size_t SpareCount() const;
    size_t BlockBytes() const { return m_blockBytes; }

private:
    size_t const m_blockBytes;
    size_t const m_maxBlocks;
    mutable std::mutex m_lock;
    std::vector<std::string> m_spare;
    size_t m_stockWanted = 0;
    size_t m_takenSinceWanted = 0;
};
