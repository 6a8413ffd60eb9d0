// Keeping unsaved text on disk: when files are written (after a quiet spell, in slices,
// again after a change), when they go (saved, back to the saved text, closed), and taking
// over what an ended run left; a new copy fills the blocks of the last one.
#include "document/RecoveryKeeper.h"

#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

#include <sys/wait.h>
#include <unistd.h>

namespace {

bool Exists(std::string const &path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string RecoveredText(std::string const &file)
{
    RecoveryRecord record;
    std::string reason;
    EXPECT_EQ(ReadRecoveryFile(file, record, reason), RecoveryReadResult::Read) << reason;
    return record.text;
}

class RecoveryKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_keeper.Start(error)) << error;
    }

    double Advance(double now)
    {
        double const next = m_keeper.Advance({{7, &m_doc}}, now);
        m_keeper.Flush();
        return next;
    }

    TempDir m_home;
    RecoveryKeeper m_keeper{RecoveryFolder(m_home.File("recovery"))};
    Document m_doc;
};

TEST_F(RecoveryKeeperTest, WrittenAfterAQuietSpellAndGoneWhenBackToTheSavedText)
{
    std::string const file = m_keeper.FileFor(7);
    EXPECT_EQ(Advance(0.0), std::numeric_limits<double>::infinity()); // nothing to keep
    InsertText(m_doc, "hello\nworld");
    EXPECT_DOUBLE_EQ(Advance(10.0), 10.0 + RecoveryKeeper::kQuietSeconds);
    InsertText(m_doc, "!");
    EXPECT_DOUBLE_EQ(Advance(12.0), 12.0 + RecoveryKeeper::kQuietSeconds); // typing postpones
    EXPECT_FALSE(Exists(file));
    Advance(15.0);
    ASSERT_TRUE(Exists(file));
    EXPECT_EQ(RecoveredText(file), "hello\nworld!");
    InsertText(m_doc, "?");
    Advance(16.0);
    EXPECT_EQ(RecoveredText(file), "hello\nworld!"); // the new text waits its quiet spell
    Advance(19.0);
    EXPECT_EQ(RecoveredText(file), "hello\nworld!?");

    // Undone back to the saved (empty) text: the file goes.
    int x = 0, y = 0;
    while (m_doc.IsModified() && m_doc.Undo(x, y)) {
    }
    ASSERT_FALSE(m_doc.IsModified());
    Advance(20.0);
    EXPECT_FALSE(Exists(file));
}

TEST_F(RecoveryKeeperTest, LargeTextIsCopiedInSlicesAndRestartedAfterAChange)
{
    std::string const line(1000, 'x');
    std::string text;
    for (int i = 0; i < 10000; ++i) // 10 MB: many slices
        text += line + "\r\n";
    m_doc.SetLineEnding(Document::kLineEndingDos);
    InsertText(m_doc, text);
    std::string const file = m_keeper.FileFor(7);
    Advance(0.0);
    EXPECT_DOUBLE_EQ(Advance(5.0), 5.0); // a slice copied, more to come at once
    EXPECT_FALSE(Exists(file));
    InsertText(m_doc, "changed ");  // under the copy: it starts over after a quiet spell
    EXPECT_DOUBLE_EQ(Advance(5.1), 5.1 + RecoveryKeeper::kQuietSeconds);
    double now = 8.1;
    int const slicesNeeded = static_cast<int>(text.size() / RecoveryKeeper::kSliceBytes) + 1;
    for (int slices = 0; slices < slicesNeeded && !Exists(file); ++slices)
        Advance(now += 0.02);
    ASSERT_TRUE(Exists(file));
    std::string expected;
    m_doc.WriteLinesTo([&](std::string_view bytes) {
        expected.append(bytes);
        return true;
    });
    EXPECT_TRUE(RecoveredText(file) == expected);
}

TEST_F(RecoveryKeeperTest, ALongLineIsCutAcrossSlices)
{
    // One line of three and a half slices, between two short ones.
    std::string const line(RecoveryKeeper::kSliceBytes * 7 / 2, 'y');
    InsertText(m_doc, "top\n" + line + "\nend");
    std::string const file = m_keeper.FileFor(7);
    Advance(0.0);
    int slices = 0;
    for (double now = 5.0; !Exists(file) && slices < 10; now += 0.02, ++slices)
        Advance(now);
    EXPECT_EQ(slices, 4);
    EXPECT_TRUE(RecoveredText(file) == "top\n" + line + "\nend");
}

TEST_F(RecoveryKeeperTest, ForgetCloseSignalAndCleanExit)
{
    InsertText(m_doc, "unsaved");
    std::string const file = m_keeper.FileFor(7);
    // A signal: written at once, whatever the quiet spell.
    m_keeper.WriteAllNow({{7, &m_doc}});
    EXPECT_EQ(RecoveredText(file), "unsaved");
    m_keeper.Forget(7); // saved, or closed without saving
    m_keeper.Flush();
    EXPECT_FALSE(Exists(file));

    m_keeper.WriteAllNow({{7, &m_doc}});
    ASSERT_TRUE(Exists(file));
    m_keeper.Advance({}, 1.0); // no longer open
    m_keeper.Flush();
    EXPECT_FALSE(Exists(file));

    m_keeper.WriteAllNow({{7, &m_doc}});
    m_keeper.RemoveAll();
    EXPECT_FALSE(Exists(file));
}

TEST(RecoveryKeeper, TakesOverWhatAnEndedRunLeft)
{
    TempDir home;
    RecoveryFolder const folder(home.File("recovery"));
    std::string error;
    ASSERT_TRUE(folder.Prepare(error));
    pid_t const pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    ProcessIdentity const ended{pid, 99};
    RecoveryRecord record;
    record.writer = ended;
    record.path = "/work/notes.txt";
    record.text = std::string("NUL \0 and CR LF\r\n", 17);
    ASSERT_TRUE(WriteRecoveryFile(folder.FileFor(ended, 1), record, error));
    WriteFileBytes(folder.FileFor(ended, 2), "codeplinket-recovery 1\ncut short");

    RecoveryKeeper keeper(folder);
    ASSERT_TRUE(keeper.Start(error));
    std::uint64_t next = 40;
    std::vector<std::string> problems;
    std::vector<RecoveryKeeper::Recovered> const found = keeper.TakeOverLeftOver([&] { return next++; }, problems);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].record.path, "/work/notes.txt");
    EXPECT_TRUE(found[0].record.text == record.text);
    ASSERT_EQ(problems.size(), 1u); // the whole file is not a problem
    EXPECT_NE(problems[0].find(".damaged"), std::string::npos);
    EXPECT_TRUE(Exists(keeper.FileFor(found[0].id)));
    EXPECT_TRUE(folder.FindLeftOver().empty());

    // The reopened document is saved: its file goes.
    keeper.Forget(found[0].id);
    keeper.Flush();
    EXPECT_FALSE(Exists(keeper.FileFor(found[0].id)));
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
