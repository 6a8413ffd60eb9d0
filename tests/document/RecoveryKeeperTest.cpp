// Keeping unsaved text on disk: the file follows every kind of edit in the frame it is
// made, a file's own text is its base and only the edits are added, a file changed behind
// the document's back is not trusted, a grown journal is replayed into a new base, the
// files go when the text is saved, back to its saved state or closed, and what an ended
// run left is taken over.
#include "document/RecoveryKeeper.h"

#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool Exists(std::string const &path)
{
    return access(path.c_str(), F_OK) == 0;
}

long long SizeOf(std::string const &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

RecoveryRecord Recovered(std::string const &file)
{
    RecoveryRecord record;
    std::string reason;
    EXPECT_EQ(ReadRecoveryFile(file, record, reason), RecoveryReadResult::Read) << reason;
    return record;
}

class RecoveryKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_keeper.Start(error)) << error;
    }

    // One frame, its writes waited for.
    double Frame()
    {
        double const next = m_keeper.Advance({{7, &m_doc}}, m_now);
        m_now += 1.0 / 60;
        m_keeper.Flush();
        return next;
    }
    std::string File() const { return m_keeper.FileFor(7); }
    void ExpectFileHoldsTheDocument(std::string const &after)
    {
        RecoveryRecord const record = Recovered(File());
        EXPECT_TRUE(record.text == SavedBytes(m_doc)) << after << ": " << record.text;
        EXPECT_EQ(record.dosLineEndings, m_doc.GetLineEnding() == Document::kLineEndingDos) << after;
        EXPECT_EQ(record.journalEnd, JournalEnd::Complete) << after;
    }

    TempDir m_home;
    RecoveryKeeper m_keeper{RecoveryFolder(m_home.File("recovery"))};
    Document m_doc;
    double m_now = 100.0;
};

struct EditStep {
    char const *what;
    std::function<void(Document &)> edit;
};

TEST_F(RecoveryKeeperTest, TheFileFollowsEveryKindOfEditInItsFrame)
{
    auto Undo = [](Document &doc) {
        int x = 0, y = 0;
        doc.Undo(x, y);
    };
    auto Redo = [](Document &doc) {
        int x = 0, y = 0;
        doc.Redo(x, y);
    };
    EditStep const steps[] = {
        {"typing", [](Document &doc) { InsertText(doc, "hello world"); }},
        {"lines pasted", [](Document &doc) { InsertText(doc, "\none\ntwo\n\nthree"); }},
        {"NUL and a lone CR", [](Document &doc) { InsertText(doc, std::string("\0 and \r", 7)); }},
        {"backspaces",
         [](Document &doc) {
             for (int i = 0; i < 3; ++i)
                 InsertChar(doc, '\b');
         }},
        {"deletion across lines",
         [](Document &doc) {
             doc.SetCursor(2, 0, false);
             doc.SetCursor(1, 2, true);
             DeleteSelection(doc);
         }},
        {"undo of the deletion", Undo},
        {"redo of the deletion", Redo},
        {"undo of a paste", [&](Document &doc) { Undo(doc); Undo(doc); }},
        {"CR LF", [](Document &doc) { doc.SetLineEnding(Document::kLineEndingDos); }},
        {"typing after CR LF", [](Document &doc) { InsertText(doc, "x\ny"); }},
        {"forward deletes",
         [](Document &doc) {
             doc.SetCursor(0, 0, false);
             for (int i = 0; i < 4; ++i)
                 InsertChar(doc, static_cast<char>(127));
         }},
        {"everything deleted",
         [](Document &doc) {
             SelectAll(doc);
             DeleteSelection(doc);
         }},
        {"all of it undone", Undo},
    };
    EXPECT_TRUE(std::isinf(Frame())); // nothing to keep, no frame asked for
    EXPECT_FALSE(Exists(File()));
    for (EditStep const &step : steps) {
        step.edit(m_doc);
        ASSERT_TRUE(m_doc.IsModified()) << step.what;
        EXPECT_TRUE(std::isinf(Frame())) << step.what;
        ExpectFileHoldsTheDocument(step.what);
    }
    // Undone back to the saved (empty) text: the file goes.
    int x = 0, y = 0;
    while (m_doc.IsModified() && m_doc.Undo(x, y)) {
    }
    Frame();
    EXPECT_FALSE(Exists(File()));
}

