// Loading: refusals that must not block, read errors, time slices, progress and cancel,
// and the watch a load starts.
#include "tests/document/DocumentTestSupport.h"
#include "tests/support/BuildPaths.h"

#include "commands/CommandReceiver.h"
#include "document/DocumentCommands.h"
#include "document/DocumentLoader.h"
#include "document/LoadMonitor.h"
#include "foundation/FileRewriter.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageList.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DocumentLoad : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetLoadTimingForTesting(0.1, 0.2);
        SetLoadReadFailureForTesting(-1);
    }

    WatcherForTest m_files;

    // Many short lines, so that a zero-length slice stops after 20 of them.
    std::string ManyLines(int count) const
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "line " + std::to_string(i) + "\n";
        return text;
    }

    TempDir m_dir;
    FakePlatform m_platform;
};

TEST_F(DocumentLoad, NonRegularFilesAreRefusedWithoutBlocking)
{
    std::string const fifo = m_dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        char const *why;
    };
    for (Case const &c : {Case{m_dir.Path(), "directory"}, Case{fifo, "pipe"}, Case{"/dev/null", "device"},
                          Case{m_dir.File("missing.txt"), "No such file"}}) {
        Document document;
        EXPECT_FALSE(document.Load(c.path)) << c.path;
        EXPECT_EQ(document.GetLoadState(), LoadState::Failed);
        EXPECT_NE(document.GetLoadError().find(c.why), std::string::npos) << document.GetLoadError();
        EXPECT_EQ(m_files.watcher.RefCount(document.GetFullPath()), 0);
        EXPECT_EQ(document.LineCount(), 1);
        EXPECT_FALSE(document.Save()); // an incomplete text never reaches the disk
    }
}

// A read error is not the end of the file: the load fails and the file can't be cut short.
TEST_F(DocumentLoad, ReadErrorFailsTheLoadAndProtectsTheFile)
{
    std::string const content = ManyLines(50000);
    std::string const path = m_dir.Write("big.txt", content);
    SetLoadReadFailureForTesting(64 * 1024);
    Document document;
    EXPECT_FALSE(document.Load(path));
    SetLoadReadFailureForTesting(-1);
    EXPECT_EQ(document.GetLoadState(), LoadState::Failed);
    EXPECT_NE(document.GetLoadError().find("Input/output error"), std::string::npos) << document.GetLoadError();
    EXPECT_FALSE(document.Save());
    EXPECT_FALSE(SaveDocumentAndReport(document, DocumentSaveOptions()));
    ASSERT_EQ(m_platform.m_boxes.size(), 1u);
    EXPECT_EQ(m_platform.m_boxes[0].title, "Code Plinket");
    EXPECT_EQ(ReadFileBytes(path), content);
    EXPECT_EQ(m_files.watcher.RefCount(document.GetFullPath()), 0);
}

class RecordingMonitor : public LoadMonitor {
public:
    bool CancelRequested() override { return m_cancelAfter >= 0 && m_shown >= m_cancelAfter; }
    void ShowProgress(std::string const &path, int percent) override
    {
        m_path = path;
        m_percents.push_back(percent);
        ++m_shown;
    }
    void HideProgress() override { ++m_hidden; }

    int m_cancelAfter = -1;
    int m_shown = 0;
    int m_hidden = 0;
    std::string m_path;
    std::vector<int> m_percents;
};

