#include "document/RecoveryBlockPool.h"

#include <utility>

RecoveryBlockPool::RecoveryBlockPool(size_t blockBytes, size_t maxBlocks)
    : m_blockBytes(blockBytes), m_maxBlocks(maxBlocks)
{
    m_spare.reserve(maxBlocks); // giving back never reallocates under the lock
}

std::string RecoveryBlockPool::Take()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_takenSinceWanted;
        if (!m_spare.empty()) {
            std::string block = std::move(m_spare.back());
            m_spare.pop_back();
            return block;
        }
    }
    std::string block;
    block.reserve(m_blockBytes);
    return block;
}

void RecoveryBlockPool::Give(std::vector<std::string> blocks)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (std::string &block : blocks) {
            if (m_spare.size() >= m_maxBlocks)
                break;
            // A moved-from or shrunk block would bring fresh memory back into a slice.
            if (block.capacity() < m_blockBytes || block.capacity() > 2 * m_blockBytes)
                continue;
            block.clear();
            m_spare.push_back(std::move(block));
        }
    }
    // What was not kept is freed here, outside the lock.
}

void RecoveryBlockPool::WantStock(size_t blocks)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_stockWanted = blocks;
    m_takenSinceWanted = 0;
}

void RecoveryBlockPool::StockUp()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_spare.size() + m_takenSinceWanted >= m_stockWanted || m_spare.size() >= m_maxBlocks) {
                m_stockWanted = 0;
                return;
            }
        }
        std::string block(m_blockBytes, '\0'); // written, so every page of it is in place
        block.clear();
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_spare.size() < m_maxBlocks)
            m_spare.push_back(std::move(block));
    }
}

size_t RecoveryBlockPool::SpareCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_spare.size();
}
