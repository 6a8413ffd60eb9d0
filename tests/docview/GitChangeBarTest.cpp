// The gutter's change bar over a file of a real repository: the colours of added, changed
// and deleted lines where git's hunks put them, following typing without a save; NextChange
// and PrevChange walking the hunks; the branch in the status.
#include "tests/docview/DocViewTestSupport.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "document/GitChangeTracker.h"
#include "foundation/Service.h"
#include "settings/PrefsManager.h"
#include "tests/support/TestGitRepository.h"

#include <string>

namespace {

std::string Lines(int from, int to)
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

void Send(char const *command)
{
    SendCommandAndFree("test", "CurrentDoc", command, "");
}

class ChangeBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_repository.IsReady()) << "git is needed for these tests";
        m_path = m_repository.Write("notes.txt", Lines(1, 20));
        ASSERT_TRUE(m_repository.CommitAll());
        ASSERT_TRUE(m_view.Open(m_path));
        Compared();
    }

    // Frames until the view has taken a comparison of its text as it is now.
    void Compared()
    {
        for (int i = 0; i < 4; ++i) {
            m_view.Frame();
            m_view.View().GetGitChanges().WaitForComparison();
        }
        m_view.Frame();
        m_view.Render();
    }

    // The colour in the middle of the bar beside the line, or at the top edge of the line.
    Colour BarAt(int line, bool edge = false)
    {
        DocView &v = m_view.View();
        int const x = v.Left() + v.GetGutterWidth() - DocView::kChangeBarWidth + 1;
        return m_view.PixelAt(x, v.LineTop(line) + (edge ? 0 : v.LineHeight() / 2));
    }
    GuiColours const &Colours() { return m_view.World().Gui().Colours(); }

    TestGitRepository m_repository;
    ViewWorld m_view;
    std::string m_path;
};

TEST_F(ChangeBar, AddedChangedAndDeletedLinesInTheirColours)
{
    Colour const clean = BarAt(4);
    EXPECT_TRUE(m_view.View().GetGitChanges().Changes().empty());
    Document &doc = m_view.Doc();
    doc.Insert(0, 2, 'X'); // line 3 changed
    int x = 0;
    for (char c : std::string("new\n"))
        doc.Insert(x++, 10, c); // a line added before "line 11"
    doc.DeleteChars(0, 16, doc.LineLength(16) + 1); // "line 16" goes
    Compared();
    EXPECT_EQ(m_view.View().GetGitChanges().Changes(),
              (std::vector<LineChangeRange>{
                  {LineChange::Changed, 2, 1}, {LineChange::Added, 10, 1}, {LineChange::Deleted, 15, 1}}));
    EXPECT_EQ(BarAt(2), Colours().changeModified);
    EXPECT_EQ(BarAt(10), Colours().changeAdded);
    EXPECT_EQ(BarAt(16, true), Colours().changeDeleted);
    for (int line : {0, 1, 3, 9, 11, 14, 18})
        EXPECT_EQ(BarAt(line), clean) << "line " << line;

    // Typed through the view, unsaved: the mark follows at once without a save.
    doc.SetCursor(0, 5, false);
    Send("CursorEnd");
    SendCommandAndFree("test", "CurrentDoc", "insert_text", "!");
    Compared();
    EXPECT_EQ(BarAt(5), Colours().changeModified);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ChangeBar, TheBarCoversEveryRowOfAWrappedLine)
{
    Document &doc = m_view.Doc();
    for (int i = 0; i < 60; ++i)
        for (char c : std::string("word "))
            doc.Insert(0, 2, c); // line 3 changed, and long
    Service<PrefsManager>::Get()->SetInt("WordWrap", 1);
    Compared();
    DocView &v = m_view.View();
    int const rows = v.Rows().RowsOf(2);
    ASSERT_GT(rows, 1);
    int const x = v.Left() + v.GetGutterWidth() - DocView::kChangeBarWidth + 1;
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(m_view.PixelAt(x, v.LineTop(2) + row * v.LineHeight() + v.LineHeight() / 2), Colours().changeModified)
            << "row " << row;
    EXPECT_NE(BarAt(3), Colours().changeModified);
    Service<PrefsManager>::Get()->SetInt("WordWrap", 0);
}

TEST_F(ChangeBar, NextChangeAndPrevChangeWalkTheHunksAndTheStatusNamesTheBranch)
{
    EXPECT_EQ(m_view.View().GetDocumentStatus().branch, "main");
    Send("NextChange");
    EXPECT_EQ(GetStatusMessage().text, "No changes against the staged file");
    EXPECT_EQ(m_view.Doc().CursorY(), 0);

    Document &doc = m_view.Doc();
    doc.Insert(0, 4, 'X');                           // line 4
    doc.DeleteChars(0, 12, doc.LineLength(12) + 1); // "line 13": marked at line 12
    doc.Insert(0, 17, 'Y');                          // line 17
    doc.SetCursor(0, 0, false);
    Compared();
    for (int want : {4, 12, 17, 4}) {
        Send("NextChange");
        EXPECT_EQ(doc.CursorY(), want);
    }
    for (int want : {17, 12, 4, 17}) {
        Send("PrevChange");
        EXPECT_EQ(doc.CursorY(), want);
    }
}

} // namespace
