// The .editorconfig files of an opened file set that document's own settings: the nearest
// file wins, a root = true file ends the search, sections match by glob; the user's
// settings are never touched. Real files in temporary folders, read by libeditorconfig.
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/EditingTestSupport.h"

#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class EditorConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The outer folder stands for what lies above a project: its settings are not used
        // past the project's root = true.
        m_dir.WriteFiles({
            {".editorconfig", "[*]\ntrim_trailing_whitespace = true\nindent_size = 3\n"},
            {"proj/.editorconfig", "root = true\n\n[*]\nindent_style = tab\ntab_width = 8\n\n"
                                   "[*.py]\nindent_style = space\nindent_size = 4\n\n"
                                   "[*.{js,ts}]\nindent_style = space\nindent_size = 2\n"
                                   "insert_final_newline = true\n\n"
                                   "[lib/**.c]\ntab_width = 4\ntrim_trailing_whitespace = true\n\n"
                                   "[new/*]\nend_of_line = crlf\n"},
            {"proj/sub/.editorconfig", "[*.py]\nindent_size = 2\n"},
            {"plain/x.txt", "x\n"},
        });
    }

    Document &Open(std::string const &name, std::string const &bytes = "text\n")
    {
        m_docs.push_back(std::make_unique<Document>());
        EXPECT_TRUE(m_docs.back()->Load(m_dir.Write(name, bytes)));
        return *m_docs.back();
    }

    ScopedDocumentSettings m_settings{{{"TabSize", 5}, {"TabsAsSpaces", 1}}};
    WatcherForTest m_files;
    FakePlatform m_platform;
    TempDir m_dir;
    std::vector<std::unique_ptr<Document>> m_docs;
};

TEST_F(EditorConfigTest, TheNearestSectionsSetTheDocumentsSettings)
{
    struct Case {
        char const *file;
        int tabSize, tabsAsSpaces, removeTrailingSpace, finalNewline;
    } const cases[] = {
        {"proj/a.c", 8, 0, 0, 0},        // [*] of the root file; the folder above is not read
        {"proj/a.py", 4, 1, 0, 0},       // a later section wins
        {"proj/sub/b.py", 2, 1, 0, 0},   // the nearer file wins
        {"proj/sub/b.c", 8, 0, 0, 0},    // the nearer file has nothing for it
        {"proj/ui/c.ts", 2, 1, 0, 1},    // {a,b} alternatives
        {"proj/lib/x/d.c", 4, 0, 1, 0},  // ** crosses folders
        {"plain/x.txt", 3, 1, 1, 0},     // no root: the file above applies
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.file);
        Document &doc = Open(c.file);
        EXPECT_EQ(doc.GetEditorConfigError(), "");
        EXPECT_EQ(doc.GetTabSize(), c.tabSize);
        EXPECT_EQ(doc.GetSetting("TabsAsSpaces"), c.tabsAsSpaces);
        EXPECT_EQ(doc.GetSetting("RemoveTrailingSpaceOnSave"), c.removeTrailingSpace);
        EXPECT_EQ(doc.GetSetting("InsertFinalNewlineOnSave"), c.finalNewline);
    }
    // The user's settings are as they were.
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("TabSize"), 5);
    EXPECT_EQ(prefs->GetInt("TabsAsSpaces"), 1);
    EXPECT_EQ(prefs->GetInt("RemoveTrailingSpaceOnSave"), 0);
}

TEST_F(EditorConfigTest, TheSettingsActWhenTypingAndSaving)
{
    // Tab types a tab in a tab-indented file, and the save trims and ends the text as asked.
    Document &c = Open("proj/lib/e.c", "int x;  \n  y");
    c.SetCursor(0, 1, false);
    InsertChar(c, '\t');
    ASSERT_TRUE(SaveDocumentAndReport(c));
    EXPECT_EQ(ReadFileBytes(m_dir.File("proj/lib/e.c")), "int x;\n\t  y");
    Document &ts = Open("proj/f.ts", "let a = 1;");
    ts.SetCursor(10, 0, false);
    InsertChar(ts, '\t');
    ASSERT_TRUE(SaveDocumentAndReport(ts));
    EXPECT_EQ(ReadFileBytes(m_dir.File("proj/f.ts")), "let a = 1;  \n");
}

TEST_F(EditorConfigTest, ANewFileTakesItsLineEndingAnExistingOneKeepsItsOwn)
{
    Document &existing = Open("proj/new/old.txt", "a\nb\n");
    Document untitled;
    TypeText(untitled, 0, 0, "one\ntwo\n");
    ASSERT_TRUE(untitled.SaveAs(m_dir.File("proj/new/made.txt"))) << untitled.GetSaveError();
    EXPECT_EQ(ReadFileBytes(m_dir.File("proj/new/made.txt")), "one\r\ntwo\r\n");
    TypeText(existing, 0, 0, "x");
    ASSERT_TRUE(existing.Save());
    EXPECT_EQ(ReadFileBytes(m_dir.File("proj/new/old.txt")), "xa\nb\n");
}

TEST_F(EditorConfigTest, AMistakeInAFileIsReportedAndItsSettingsAreLeftOut)
{
    m_dir.Write("bad/.editorconfig", "root = true\n[*\nindent_size = 2\n");
    Document &doc = Open("bad/a.c");
    EXPECT_NE(doc.GetEditorConfigError().find("line 2"), std::string::npos) << doc.GetEditorConfigError();
    EXPECT_EQ(doc.GetTabSize(), 5);
}

} // namespace
