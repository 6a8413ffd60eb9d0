// The recovery keeper's copy blocks: given back, used again, never more kept than the
// bound, and the keeper's copies come back to the pool once written.
#include "document/RecoveryBlockPool.h"

#include "document/Document.h"
#include "document/RecoveryKeeper.h"
#include "document/RecoveryWriter.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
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

class KeeperBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_keeper.Start(error)) << error;
        std::string const line(1000, 'a');
        for (int i = 0; i < 200; ++i) // a little over three slices
            InsertText(m_doc, line + "\n");
    }

    // A change, then the copy after the quiet spell; the slices it took.
    int ChangeAndCopy(std::string_view typed)
    {
        InsertText(m_doc, typed);
        m_keeper.Advance({{1, &m_doc}}, m_now);
        m_now += RecoveryKeeper::kQuietSeconds;
        int slices = 1;
        while (!std::isinf(m_keeper.Advance({{1, &m_doc}}, m_now)))
            ++slices;
        m_keeper.Flush();
        return slices;
    }

    TempDir m_home;
    RecoveryKeeper m_keeper{RecoveryFolder(m_home.File("recovery"))};
    Document m_doc;
    double m_now = 100.0;
};

TEST_F(KeeperBlocksTest, EachCopyFillsTheBlocksOfTheLastOne)
{
    EXPECT_EQ(m_keeper.SpareBlocks(), 0u);
    ASSERT_EQ(ChangeAndCopy("b"), 4);
    EXPECT_EQ(m_keeper.SpareBlocks(), 4u); // written, and back
    for (std::string_view typed : {"c", "d", "e"}) {
        EXPECT_EQ(ChangeAndCopy(typed), 4);
        EXPECT_EQ(m_keeper.SpareBlocks(), 4u) << "a copy took fresh blocks, or kept some back";
    }
    RecoveryRecord record;
    std::string reason;
    ASSERT_EQ(ReadRecoveryFile(m_keeper.FileFor(1), record, reason), RecoveryReadResult::Read) << reason;
    EXPECT_EQ(record.text.substr(record.text.size() - 4), "bcde");
    EXPECT_EQ(record.text.size(), 200 * 1001u + 4);
}

TEST_F(KeeperBlocksTest, ACopyCutShortGivesItsBlocksBack)
{
    ChangeAndCopy("b");
    InsertText(m_doc, "c");
    m_keeper.Advance({{1, &m_doc}}, m_now);
    m_now += RecoveryKeeper::kQuietSeconds;
    m_keeper.Advance({{1, &m_doc}}, m_now); // one slice, one block out of the pool
    m_keeper.Advance({{1, &m_doc}}, m_now); // two
    m_keeper.Flush();
    EXPECT_EQ(m_keeper.SpareBlocks(), 2u);
    m_keeper.Forget(1);
    m_keeper.Flush();
    EXPECT_EQ(m_keeper.SpareBlocks(), 4u);
}

} // namespace
