// The document tabs: their order (the opening order, kept as documents come and go, moved
// only by a drag), walking it, and the strip in the real widget tree with the document
// manager: clicks, middle clicks, drags, the marks and the setting that hides it.
#include "docmanager/DocumentTabs.h"
#include "docmanager/TabOrder.h"
#include "tests/docmanager/ManagerTestSupport.h"

#include "docmanager/FileUpdateWatcher.h"
#include "settings/PrefsManager.h"

#include <gtest/gtest.h>

namespace {

TEST(TabOrder, FollowsTheOpenDocumentsKeepingPlaces)
{
    struct Case {
        std::vector<uint64_t> open;
        std::vector<uint64_t> expected;
    };
    // One sequence: each step's open documents (in the manager's own order) and the tabs.
    Case const steps[] = {
        {{3, 1, 2}, {1, 2, 3}},     // first seen: the order they were made in
        {{3, 1, 2, 7, 5}, {1, 2, 3, 5, 7}},
        {{3, 2, 7, 5}, {2, 3, 5, 7}}, // a closed one leaves no gap
        {{9, 3, 2, 7, 5}, {2, 3, 5, 7, 9}},
        {{}, {}},
    };
    TabOrder order;
    for (Case const &step : steps) {
        order.Follow(step.open);
        EXPECT_EQ(order.Ids(), step.expected);
    }
}

TEST(TabOrder, MovesAndStepsRoundTheEnds)
{
    TabOrder order;
    order.Follow({1, 2, 3, 4});
    order.Move(0, 2);
    EXPECT_EQ(order.Ids(), (std::vector<uint64_t>{2, 3, 1, 4}));
    order.Move(3, 0);
    EXPECT_EQ(order.Ids(), (std::vector<uint64_t>{4, 2, 3, 1}));
    order.Move(1, 99); // past the end: to the last place
    EXPECT_EQ(order.Ids(), (std::vector<uint64_t>{4, 3, 1, 2}));
    EXPECT_FALSE(order.Follow({1, 2, 3, 4})) << "a moved tab keeps its place";

    struct Case {
        uint64_t current;
        int step;
        uint64_t expected;
    };
    for (Case const &c : {Case{4, 1, 3}, Case{2, 1, 4}, Case{4, -1, 2}, Case{1, 2, 4}, Case{99, 1, 4}})
        EXPECT_EQ(order.Step(c.current, c.step), c.expected) << c.current << " by " << c.step;
    EXPECT_EQ(TabOrder().Step(1, 1), 0u);
}

class DocumentTabsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tabs = InstallDocumentTabs(m_w.World().Gui(), m_w.Manager());
        ASSERT_NE(m_tabs, nullptr);
        for (char const *name : {"c.txt", "a.txt", "sub/b.txt"})
            m_w.Send("Open", m_w.File(name).c_str());
        Frame();
    }
    void Frame()
    {
        m_w.World().Frame();
        m_w.World().Render();
    }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (DocumentTabs::Tab const &tab : m_tabs->Tabs())
            titles.push_back(tab.title);
        return titles;
    }
    // The middle of a tab, in window pixels.
    int TabX(int tab) const { return m_tabs->Left() + m_tabs->Tabs()[tab].x + m_tabs->Tabs()[tab].width / 2; }
    int TabY() const { return m_tabs->Top() + m_tabs->Height() / 2; }

    ManagerWorld m_w;
    DocumentTabs *m_tabs = nullptr;
};

TEST_F(DocumentTabsTest, OpeningOrderClicksAndTheKeysOrder)
{
    // The list sorts by folder; the tabs keep the order of opening (the first untitled
    // document gave way to c.txt).
    EXPECT_EQ(Titles(), (std::vector<std::string>{"c.txt", "a.txt", "b.txt"}));
    EXPECT_GT(m_tabs->Height(), 0);
    EXPECT_EQ(m_w.CurrentName(), "b.txt");

    m_w.World().Click(TabX(0), TabY());
    EXPECT_EQ(m_w.CurrentName(), "c.txt");
    SendCommand("test", "DocumentTabs", "NextTab", "");
    EXPECT_EQ(m_w.CurrentName(), "a.txt");
    SendCommand("test", "DocumentTabs", "PrevTab", "");
    SendCommand("test", "DocumentTabs", "PrevTab", "");
    EXPECT_EQ(m_w.CurrentName(), "b.txt") << "round the start to the last tab";
}

TEST_F(DocumentTabsTest, MarksMiddleClickAndDrag)
{
    m_w.World().Click(TabX(1), TabY());
    m_w.Type("x");
    Frame();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"c.txt", "a.txt *", "b.txt"}));

    // A modified document asks before it closes; the fake platform answers No (discard).
    m_w.World().Click(TabX(0), TabY(), MouseButton::Middle);
    Frame();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a.txt *", "b.txt"}));

    m_w.World().Drag(TabX(0), TabY(), TabX(1), TabY());
    Frame();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"b.txt", "a.txt *"}));
    m_w.Send("Open", m_w.File("d.txt").c_str());
    Frame();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"b.txt", "a.txt *", "d.txt"}));
}

TEST_F(DocumentTabsTest, TheSettingHidesTheStrip)
{
    PrefsManager *prefs = Service<PrefsManager>::Get();
    ASSERT_NE(prefs, nullptr);
    int const viewTop = m_w.Manager().GetCurrentDocView()->Top();
    prefs->SetInt("ShowTabs", 0);
    Frame();
    EXPECT_FALSE(m_tabs->IsShown());
    EXPECT_EQ(m_tabs->Height(), 0);
    EXPECT_LT(m_w.Manager().GetCurrentDocView()->Top(), viewTop) << "the view takes the strip's place";
    prefs->SetInt("ShowTabs", 1);
    Frame();
    EXPECT_TRUE(m_tabs->IsShown());
    EXPECT_EQ(m_w.Manager().GetCurrentDocView()->Top(), viewTop);
}

TEST(DocumentTabsOnDisk, AFileChangedOutsideIsMarked)
{
    FileUpdateWatcher watcher;
    ScopedService<FileWatch> installed(watcher);
    ManagerWorld w;
    DocumentTabs *tabs = InstallDocumentTabs(w.World().Gui(), w.Manager());
    std::string const path = w.File("mine.txt", "mine\n");
    w.Send("Open", path.c_str());
    w.Type("edit ");
    w.World().Frame();
    w.File("mine.txt", "theirs, and longer\n");
    watcher.RunPass();
    w.World().Frame();
    ASSERT_EQ(tabs->Tabs().size(), 1u);
    EXPECT_EQ(tabs->Tabs()[0].title, "mine.txt * !");
}

} // namespace
