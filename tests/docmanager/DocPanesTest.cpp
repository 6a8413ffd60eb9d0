// The panes of the document area: the model on its own, then the document manager with
// real files: one document in two panes, two documents, closing, the layout and drawing,
// and the split coming back at the next start.
#include "docmanager/DocPaneMirror.h"
#include "docmanager/DocPanes.h"
#include "docmanager/DocumentTabs.h"
#include "foundation/UiScale.h"
#include "gui/ContainerLine.h"
#include "tests/docmanager/ManagerTestSupport.h"

#include <string>
#include <vector>

namespace {

std::vector<uint64_t> Docs(DocPanes const &panes)
{
    std::vector<uint64_t> docs;
    for (int k = 0; k < panes.Count(); ++k)
        docs.push_back(panes.DocOf(k));
    return docs;
}

} // namespace

TEST(DocPanes, SplitFocusShowAndCloseBackToOnePane)
{
    DocPanes panes;
    for (uint64_t id : {1, 2, 3})
        panes.Show(id);
    panes.Split(SplitDirection::AboveBelow);
    EXPECT_EQ(Docs(panes), (std::vector<uint64_t>{3, 3}));
    EXPECT_EQ(panes.Focused(), 1) << "the new pane takes the focus";
    EXPECT_TRUE(panes.IsMirrored(0));
    EXPECT_FALSE(panes.IsMirrored(1));
    panes.Split(SplitDirection::SideBySide);
    EXPECT_EQ(panes.Count(), 2) << "a second split only turns it";
    EXPECT_EQ(panes.Direction(), SplitDirection::SideBySide);

    panes.Show(4);
    EXPECT_EQ(Docs(panes), (std::vector<uint64_t>{3, 4}));
    EXPECT_FALSE(panes.IsMirrored(0));
    EXPECT_FALSE(panes.Focus(2));
    EXPECT_TRUE(panes.Focus(0));
    EXPECT_EQ(panes.FocusedDoc(), 3u);

    // The second pane showed 3 then 4: closing 4 brings 3 back there; the first pane
    // falls back to 2 when 3 goes, and the second, left with nothing, goes.
    panes.Close(4);
    EXPECT_EQ(Docs(panes), (std::vector<uint64_t>{3, 3}));
    panes.Close(3);
    EXPECT_EQ(Docs(panes), (std::vector<uint64_t>{2}));
    EXPECT_EQ(panes.Focused(), 0);
    EXPECT_EQ(panes.Direction(), SplitDirection::None);
    panes.Close(2);
    panes.Close(1);
    EXPECT_EQ(Docs(panes), (std::vector<uint64_t>{0})) << "one pane stays, showing nothing";
}

TEST(DocPanes, TheFocusedPaneStaysWhenTheOtherGoesOrOnUnsplit)
{
    struct Case {
        int focus;
        uint64_t closed;
        std::vector<uint64_t> left;
    };
    // The second pane began with 1, then showed 9.
    for (Case const &c : {Case{0, 9, {1, 1}}, Case{1, 9, {1, 1}}, Case{1, 1, {9}}, Case{0, 1, {9}}}) {
        DocPanes panes;
        panes.Show(1);
        panes.Split(SplitDirection::SideBySide);
        panes.Show(9);
        panes.Focus(c.focus);
        DocPanes unsplit = panes;
        panes.Close(c.closed);
        EXPECT_EQ(Docs(panes), c.left) << "focus " << c.focus << ", closed " << c.closed;
        EXPECT_EQ(panes.Focused(), c.left.size() == 1 ? 0 : c.focus);
        unsplit.Unsplit();
        EXPECT_EQ(Docs(unsplit), (std::vector<uint64_t>{c.focus == 0 ? 1u : 9u}));
    }
    EXPECT_EQ(SplitDirectionNamed("side"), SplitDirection::SideBySide);
    EXPECT_EQ(SplitDirectionNamed("above"), SplitDirection::AboveBelow);
    EXPECT_EQ(SplitDirectionNamed("diagonal"), SplitDirection::None);
    EXPECT_EQ(SplitDirectionNamed(nullptr), SplitDirection::None);
}

class DocPanesManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string text;
        for (int line = 0; line < 200; ++line)
            text += "line " + std::to_string(line) + "\n";
        m_a = m_w.File("a.txt", text);
        m_b = m_w.File("b.txt", "bee\n");
        m_w.Send("Open", m_b.c_str());
        m_w.Send("Open", m_a.c_str());
        Frame();
    }
    void Frame()
    {
        m_w.World().Frame();
        m_w.World().Render();
    }
    DocViewManager &M() { return m_w.Manager(); }
    DocView *Live() { return M().ViewAt(M().Current()); }
    std::string Panes() { return M().DescribePanes(); }

    ManagerWorld m_w;
    std::string m_a;
    std::string m_b;
};

TEST_F(DocPanesManagerTest, OneDocumentInTwoPanesSharesTextAndUndoButNotPlace)
{
    DocView *view = Live();
    Document &doc = view->GetDocument();
    ASSERT_TRUE(M().ToggleSplit().Succeeded());
    Frame();
    EXPECT_EQ(Panes(), "side 2\n" + m_a + "\n" + m_a + "\n");
    EXPECT_EQ(M().PaneWidget(1), view) << "the focused pane has the live view";
    EXPECT_NE(dynamic_cast<DocPaneMirror *>(M().PaneWidget(0)), nullptr);

    // The second pane goes down the file, types and selects; the first stays at the top.
    doc.SetCursor(0, 150, false);
    m_w.Type("X");
    EXPECT_EQ(doc.GetLine(150), "Xline 150");
    doc.SetCursor(0, 151, true);
    Frame();
    Frame();
    double const downThere = view->Scroll().m_targetY;
    EXPECT_GT(downThere, 0.0);

    ASSERT_TRUE(M().FocusPane(0).Succeeded());
    Frame();
    EXPECT_EQ(M().PaneWidget(0), view) << "the live view moved to the focused pane";
    EXPECT_EQ(M().Current(), M().GetDocViewIndex(m_a));
    EXPECT_EQ(m_w.World().Gui().GetFocus(), view);
    EXPECT_EQ(doc.CursorY(), 0);
    EXPECT_FALSE(doc.IsSelecting());
    EXPECT_EQ(view->Scroll().m_targetY, 0.0);

    // A click into the mirror brings the live view there, and lands in it.
    ASSERT_TRUE(M().FocusPane(1).Succeeded());
    Widget *mirror = M().PaneWidget(0);
    ASSERT_NE(dynamic_cast<DocPaneMirror *>(mirror), nullptr);
    m_w.World().Click(mirror->Left() + mirror->Width() / 2, mirror->Top() + 2 * view->LineHeight() + 2);
    Frame();
    EXPECT_EQ(M().PaneWidget(0), view);
    EXPECT_EQ(M().DescribePanes(), "side 1\n" + m_a + "\n" + m_a + "\n");
    EXPECT_EQ(doc.CursorY(), 2) << "the click placed the first pane's cursor";
    doc.SetCursor(0, 0, false);

    // Undo in the first pane takes back what was typed in the second.
    SendCommandAndFree("test", "CurrentDoc", "Undo", "");
    EXPECT_EQ(doc.GetLine(150), "line 150");
    doc.SetCursor(2, 3, false);

    ASSERT_TRUE(M().FocusPane(1).Succeeded());
    EXPECT_EQ(view->Scroll().m_targetY, downThere);
    Frame();
    EXPECT_EQ(M().PaneWidget(1), view);
    int x0, y0, x1, y1;
    ASSERT_TRUE(doc.GetSelection(x0, y0, x1, y1)) << "the second pane's selection came back";
    EXPECT_EQ(y0, 150);
    ASSERT_TRUE(M().FocusPane(0).Succeeded());
    EXPECT_EQ(doc.CursorX(), 2);
    EXPECT_EQ(doc.CursorY(), 3);
    EXPECT_TRUE(M().FocusPane(2).IsFailed());
}