TEST_F(DocumentLoad, SlowLoadShowsProgressAndEscapeCancels)
{
    SetLoadTimingForTesting(0.0, 0.0); // every slice is 100 lines; every slice updates
    std::string const path = m_dir.Write("slow.txt", ManyLines(2000));

    RecordingMonitor watched;
    Document complete;
    ASSERT_TRUE(complete.Load(path, &watched));
    EXPECT_GT(watched.m_shown, 10);
    EXPECT_EQ(watched.m_hidden, 1);
    EXPECT_EQ(watched.m_path, path);
    EXPECT_TRUE(std::is_sorted(watched.m_percents.begin(), watched.m_percents.end()));
    EXPECT_LE(watched.m_percents.back(), 100);
    EXPECT_EQ(complete.LineCount(), 2001);

    RecordingMonitor cancelling;
    cancelling.m_cancelAfter = 3;
    Document cancelled;
    EXPECT_FALSE(cancelled.Load(path, &cancelling));
    EXPECT_EQ(cancelled.GetLoadState(), LoadState::Cancelled);
    EXPECT_EQ(cancelling.m_hidden, 1);
    EXPECT_LT(cancelled.LineCount(), 2001);
    EXPECT_FALSE(cancelled.Save());
    EXPECT_EQ(ReadFileBytes(path), ManyLines(2000));
}

TEST_F(DocumentLoad, FastLoadNeverShowsProgress)
{
    std::string const path = m_dir.Write("small.txt", "tiny\n");
    RecordingMonitor monitor;
    Document document;
    ASSERT_TRUE(document.Load(path, &monitor));
    EXPECT_EQ(monitor.m_shown, 0);
    EXPECT_EQ(monitor.m_hidden, 0);
}

std::string LoadProgressQuery(Document &document)
{
    return HandleDocumentCommand(document, "GetLoadProgress", nullptr).ToText();
}

// The frame-driven form the GUI uses; a file that grows while it loads still finishes,
// closes its reader and starts its watch, and "finished" is never just a percentage.
TEST_F(DocumentLoad, GrowingFileFinishesAsItsOwnState)
{
    SetLoadTimingForTesting(0.0, 0.0);
    std::string const initial = ManyLines(1000);
    std::string const path = m_dir.Write("grow.txt", initial);
    Document document;
    ASSERT_TRUE(document.BeginLoad(path));
    EXPECT_TRUE(document.IsLoading());
    ASSERT_EQ(document.ReadChunk(), LoadState::Loading);
    {
        std::ofstream more(path, std::ios::app | std::ios::binary);
        more << ManyLines(4000);
    }
    int slices = 1;
    LoadState state;
    int lastPercent = 0;
    while ((state = document.ReadChunk()) == LoadState::Loading) {
        EXPECT_GE(document.GetLoadProgress(), lastPercent);
        lastPercent = document.GetLoadProgress();
        // Scripts read the same figure through the query.
        EXPECT_EQ(LoadProgressQuery(document), std::to_string(lastPercent));
        ++slices;
    }
    EXPECT_EQ(state, LoadState::Complete);
    EXPECT_EQ(LoadProgressQuery(document), "100");
    EXPECT_GT(slices, 2);
    EXPECT_EQ(document.LineCount(), 5001);
    EXPECT_EQ(m_files.watcher.RefCount(path), 1);
    // The file changed after it was opened: that shows as a change on disk.
    m_files.watcher.RunPass();
    EXPECT_TRUE(document.HasChangedOnDisk());
}

// Lines longer than the largest load block: one that fills its block from the start grows
// the block, one that starts after another line moves to a new block; both keep their
// bytes, and the whole file saves back the same.
TEST_F(DocumentLoad, LinesLongerThanALoadBlockKeepTheirBytes)
{
    std::string longLine;
    for (int i = 0; longLine.size() < 70u * 1024 * 1024; ++i)
        longLine += "{\"n\": " + std::to_string(i) + "}, ";
    struct {
        char const *name;
        std::string text;
        int lines;
        int longLineIndex;
    } const cases[] = {
        {"alone", longLine, 1, 0},
        {"after a short line", "short\n" + longLine + "\nlast", 3, 1},
    };
    for (auto const &c : cases) {
        std::string const path = m_dir.Write("long.json", c.text);
        Document document;
        ASSERT_TRUE(document.Load(path)) << c.name;
        ASSERT_EQ(document.LineCount(), c.lines) << c.name;
        EXPECT_TRUE(document.GetLine(c.longLineIndex) == longLine) << c.name;
        std::string const copy = m_dir.File("copy.json");
        ASSERT_TRUE(document.WriteLines(copy)) << c.name;
        EXPECT_TRUE(ReadFileBytes(copy) == c.text) << c.name;
    }
}

