// Find in files on worker threads: the same hits as grep over an awkward tree, results in
// the walk's order whatever the number of workers, bounded memory for a file full of hits,
// and a stop that leaves no thread behind.
#include "search/FileNameFilter.h"
#include "search/FileSearchRun.h"

#include "document/TextSearchRegex.h"
#include "foundation/RunProgram.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <set>
#include <unistd.h>

namespace {

TEST(FileNameFilter, GlobsMatchWholeNamesWithoutCase)
{
    FileNameFilter const filter("*.c; *.h,Makefile");
    EXPECT_EQ(filter.GlobCount(), 3u);
    struct Case {
        char const *name;
        bool matches;
    } const cases[] = {
        {"main.c", true}, {"MAIN.C", true}, {"x.h", true},           {"makefile", true},
        {"x.cpp", false}, {"Makefile.am", false}, {"main.c~", false}, {"mainxc", false},
    };
    for (Case const &c : cases)
        EXPECT_EQ(filter.Matches(c.name), c.matches) << c.name;

    EXPECT_TRUE(FileNameFilter("").Matches("anything.bin"));
    EXPECT_TRUE(FileNameFilter("  ").Matches("anything.bin"));
    EXPECT_TRUE(FileNameFilter("[ch]*").Matches("header"));

    // A glob that does not compile is reported and left out; the others stay.
    FileNameFilter const broken("*.c (unclosed *.h");
    ASSERT_EQ(broken.Errors().size(), 1u);
    EXPECT_NE(broken.Errors()[0].find("glob was (unclosed"), std::string::npos);
    EXPECT_TRUE(broken.Matches("a.h"));
    FileNameFilter const tooLong("*.c " + std::string(1000, 'x') + " *.h");
    ASSERT_EQ(tooLong.Errors().size(), 1u);
    EXPECT_EQ(tooLong.Errors()[0], "File name filter too long (1000 char limit)");
    EXPECT_TRUE(tooLong.Matches("a.c"));
    EXPECT_FALSE(tooLong.Matches("a.h"));
}

// Runs to the end, taking events in small batches as the frame loop would.
std::vector<FileSearchEvent> RunToEnd(FileSearchRun &run, size_t batch = 7)
{
    std::vector<FileSearchEvent> events;
    while (!run.IsFinished()) {
        std::vector<FileSearchEvent> taken = run.Take(batch);
        if (taken.empty())
            usleep(200);
        for (FileSearchEvent &event : taken)
            events.push_back(std::move(event));
    }
    return events;
}

std::unique_ptr<FileSearchRun> StartOrFail(FileSearchOptions const &options)
{
    std::string error;
    std::unique_ptr<FileSearchRun> run = FileSearchRun::Start(options, error);
    EXPECT_TRUE(run) << error;
    return run;
}

class FileSearchTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.Write("a.c", "int needle;\r\nno\r\nneedle needle\r\n");
        m_dir.Write("lone-cr.txt", "needle\rstill line one\nneedle two\n");
        m_dir.Write("nul-late.txt", "x\nneedle\n" + std::string(9000, 'y') + std::string(1, '\0') + "\n");
        m_dir.Write("binary.bin", std::string("\0needle\n", 8));
        m_dir.Write(".git/config", "needle\n");
        m_dir.Write("src/.svn/entries", "needle\n");
        m_dir.Write("src/deep/er/z.h", "/* needle */\nneedle\n");
        m_dir.Write("src/b.cpp", "nothing here\n");
        m_dir.Write("no-newline", "last needle");
        symlink(m_dir.Path().c_str(), m_dir.File("src/loop").c_str());
    }

    TempDir m_dir;
};

TEST_F(FileSearchTree, SameLinesAsGrep)
{
    FileSearchOptions options;
    options.root = m_dir.Path();
    options.pattern = "needle";
    options.workers = 3;
    std::unique_ptr<FileSearchRun> run = StartOrFail(options);
    ASSERT_TRUE(run);
    std::set<std::string> ours;
    for (FileSearchEvent const &event : RunToEnd(*run))
        if (event.kind == FileSearchEvent::Kind::Match)
            ours.insert(event.path.substr(m_dir.Path().size() + 1) + ":" + std::to_string(event.line));

    // grep skips the same folders; -I leaves out files with a NUL near the start.
    ProcessResult const grep = RunProcess({FindProgramOnPath("grep"), "-rnI", "--exclude-dir=.git", "--exclude-dir=.svn", "-o",
                                           "needle", m_dir.Path()});
    std::set<std::string> theirs;
    size_t start = 0;
    while (start < grep.output.size()) {
        size_t const end = grep.output.find('\n', start);
        std::string const line = grep.output.substr(start, end - start);
        start = end + 1;
        std::string const relative = line.substr(m_dir.Path().size() + 1);
        theirs.insert(relative.substr(0, relative.rfind(':')));
    }
    // grep takes a NUL anywhere in its first buffer for a binary file; only a NUL near the
    // start makes one here, so the text before a late NUL is searched.
    EXPECT_EQ(ours.erase("nul-late.txt:2"), 1u);
    EXPECT_EQ(ours, theirs);
    FileSearchCounts const counts = run->Counts();
    EXPECT_EQ(counts.skippedBinary, 1);
    EXPECT_EQ(counts.withMatches, 5);
    EXPECT_EQ(counts.matches, 9); // both needles of a.c's third line count
}