TEST_F(DocPanesManagerTest, EachPaneKeepsAllItsCursors)
{
    DocView *view = Live();
    Document &doc = view->GetDocument();
    ASSERT_TRUE(SendCommand("test", "DocViewManager", "Split", "side").Succeeded());
    Frame();
    // The second pane: three cursors, one of them a selection, the primary in the middle.
    Selections const second({Selection::Cursor(3, 1), Selection{{10, 0}, {10, 4}, false}, Selection::Cursor(20, 2)}, 1);
    doc.SetSelections(second);
    ASSERT_TRUE(M().FocusPane(0).Succeeded());
    Frame();
    EXPECT_EQ(doc.GetSelections().Count(), 1u) << "the first pane has its own one cursor";
    Selections const first({Selection::Cursor(0, 0), Selection::Cursor(1, 0)}, 0);
    doc.SetSelections(first);
    // An edit above the second pane's cursors, made in the first pane.
    m_w.Type("X");

    ASSERT_TRUE(M().FocusPane(1).Succeeded());
    Frame();
    EXPECT_EQ(doc.GetSelections(), second) << "every cursor of the second pane came back";
    ASSERT_TRUE(M().FocusPane(0).Succeeded());
    Frame();
    EXPECT_EQ(doc.GetSelections(), Selections({Selection::Cursor(0, 1), Selection::Cursor(1, 1)}, 0));
    EXPECT_EQ(doc.GetLine(0), "Xline 0");
    EXPECT_EQ(doc.GetLine(1), "Xline 1");

    // A pane's cursors beyond a text since cut short are put inside it.
    doc.SetSelections(Selections({Selection::Cursor(0, 0)}, 0));
    ASSERT_TRUE(M().FocusPane(1).Succeeded());
    Frame();
    doc.SetSelections(Selections({Selection::Cursor(150, 3), Selection::Cursor(190, 5)}, 1));
    ASSERT_TRUE(M().FocusPane(0).Succeeded());
    Frame();
    doc.SetSelection(0, 100, 0, 199);
    m_w.Type("\b");
    ASSERT_TRUE(M().FocusPane(1).Succeeded());
    Frame();
    ASSERT_EQ(doc.GetSelections().Count(), 1u) << "both now stand at the end of the text";
    EXPECT_LE(doc.GetSelections().Primary().head.line, doc.LineCount() - 1);
}

TEST_F(DocPanesManagerTest, TwoDocumentsAClickFocusesAPaneAndClosingGoesBackToOne)
{
    DocView *a = Live();
    ASSERT_TRUE(SendCommand("test", "DocViewManager", "Split", "above").Succeeded());
    m_w.Send("Open", m_b.c_str());
    Frame();
    DocView *b = Live();
    EXPECT_EQ(Panes(), "above 2\n" + m_a + "\n" + m_b + "\n");
    EXPECT_EQ(M().PaneWidget(0), a);
    EXPECT_EQ(M().PaneWidget(1), b);
    EXPECT_LT(a->Top() + a->Height(), b->Top());
    EXPECT_EQ(a->Left(), b->Left());

    // With the document list hidden (the file tree in its place) as well.
    M().Hide();
    m_w.World().Gui().SetRect(m_w.World().Gui().Left(), m_w.World().Gui().Top(), m_w.World().Gui().Width(),
                              m_w.World().Gui().Height());
    m_w.World().Click(a->Left() + a->Width() / 2, a->Top() + a->Height() / 2);
    Frame();
    EXPECT_EQ(M().Current(), M().GetDocViewIndex(m_a));
    EXPECT_EQ(Panes(), "above 1\n" + m_a + "\n" + m_b + "\n");

    // The first pane showed b before a: closing a there shows b in both.
    m_w.Send("Close");
    Frame();
    EXPECT_EQ(Panes(), "above 1\n" + m_b + "\n" + m_b + "\n");
    EXPECT_NE(dynamic_cast<DocPaneMirror *>(M().PaneWidget(1)), nullptr);
    m_w.Send("Open", m_a.c_str());
    ASSERT_TRUE(M().FocusPane(1).Succeeded());
    EXPECT_EQ(M().PaneWidget(1), Live());
    // The second pane only ever showed b (and a, now closed, before): closing b in it
    // leaves the first pane alone.
    m_w.Send("Close");
    Frame();
    EXPECT_EQ(Panes(), "none 1\n" + m_a + "\n");
    EXPECT_EQ(Live()->GetDocument().GetFullPath(), m_a);
    EXPECT_TRUE(Live()->IsFocused());
}

