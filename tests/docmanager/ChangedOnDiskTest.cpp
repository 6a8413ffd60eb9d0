// Files another program changes under open documents, with the real file update watcher
// (its scans run by the test): an unmodified document is read again by itself in the next
// frame, at the same line and scroll; a modified one keeps its text and the status bar
// offers "Reload" and "Keep mine", each answered by a click on its button.
#include "commands/StatusMessages.h"
#include "docmanager/FileUpdateWatcher.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/StatusOfferButtons.h"
#include "settings/PrefsManager.h"
#include "tests/docmanager/ManagerTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string Lines(char const *word, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(word) + " " + std::to_string(i) + "\n";
    return text;
}

class ChangedOnDisk : public testing::Test {
protected:
    // The document at line 150 of 300, scrolled there and settled.
    std::string OpenLongFile()
    {
        std::string const path = m_world->File("long.txt", Lines("mine", 300));
        m_world->Send("Open", path.c_str());
        m_world->Current().SetCursor(3, 150, false);
        for (int i = 0; i < 60; ++i)
            m_world->World().Frame();
        return path;
    }
    void ChangeOutside(std::string const &text)
    {
        m_world->File("long.txt", text);
        m_watcher.RunPass();
        m_world->World().Frame();
    }
    // Clicks the status bar's button of the offered choice with this label.
    void ClickOffer(std::string const &label)
    {
        StatusMessage const &message = GetStatusMessage();
        Widget *bar = m_world->World().Find("StatusBar");
        ASSERT_NE(bar, nullptr);
        std::vector<StatusOfferButton> const buttons = LayOutOfferButtons(GetPropFont(), bar->Left() + 10, message);
        for (size_t i = 0; i < message.actions.size(); ++i)
            if (message.actions[i].label == label) {
                m_world->World().Click(buttons[i].left + buttons[i].width / 2, bar->Top() + bar->Height() / 2);
                return;
            }
        FAIL() << "no offer " << label << " in '" << message.text << "'";
    }
    std::vector<std::string> OfferLabels()
    {
        std::vector<std::string> labels;
        for (StatusAction const &action : GetStatusMessage().actions)
            labels.push_back(action.label);
        return labels;
    }

    FileUpdateWatcher m_watcher;
    ScopedService<FileWatch> m_installed{m_watcher};
    std::unique_ptr<ManagerWorld> m_world = std::make_unique<ManagerWorld>();
};

TEST_F(ChangedOnDisk, AnUnmodifiedDocumentIsReadAgainAtItsLineAndScroll)
{
    OpenLongFile();
    ScrollTarget const before = m_world->Manager().ViewAt(m_world->Manager().Current())->Scroll();
    ASSERT_GT(before.m_targetY, 0.0);
    ASSERT_GT(before.m_scrollY, 0.0);

    ChangeOutside(Lines("theirs", 300));
    Document &doc = m_world->Current();
    EXPECT_EQ(doc.GetText(0, 0, 0, 1), "theirs 0");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.CursorY(), 150);
    EXPECT_EQ(doc.CursorX(), 3);
    EXPECT_EQ(GetStatusMessage().text, "long.txt reloaded");
    // The new view heads for the same place and glides on from where the old one was.
    ScrollTarget const after = m_world->Manager().ViewAt(m_world->Manager().Current())->Scroll();
    EXPECT_EQ(after.m_targetY, before.m_targetY);
    EXPECT_GE(after.m_scrollY, before.m_scrollY);
    EXPECT_EQ(m_world->World().Platform().m_boxes.size(), 0u);
}

TEST_F(ChangedOnDisk, AModifiedDocumentKeepsItsTextAndOffersReloadOrKeepMine)
{
    struct Case {
        char const *choice;
        std::vector<MessageBoxAnswer> answers;
        char const *firstLine;
    };
    for (Case const &c : {Case{"Keep mine", {}, "edit mine 0"},
                          Case{"Reload", {MessageBoxAnswer::Ok}, "theirs 0"},
                          Case{"Reload", {MessageBoxAnswer::Cancel}, "edit mine 0"}}) {
        SCOPED_TRACE(std::string(c.choice) + (c.answers.empty() ? "" : " then a box"));
        m_world.reset();
        m_world = std::make_unique<ManagerWorld>();
        std::string const path = OpenLongFile();
        m_world->Current().SetCursor(0, 0, false);
        m_world->Type("edit ");
        ChangeOutside(Lines("theirs", 300));
        EXPECT_EQ(m_world->Current().GetText(0, 0, 0, 1), "edit mine 0");
        EXPECT_EQ(m_world->World().Platform().m_windowTitle, "Code Plinket - [" + path + " *!]");
        EXPECT_EQ(OfferLabels(), (std::vector<std::string>{"Reload", "Keep mine"}));
        EXPECT_NE(GetStatusMessage().text.find("long.txt"), std::string::npos);

        for (MessageBoxAnswer answer : c.answers)
            m_world->World().Platform().QueueAnswer(answer);
        ClickOffer(c.choice);
        EXPECT_EQ(m_world->Current().GetText(0, 0, 0, 1), c.firstLine);
        EXPECT_EQ(m_world->World().Platform().m_boxes.size(), c.answers.size());
        EXPECT_TRUE(OfferLabels().empty());
        // The same version of the file is offered once.
        for (int i = 0; i < 5; ++i)
            m_world->World().Frame();
        m_watcher.RunPass();
        m_world->World().Frame();
        EXPECT_TRUE(OfferLabels().empty()) << GetStatusMessage().text;
        EXPECT_EQ(ReadFile(path), Lines("theirs", 300));
    }
}

TEST_F(ChangedOnDisk, WithReloadingTurnedOffAnUnmodifiedDocumentWaitsForTheUser)
{
    ASSERT_TRUE(Service<PrefsManager>::Get()->SetInt("ReloadUnmodifiedFiles", 0));
    OpenLongFile();
    ChangeOutside(Lines("theirs", 300));
    EXPECT_EQ(m_world->Current().GetText(0, 0, 0, 1), "mine 0");
    EXPECT_EQ(OfferLabels(), (std::vector<std::string>{"Reload", "Keep mine"}));
    ClickOffer("Reload");
    EXPECT_EQ(m_world->Current().GetText(0, 0, 0, 1), "theirs 0");
    EXPECT_EQ(m_world->World().Platform().m_boxes.size(), 0u);
}

TEST_F(ChangedOnDisk, AFileDeletedUnderADocumentIsNotReloaded)
{
    std::string const path = OpenLongFile();
    std::remove(path.c_str());
    m_watcher.RunPass();
    m_world->World().Frame();
    EXPECT_EQ(m_world->Manager().Count(), 1);
    EXPECT_EQ(m_world->Current().GetText(0, 0, 0, 1), "mine 0");
    EXPECT_TRUE(OfferLabels().empty());
    // Asked for, the reload says why it cannot, and the text stays.
    m_world->Send("ReloadDoc");
    EXPECT_EQ(GetStatusMessage().text, "Can't reload: file does not exist in the filesystem");
    EXPECT_EQ(m_world->Current().GetText(0, 0, 0, 1), "mine 0");
}

} // namespace