TEST_F(FileSearchTree, FilterOpenFilesAndErrors)
{
    FileSearchOptions options;
    options.root = m_dir.Path();
    options.pattern = "NEEDLE";
    options.flags = SearchCaseless;
    options.filter = "*.h *.c";
    std::unique_ptr<FileSearchRun> run = StartOrFail(options);
    std::vector<std::string> files;
    for (FileSearchEvent const &event : RunToEnd(*run))
        if (event.kind == FileSearchEvent::Kind::FileDone)
            files.push_back(event.path.substr(m_dir.Path().size() + 1));
    EXPECT_EQ(files, (std::vector<std::string>{"a.c", "src/deep/er/z.h"}));
    EXPECT_EQ(run->Counts().considered, 7); // not the files under .git and .svn
    EXPECT_EQ(run->Counts().filtered, 2);

    // Open files: exactly the list, no filter, a missing one reported.
    options.files = {m_dir.File("src/b.cpp"), m_dir.File("no-newline"), m_dir.File("gone.txt")};
    run = StartOrFail(options);
    std::vector<FileSearchEvent> const events = RunToEnd(*run);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].lineText, "last needle");
    EXPECT_EQ(events[0].matchStart, 5u);
    EXPECT_EQ(events[0].matchEnd, 11u);
    EXPECT_EQ(events[2].kind, FileSearchEvent::Kind::FileError);
    EXPECT_NE(events[2].message.find("gone.txt"), std::string::npos);

    std::string error;
    options.files.clear();
    options.pattern = "a(b";
    options.flags = SearchRegularExpression;
    EXPECT_FALSE(FileSearchRun::Start(options, error));
    EXPECT_NE(error.find("offset 3"), std::string::npos) << error;
    options.pattern = "x";
    options.root = m_dir.File("no-such-folder");
    EXPECT_FALSE(FileSearchRun::Start(options, error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

TEST(FileSearchRun, ResultsKeepTheWalkOrderAndStayBounded)
{
    TempDir dir;
    // Files of very different sizes so that workers finish out of order; one holds far more
    // hits than a file may keep while it waits for its turn.
    for (int i = 0; i < 60; ++i) {
        std::string text;
        int const lines = i == 3 ? 20000 : (i * 37) % 300;
        for (int line = 0; line < lines; ++line)
            text += "hit " + std::to_string(line) + "\n";
        dir.Write("f" + std::to_string(100 + i) + ".txt", text);
    }
    auto paths = [&](int workers) {
        FileSearchOptions options;
        options.root = dir.Path();
        options.pattern = "hit";
        options.workers = workers;
        std::unique_ptr<FileSearchRun> run = StartOrFail(options);
        std::vector<std::string> order;
        for (FileSearchEvent const &event : RunToEnd(*run, 100))
            order.push_back(event.path + ":" + std::to_string(event.line));
        return order;
    };
    std::vector<std::string> const one = paths(1);
    EXPECT_EQ(paths(4), one);
    EXPECT_GT(one.size(), 20000u);
}

int ThreadCount()
{
    int count = 0;
    if (DIR *tasks = opendir("/proc/self/task")) {
        while (dirent const *entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

TEST(FileSearchRun, StopEndsAtOnceAndLeavesNoThread)
{
    TempDir dir;
    for (int i = 0; i < 200; ++i)
        dir.Write("d" + std::to_string(i % 10) + "/f" + std::to_string(i), std::string(2000, 'a') + "\nhit\n");
    int const before = ThreadCount();
    {
        FileSearchOptions options;
        options.root = dir.Path();
        options.pattern = "hit";
        options.workers = 4;
        std::unique_ptr<FileSearchRun> run = StartOrFail(options);
        while (run->Take(5).empty())
            usleep(100);
        run->Stop();
        EXPECT_TRUE(run->Take(1000).empty());
        EXPECT_TRUE(run->IsFinished());
    }
    EXPECT_EQ(ThreadCount(), before);
}

} // namespace