TEST_F(DocPanesManagerTest, ThePanesShareTheAreaAndOnePaneIsAsBefore)
{
    DocumentTabs *tabs = InstallDocumentTabs(m_w.World().Gui(), M());
    Frame();
    DocView *view = Live();
    int const left = view->Left(), top = view->Top(), width = view->Width(), height = view->Height();
    EXPECT_EQ(top, tabs->Top() + tabs->Height() + ContainerLine::kGap) << "under the tab strip";

    M().ToggleSplit();
    Frame();
    Widget *first = M().PaneWidget(0);
    EXPECT_EQ(first->Left(), left);
    EXPECT_EQ(first->Top(), top) << "the one strip of tabs stays above both panes";
    EXPECT_EQ(view->Top(), top);
    EXPECT_EQ(first->Height(), height);
    EXPECT_EQ(view->Left() + view->Width(), left + width);
    EXPECT_NEAR(first->Width(), view->Width(), 1);
    EXPECT_EQ(first->Width() + ContainerLine::kGap + view->Width(), width);

    // The mirror draws the first pane as the live view draws it there without the
    // keyboard: the background of a view that is not being typed in, the current line
    // faded; and the pane's own cursor, faint, where the live view shows none.
    auto region = [&](Widget const *pane) {
        Bitmap const &screen = m_w.World().BackBuffer();
        std::vector<Pixel> pixels;
        for (int y = pane->Top(); y < pane->Top() + pane->Height(); ++y)
            for (int x = pane->Left(); x < pane->Left() + pane->Width(); ++x)
                pixels.push_back(screen.Row(y)[x]);
        return pixels;
    };
    Frame();
    std::vector<Pixel> const mirrored = region(first);
    std::vector<Pixel> const focused = region(view);
    M().FocusPane(0);
    m_w.World().Gui().SetFocus(&M());
    Frame();
    ASSERT_EQ(M().PaneWidget(0), view);
    std::vector<Pixel> const live = region(view);
    ASSERT_EQ(mirrored.size(), live.size());
    ASSERT_EQ(view->HandleCommand("test", "GetCursorY", "").GetInteger(), 0);
    ASSERT_EQ(view->HandleCommand("test", "GetCursorX", "").GetInteger(), 0);
    int const barLeft = view->ColumnX(0) + 2 - view->Left();
    int const barTop = view->LineTop(0) + 1 - view->Top();
    int differing = 0;
    Colour const text = m_w.World().Gui().Colours().textNormal;
    for (size_t i = 0; i < live.size(); ++i) {
        if (mirrored[i] == live[i])
            continue;
        ++differing;
        int const x = int(i) % view->Width(), y = int(i) / view->Width();
        ASSERT_TRUE(x >= barLeft && x < barLeft + ScaledPixels(2) && y >= barTop && y < barTop + view->LineHeight())
            << "the mirror differs at " << x << "," << y << " beyond its cursor's bar at " << barLeft << "," << barTop;
        EXPECT_NE(mirrored[i], text.ToPixel()) << "the other pane's cursor is faint";
    }
    EXPECT_EQ(differing, ScaledPixels(2) * view->LineHeight()) << "the other pane's cursor";
    std::vector<Pixel> const background(live.size(), live.front());
    EXPECT_FALSE(live == background) << "text was drawn";
    EXPECT_FALSE(mirrored == focused) << "the pane with the keyboard looks it";

    M().ToggleSplit();
    Frame();
    EXPECT_EQ(Panes(), "none 1\n" + m_a + "\n");
    EXPECT_EQ(view->Left(), left);
    EXPECT_EQ(view->Top(), top);
    EXPECT_EQ(view->Width(), width);
    EXPECT_EQ(view->Height(), height);
    EXPECT_EQ(view->GetParent(), m_w.World().Find("DocContainerInner")) << "straight in its slot again";
}

TEST_F(DocPanesManagerTest, TheSplitComesBackAtTheNextStart)
{
    M().SplitPanes(SplitDirection::AboveBelow);
    m_w.Send("Open", m_b.c_str());
    M().FocusPane(0);
    Frame();
    ASSERT_EQ(Panes(), "above 1\n" + m_a + "\n" + m_b + "\n");
    m_w.Restart();
    m_w.World().Frame();
    EXPECT_EQ(m_w.Manager().DescribePanes(), "above 1\n" + m_a + "\n" + m_b + "\n");

    m_w.Manager().UnsplitPanes();
    m_w.Restart();
    EXPECT_EQ(m_w.Manager().Panes().Count(), 1);
}

TEST_F(DocPanesManagerTest, NoDocumentNoSplit)
{
    m_w.Send("CloseAll");
    Frame();
    while (M().Count() > 0)
        M().CloseDoc(0, false);
    Frame();
    EXPECT_TRUE(M().ToggleSplit().IsFailed());
    EXPECT_EQ(M().Panes().Count(), 1);
}