TEST_F(RecoveryKeeperTest, AFilesOwnTextIsTheBaseAndOnlyTheEditsAreAdded)
{
    std::string const line(99, 'x');
    std::string text;
    for (int i = 0; i < 20000; ++i) // 2 MB, CR LF throughout
        text += line + "\r\n";
    std::string const path = m_home.Write("big.txt", text);
    ASSERT_TRUE(m_doc.Load(path));
    Frame(); // seen at its saved text
    EXPECT_FALSE(Exists(File()));

    InsertText(m_doc, "typed");
    Frame();
    ExpectFileHoldsTheDocument("first edit");
    long long const withBase = SizeOf(File());
    EXPECT_LT(withBase, static_cast<long long>(text.size()) + 200);
    for (int key = 0; key < 30; ++key) { // a key a frame
        InsertChar(m_doc, 'k');
        Frame();
    }
    ExpectFileHoldsTheDocument("a key a frame");
    long long const grown = SizeOf(File()) - withBase;
    EXPECT_GT(grown, 0);
    EXPECT_LT(grown, 30 * 40) << "more than a record a key";
    EXPECT_EQ(ReadFileBytes(path), text); // the file itself is never touched
}

TEST_F(RecoveryKeeperTest, AFileOfMixedBreaksIsTheBaseAsItWasRead)
{
    // Saving keeps every line's own break, and so does the recovery file.
    std::string const text = "one\r\ntwo\nthree\r\r\nfour\r\n";
    std::string const path = m_home.Write("mixed.txt", text);
    ASSERT_TRUE(m_doc.Load(path));
    Frame();
    InsertText(m_doc, ">");
    Frame();
    ExpectFileHoldsTheDocument("an edit");
    EXPECT_EQ(Recovered(File()).text, ">one\r\ntwo\nthree\r\r\nfour\r\n");
    std::string const base = "line-ending crlf as-read\nbase " + std::to_string(text.size()) + "\n" + text;
    EXPECT_NE(ReadFileBytes(File()).find(base), std::string::npos) << ReadFileBytes(File());
}

TEST_F(RecoveryKeeperTest, AFileChangedBehindTheDocumentsBackIsNotTakenForItsText)
{
    struct Case {
        char const *what;
        std::string onDisk;
        std::function<void(std::string const &)> change; // after the load
    } const cases[] = {
        {"rewritten", "original text\n", [](std::string const &path) { WriteFileBytes(path, "ORIGINAL TEXT\n"); }},
        {"removed", "original text\n", [](std::string const &path) { unlink(path.c_str()); }},
        // The base is written from the document: each line with its own break.
        {"mixed breaks, removed", "a\r\nb\nc\r\n", [](std::string const &path) { unlink(path.c_str()); }},
    };
    for (Case const &c : cases) {
        Document doc;
        std::string const path = m_home.Write("doc.txt", c.onDisk);
        ASSERT_TRUE(doc.Load(path)) << c.what;
        m_keeper.Advance({{8, &doc}}, m_now);
        c.change(path);
        InsertText(doc, "edit ");
        m_keeper.WriteAllNow({{8, &doc}});
        RecoveryRecord const record = Recovered(m_keeper.FileFor(8));
        EXPECT_TRUE(record.text == SavedBytes(doc)) << c.what << ": " << record.text;
        InsertText(doc, "more");
        for (int i = 0; i < 2; ++i) {
            m_keeper.Advance({{8, &doc}}, m_now += 0.1);
            m_keeper.Flush();
        }
        EXPECT_TRUE(Recovered(m_keeper.FileFor(8)).text == SavedBytes(doc)) << c.what;
        m_keeper.Forget(8);
        m_keeper.Flush();
    }
}

TEST_F(RecoveryKeeperTest, AGrownJournalIsReplayedIntoANewBase)
{
    InsertText(m_doc, "start\n");
    Frame();
    std::string const chunk(100 << 10, 'p');
    for (int i = 0; i < 15; ++i) { // 1.5 MB of edits on a base of a few bytes
        InsertText(m_doc, chunk + "\n");
        Frame();
    }
    RecoveryRecord const record = Recovered(File());
    EXPECT_TRUE(record.text == SavedBytes(m_doc));
    EXPECT_LT(record.journalRecords, 15u) << "never replayed into a new base";
}

TEST_F(RecoveryKeeperTest, ForgetCloseSignalAndCleanExit)
{
    InsertText(m_doc, "unsaved");
    std::string const file = m_keeper.FileFor(7);
    // A signal: everything now, and on the disk when it returns.
    m_keeper.WriteAllNow({{7, &m_doc}});
    EXPECT_EQ(Recovered(file).text, "unsaved");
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

TEST(RecoveryKeeper, TakesOverWhatAnEndedRunLeftAndClearsItsTemporaries)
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
    WriteFileBytes(folder.FileFor(ended, 2), "codeplinket-recovery 2\ncut short");
    std::string const halfWritten = folder.TemporaryFor(ended, 1, 4);
    WriteFileBytes(halfWritten, "codeplinket-recovery 2\nhalf a base");

    RecoveryKeeper keeper(folder);
    ASSERT_TRUE(keeper.Start(error));
    EXPECT_EQ(keeper.RemovedTemporaries(), 1);
    EXPECT_FALSE(Exists(halfWritten));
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

} // namespace
