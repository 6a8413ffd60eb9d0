// The recovery keeper's copy blocks: given back, used again, never more kept than the
// bound, and the writer thread gives back what it wrote or dropped.
#include "document/RecoveryBlockPool.h"

#include "document/RecoveryWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RecoveryBlockPool, BlocksComeBackUpToTheBoundAndAreUsedAgain)
{
    RecoveryBlockPool pool(1000, 3);
    std::vector<std::string> taken;
    std::set<char const *> memory;
    for (int i = 0; i < 5; ++i) {
        taken.push_back(pool.Take());
        EXPECT_GE(taken.back().capacity(), 1000u);
        EXPECT_TRUE(taken.back().empty());
        memory.insert(taken.back().data());
    }
    taken[0] = "some text"; // written into, then given back
    taken.push_back(std::string());   // moved-from: too small to use again
    taken.push_back(std::string(5000, 'x')); // grown far past a block: freed
    pool.Give(std::move(taken));
    EXPECT_EQ(pool.SpareCount(), 3u); // the bound, not the five given back

    for (int i = 0; i < 3; ++i) {
        std::string const again = pool.Take();
        EXPECT_TRUE(again.empty());
        EXPECT_GE(again.capacity(), 1000u);
        EXPECT_EQ(memory.count(again.data()), 1u) << "a fresh block rather than a spare";
    }
    EXPECT_EQ(pool.SpareCount(), 0u);
    EXPECT_EQ(pool.Take().capacity() >= 1000u, true); // none spare: a new one
}

TEST(RecoveryBlockPool, TheWriterGivesWrittenReplacedAndDisposedTextBack)
{
    TempDir dir;
    RecoveryBlockPool pool(64, 10);
    {
        RecoveryWriter writer(&pool);
        RecoveryRecord header;
        header.path = "/a.txt";
        auto blocks = [&](int count) {
            std::vector<std::string> pieces;
            for (int i = 0; i < count; ++i) {
                pieces.push_back(pool.Take());
                pieces.back() += "line\n";
            }
            return pieces;
        };
        writer.Write(dir.File("one"), header, blocks(2));
        writer.Write(dir.File("one"), header, blocks(3)); // may replace the first, still waiting
        writer.Dispose(blocks(4));
        writer.Flush();
        EXPECT_EQ(pool.SpareCount(), 9u);
        writer.Write(dir.File("two"), header, blocks(8)); // the nine spare and three new
        writer.Dispose(blocks(4));
    } // the writer finishes its requests before it ends
    EXPECT_EQ(pool.SpareCount(), 10u); // the bound
    RecoveryRecord record;
    std::string reason;
    ASSERT_EQ(ReadRecoveryFile(dir.File("one"), record, reason), RecoveryReadResult::Read) << reason;
    EXPECT_EQ(record.text, "line\nline\nline\n");
}

TEST(RecoveryBlockPool, StockIsMadeOnceWithinTheBound)
{
    RecoveryBlockPool pool(1000, 6);
    RecoveryWriter writer(&pool);
    pool.WantStock(4);
    writer.Stock();
    writer.Flush();
    EXPECT_EQ(pool.SpareCount(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(pool.Take().capacity(), 1000u);

    pool.WantStock(5);
    pool.Take(); // the copy already under way, in blocks of its own
    pool.Take();
    pool.StockUp();
    EXPECT_EQ(pool.SpareCount(), 3u) << "blocks taken meanwhile count towards the stock";
    pool.StockUp();
    EXPECT_EQ(pool.SpareCount(), 3u) << "asked once, made once";

    pool.WantStock(100);
    pool.StockUp();
    EXPECT_EQ(pool.SpareCount(), 6u); // the bound
}

} // namespace