TEST_F(DocumentLoad, CancelBeforeAnySliceKeepsNothingSaveable)
{
    std::string const path = m_dir.Write("c.txt", "abc\n");
    Document document;
    ASSERT_TRUE(document.BeginLoad(path));
    document.CancelLoad();
    EXPECT_EQ(document.GetLoadState(), LoadState::Cancelled);
    EXPECT_EQ(document.ReadChunk(), LoadState::Cancelled);
    EXPECT_GE(document.LineCount(), 1);
    EXPECT_FALSE(document.Save());
    EXPECT_EQ(ReadFileBytes(path), "abc\n");
}

TEST_F(DocumentLoad, LoadChoosesLanguageAndSetsFileFacts)
{
    LanguageList languages;
    ASSERT_GT(languages.Load(std::string(PLINKET_DATA_DIR) + "/syntax", nullptr), 0);
    ScopedService<LanguageList> installed(languages);
    std::string const path = m_dir.Write("sub/code.py", "print(1)\n");
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    Document document;
    ASSERT_TRUE(document.Load("sub/./code.py"));
    EXPECT_EQ(document.GetFullPath(), path);
    ASSERT_NE(document.GetLanguage(), nullptr);
    EXPECT_STREQ(document.GetLanguage()->GetName(), "Python");
    EXPECT_EQ(document.GetPath().Name(), "code.py");
    EXPECT_EQ(document.GetPath().Extension(), "py");
    EXPECT_EQ(document.GetFileSize(), 9);
    EXPECT_FALSE(document.IsReadOnly());
    EXPECT_EQ(document.GetLoadProgress(), 100);
    // The watch is seeded with what the load saw, before the watcher ever scanned.
    EXPECT_TRUE(document.GetModTime().known);
    EXPECT_EQ(m_files.watcher.GetModTime(path), document.GetModTime());
    ASSERT_EQ(chdir("/"), 0);
}

// ".." after a symbolic link: the file read is the file later written, whatever the path says.
TEST_F(DocumentLoad, LoadAndSaveUseTheSameFileBehindDotDot)
{
    std::string const lexical = m_dir.Write("dir/file.txt", "lexical");
    std::string const physical = m_dir.Write("other/file.txt", "physical");
    m_dir.Write("other/sub/placeholder", "");
    ASSERT_EQ(symlink(m_dir.File("other/sub").c_str(), m_dir.File("dir/link").c_str()), 0);
    Document document;
    ASSERT_TRUE(document.Load(m_dir.File("dir/link/../file.txt")));
    std::string const loaded(document.GetLine(0));
    TypeText(document, 0, 0, "edited ");
    ASSERT_TRUE(document.Save());
    std::string const &written = document.GetFullPath();
    EXPECT_EQ(ReadFileBytes(written), "edited " + loaded);
    EXPECT_EQ(ReadFileBytes(written == lexical ? physical : lexical), written == lexical ? "physical" : "lexical");
}

// Two documents on one file: a failed load of the second must not end the first's watch.
TEST_F(DocumentLoad, FailedLoadLeavesOtherWatchesAlone)
{
    std::string const path = m_dir.Write("shared.txt", "x");
    Document first;
    ASSERT_TRUE(first.Load(path));
    {
        SetLoadReadFailureForTesting(0);
        Document second;
        EXPECT_FALSE(second.Load(path));
        SetLoadReadFailureForTesting(-1);
    }
    m_files.watcher.RunPass();
    EXPECT_EQ(m_files.watcher.RefCount(path), 1);
}

} // namespace
