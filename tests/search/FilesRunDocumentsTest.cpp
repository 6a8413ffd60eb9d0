// Replace across files with open documents: one with unsaved changes is never rewritten
// (its buffer takes the change as one undo step), one without is reloaded, and a read-only
// file is reported.
#include "search/DocumentFind.h"
#include "search/FilesRun.h"

#include "../document/EditingTestSupport.h"
#include "tests/search/FilesRunTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sys/stat.h>

namespace {

using namespace files_run_test;

// The open documents, loaded from real files; the document manager's part in a run.
class StandInDocuments : public OpenDocuments {
public:
    // Loads the file into a fresh Document. Opening the same path again replaces the earlier one,
    // so a reference returned before then dangles; references to other paths stay good, as each
    // Document has its own allocation.
    Document &Open(std::string const &path)
    {
        auto &doc = m_docs[path];
        doc = std::make_unique<Document>();
        EXPECT_TRUE(doc->Load(path));
        return *doc;
    }
    std::vector<std::string> Paths() override
    {
        std::vector<std::string> out;
        for (auto const &[path, doc] : m_docs)
            out.push_back(path);
        return out;
    }
    std::vector<std::string> ModifiedPaths() override
    {
        std::vector<std::string> out;
        for (auto const &[path, doc] : m_docs)
            if (doc->IsModified())
                out.push_back(path);
        return out;
    }
    // The path must be one given to Open: at() throws for any other.
    FindOutcome ReplaceInBuffer(std::string const &path, SearchRegex const &regex, std::string const &replacement,
                                FindOptions const &options) override
    {
        return ReplaceAllInDocument(*m_docs.at(path), regex, replacement, options);
    }
    // Only notes the path and leaves the Document's buffer as loaded. Files that are not open,
    // such as plain.txt, are dropped here.
    void FileRewritten(std::string const &path) override
    {
        if (m_docs.count(path))
            reloaded.push_back(path);
    }

    std::vector<std::string> reloaded;

private:
    std::map<std::string, std::unique_ptr<Document>> m_docs;
};

TEST(FilesRun, ReplaceNeverLosesAnUnsavedEditAndReportsEachFailure)
{
    ScopedDocumentSettings settings;
    TempDir dir;
    std::string const plain = dir.Write("plain.txt", "old old\n");
    std::string const openClean = dir.Write("open-clean.txt", "old\n");
    std::string const openModified = dir.Write("open-modified.txt", "old\n");
    std::string const readOnly = dir.Write("read-only.txt", "old\n");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    StandInDocuments documents;
    documents.Open(openClean);
    Document &modified = documents.Open(openModified);
    // Typed at the start of the buffer, which now reads "mine old" while the file on disk still
    // reads "old".
    RunCommand(modified, "Type", "mine ");
    ASSERT_TRUE(modified.IsModified());

    FilesRunRequest request = Request(dir.Path(), "old");
    request.replace = true;
    // The literal stands for the five characters new\1. In a plain text search the backslash and
    // digit must arrive in the file as they are, not as a captured group.
    request.replacement = "new\\1";
    ResultList results;
    std::string error;
    auto run = FilesRun::Start(request, results, &documents, error);
    ASSERT_TRUE(run) << error;
    RunToEnd(*run);

    EXPECT_EQ(ReadFileBytes(plain), "new\\1 new\\1\n");
    EXPECT_EQ(ReadFileBytes(openClean), "new\\1\n");
    // plain.txt was rewritten but is not open, and open-modified.txt is open but was not
    // rewritten, which leaves one path.
    EXPECT_EQ(documents.reloaded, std::vector<std::string>{openClean});
    // The modified document's file is untouched; its buffer took the change as one step.
    EXPECT_EQ(ReadFileBytes(openModified), "old\n");
    EXPECT_EQ(TextOf(modified), "mine new\\1\n");
    // A single Undo must take back the replacement and keep the typed "mine ", so the replacement
    // may not merge with the typing step before it.
    RunCommand(modified, "Undo", "");
    EXPECT_EQ(TextOf(modified), "mine old\n");
    EXPECT_EQ(ReadFileBytes(readOnly), "old\n");
    std::vector<std::string> const texts = Texts(results);
    // Compares whole lines at any position, so the order in which the files are reported does not
    // matter.
    auto has = [&](std::string const &text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(has(" " + openModified + " 1 replacements made in the open document (not saved)"));
    EXPECT_TRUE(has("Couldn't replace in file " + readOnly + " (it is read-only)")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(has(" " + plain + " 2 replacements made"));
    // Two replacements in plain.txt and one in each open document make 4 in 3 files; the read-only
    // file adds to neither count.
    EXPECT_TRUE(has("Replacements made in 3 files"));
    EXPECT_TRUE(has("Total of 4 replacements made"));
}

} // namespace
