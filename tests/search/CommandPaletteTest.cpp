// The command palette's list: which commands it offers, how typing filters them, and the
// recently run ones first.
#include "search/CommandPaletteList.h"

#include <gtest/gtest.h>

#include <string>
#include <strings.h>
#include <vector>

namespace {

class CommandPaletteListTest : public testing::Test {
protected:
    CommandPaletteListTest()
    {
        ClearCommandCatalogue();
        AddToCommandCatalogue({"Doc", "",
                               {{"Save", "Save the document", 0, {}},
                                {"GotoLine", "Go to a line", 0, MayTake("line")},
                                {"GetCursorX", "The cursor's column", kCommandInternal, {}},
                                {"Undo", "Undo the last change", kCommandEdits, {}}}});
        AddToCommandCatalogue({"Manager", "", {{"Open", "Open a file", 0, Takes("path")}}});
        AddToCommandCatalogue({"Box", "", {{"cut", "Cut the selection", 0, {}}}, true});
        AddToCommandCatalogue({"Absent", "", {{"Vanish", "Not there now", 0, {}}}});
        m_list.SetCommands([](char const *receiver) { return strcasecmp(receiver, "Absent") != 0; },
                           [](char const *, char const *command) {
                               return strcasecmp(command, "Save") == 0 ? std::string("Ctrl+S") : std::string();
                           });
    }
    ~CommandPaletteListTest() override { ClearCommandCatalogue(); }

    std::vector<std::string> Shown(std::string const &typed)
    {
        m_list.Filter(typed, 10);
        std::vector<std::string> names;
        for (PaletteRow const &row : m_list.Rows())
            names.push_back(m_list.Commands()[row.command].receiver + "." + m_list.Commands()[row.command].info.name);
        return names;
    }
    size_t IndexOf(std::string const &name)
    {
        for (size_t i = 0; i < m_list.Commands().size(); ++i)
            if (m_list.Commands()[i].receiver + "." + m_list.Commands()[i].info.name == name)
                return i;
        return size_t(-1);
    }

    CommandPaletteList m_list;
};

TEST_F(CommandPaletteListTest, OffersTheUsersCommandsOfReceiversThereNowWithTheirKeys)
{
    // Not the internal query, not the edit box's (it follows the focus), not a receiver
    // that is not there.
    EXPECT_EQ(Shown(""), (std::vector<std::string>{"Doc.Save", "Doc.GotoLine", "Doc.Undo", "Manager.Open"}));
    PaletteCommand const &save = m_list.Commands()[IndexOf("Doc.Save")];
    EXPECT_EQ(save.shown, "Save the document  Doc.Save");
    EXPECT_EQ(save.key, "Ctrl+S");
    EXPECT_EQ(m_list.Commands()[IndexOf("Doc.Undo")].key, "");
    EXPECT_TRUE(m_list.Commands()[IndexOf("Manager.Open")].info.argument.required);
}

TEST_F(CommandPaletteListTest, TypingMatchesDescriptionsAndNamesFuzzily)
{
    struct Case {
        char const *typed;
        std::vector<std::string> shown;
    } const cases[] = {
        {"undo", {"Doc.Undo", "Doc.Save"}}, // "Save the docUmeNt  DOc": best match first
        {"last change", {"Doc.Undo"}},
        {"gotoline", {"Doc.GotoLine"}},
        {"OPEN", {"Manager.Open"}},
        {"zzz", {}},
    };
    for (Case const &c : cases)
        EXPECT_EQ(Shown(c.typed), c.shown) << c.typed;
    m_list.Filter("undo", 10);
    ASSERT_EQ(m_list.Rows().size(), 2u);
    std::string const &shown = m_list.Commands()[m_list.Rows()[0].command].shown;
    ASSERT_EQ(m_list.Rows()[0].matched.size(), 4u);
    EXPECT_EQ(shown.substr(m_list.Rows()[0].matched[0], 1), "U");
}

TEST_F(CommandPaletteListTest, TheCommandsRunLastComeFirstMostRecentFirst)
{
    m_list.NoteRun(IndexOf("Doc.Undo"));
    m_list.NoteRun(IndexOf("Manager.Open"));
    EXPECT_EQ(Shown(""), (std::vector<std::string>{"Manager.Open", "Doc.Undo", "Doc.Save", "Doc.GotoLine"}));
    m_list.NoteRun(IndexOf("Doc.Undo"));
    EXPECT_EQ(Shown(""), (std::vector<std::string>{"Doc.Undo", "Manager.Open", "Doc.Save", "Doc.GotoLine"}));
    // Among the matches too; the list is kept when the commands are listed afresh.
    m_list.SetCommands([](char const *) { return true; }, [](char const *, char const *) { return std::string(); });
    EXPECT_EQ(Shown("o"), (std::vector<std::string>{"Doc.Undo", "Manager.Open", "Doc.GotoLine", "Doc.Save",
                                                      "Absent.Vanish"}));
    EXPECT_EQ(Shown("o").size(), 5u);
    m_list.Filter("", 2);
    EXPECT_EQ(m_list.Rows().size(), 2u);
}

} // namespace
