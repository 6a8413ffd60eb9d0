// The command palette: which commands its list offers, how typing filters them, the
// recently run ones first; and the palette in the window running them.
#include "search/CommandPalette.h"
#include "search/CommandPaletteList.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "docmanager/DocViewManager.h"
#include "document/DocumentCommands.h"
#include "docview/DocView.h"
#include "gui/GuiManager.h"
#include "tests/docview/DocViewTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <strings.h>
#include <vector>

namespace {

// Checks the palette at two levels: first its list alone, over a small invented catalogue, then
// the whole palette in a window with real document commands. The list takes its commands from the
// catalogue in SetCommands, and Filter turns typed text into rows, each holding an index into
// Commands. The window tests open the palette by command, type into it one character at a time and
// look at focus, status message and document after a frame. The catalogue is shared by the whole
// program, so both fixtures clear it before filling it and again when they end.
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
        // The trailing true marks the receiver as one whose commands the palette leaves out, even
        // though the callback below reports it as present.
        AddToCommandCatalogue({"Box", "", {{"cut", "Cut the selection", 0, {}}}, true});
        AddToCommandCatalogue({"Absent", "", {{"Vanish", "Not there now", 0, {}}}});
        // The first callback says whether a receiver exists now, the second gives a command's key,
        // or an empty string for none. Both compare without case, so they do not depend on how the
        // names are spelt in the catalogue.
        m_list.SetCommands([](char const *receiver) { return strcasecmp(receiver, "Absent") != 0; },
                           [](char const *, char const *command) {
                               return strcasecmp(command, "Save") == 0 ? std::string("Ctrl+S") : std::string();
                           });
    }
    ~CommandPaletteListTest() override { ClearCommandCatalogue(); }

    // The limit of 10 is above the number of commands in this catalogue, so nothing is cut off and
    // the result shows the full order.
    std::vector<std::string> Shown(std::string const &typed)
    {
        m_list.Filter(typed, 10);
        std::vector<std::string> names;
        for (PaletteRow const &row : m_list.Rows())
            names.push_back(m_list.Commands()[row.command].receiver + "." + m_list.Commands()[row.command].info.name);
        return names;
    }
    // Gives the position in Commands, not in the filtered rows. The callers use the result
    // directly as an index, so the name must be one that is listed; otherwise it is size_t(-1).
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
    // The searchable text is the description, two spaces, then receiver and name, which is why
    // typing can match either part.
    EXPECT_EQ(save.shown, "Save the document  Doc.Save");
    EXPECT_EQ(save.key, "Ctrl+S");
    EXPECT_EQ(m_list.Commands()[IndexOf("Doc.Undo")].key, "");
    // Takes makes the argument required.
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
    // One position is kept for each typed character, four for "undo", and each is an offset into
    // the shown text.
    ASSERT_EQ(m_list.Rows()[0].matched.size(), 4u);
    EXPECT_EQ(shown.substr(m_list.Rows()[0].matched[0], 1), "U");
}

TEST_F(CommandPaletteListTest, TheCommandsRunLastComeFirstMostRecentFirst)
{
    // After these two runs Open is the newest, then Undo; the commands never run follow in
    // catalogue order.
    m_list.NoteRun(IndexOf("Doc.Undo"));
    m_list.NoteRun(IndexOf("Manager.Open"));
    EXPECT_EQ(Shown(""), (std::vector<std::string>{"Manager.Open", "Doc.Undo", "Doc.Save", "Doc.GotoLine"}));
    // Running Undo again moves it to the front and does not list it twice: there are still four
    // rows.
    m_list.NoteRun(IndexOf("Doc.Undo"));
    EXPECT_EQ(Shown(""), (std::vector<std::string>{"Doc.Undo", "Manager.Open", "Doc.Save", "Doc.GotoLine"}));
    // Among the matches too; the list is kept when the commands are listed afresh.
    m_list.SetCommands([](char const *) { return true; }, [](char const *, char const *) { return std::string(); });
    // Every receiver now counts as present, so Vanish joins in, while the internal query and the
    // edit box's command stay out. All five texts contain an "o". The two commands run before
    // lead, and the others follow by how well they match, which puts GotoLine ahead of Save.
    EXPECT_EQ(Shown("o"), (std::vector<std::string>{"Doc.Undo", "Manager.Open", "Doc.GotoLine", "Doc.Save",
                                                      "Absent.Vanish"}));
    EXPECT_EQ(Shown("o").size(), 5u);
    // The limit applies to an empty filter too: five commands are listed, but only two rows are
    // made.
    m_list.Filter("", 2);
    EXPECT_EQ(m_list.Rows().size(), 2u);
}

// The palette over a window with one document, its commands those of the document and of
// the document manager.
class CommandPaletteBoxTest : public testing::Test {
protected:
    // The catalogue is filled before the palette is installed. The view's own commands and the
    // editing commands go under the one receiver "CurrentDoc", so both kinds reach the open
    // document. The status message is cleared last, so that a message found later comes from the
    // test itself.
    CommandPaletteBoxTest()
    {
        ClearCommandCatalogue();
        std::vector<CommandInfo> document = DocView::DescribeOwnCommands();
        std::vector<CommandInfo> const editing = DescribeDocumentCommands();
        document.insert(document.end(), editing.begin(), editing.end());
        AddToCommandCatalogue({"CurrentDoc", "The document", document});
        AddToCommandCatalogue({"DocViewManager", "The documents", DocViewManager::DescribeOwnCommands()});
        m_palette = InstallCommandPalette(m_view.World().Gui());
        m_view.SetText("one two");
        ClearStatusMessage();
    }
    ~CommandPaletteBoxTest() override { ClearCommandCatalogue(); }

    // Opens the palette, lets a frame pass so that it becomes the modal widget, then types the
    // text and Enter. A failed ASSERT here leaves only this helper; the calling test goes on.
    void Run(std::string const &typed)
    {
        SendCommandAndFree("test", "CommandPalette", "Open", nullptr);
        m_view.Frame();
        ASSERT_EQ(m_view.World().Gui().GetModalWidget(), m_palette);
        Type("CommandPalette", typed + "\r");
    }
    // Sends each byte as its own insert_text, like single key presses, so the text should be plain
    // ASCII. The one frame at the end lets the window catch up before the caller checks anything.
    void Type(char const *receiver, std::string const &text)
    {
        for (char c : text)
            SendCommandAndFree("test", receiver, "insert_text", std::string(1, c).c_str());
        m_view.Frame();
    }

    ViewWorld m_view;
    CommandPalette *m_palette = nullptr;
};

TEST_F(CommandPaletteBoxTest, EnterRunsTheMarkedCommandOnTheDocumentAndCloses)
{
    Run("select the whole");
    EXPECT_EQ(m_view.World().Gui().GetModalWidget(), nullptr);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(m_view.Doc().GetSelection(x0, y0, x1, y1)) << GetStatusMessage().text;
    // "one two" is seven characters on one line, so a selection seven wide covers the whole
    // document.
    EXPECT_EQ(x1 - x0, 7);
    EXPECT_EQ(m_view.World().Gui().GetFocus(), &m_view.View());
    // Listed afresh the next time, the command run comes first.
    SendCommandAndFree("test", "CommandPalette", "Open", nullptr);
    m_view.Frame();
    // Guards the Rows()[0] below, which would read past the end of an empty list.
    ASSERT_FALSE(m_palette->List().Rows().empty());
    EXPECT_STREQ(m_palette->List().Commands()[m_palette->List().Rows()[0].command].info.name, "SelectAll");
    SendCommandAndFree("test", "CommandPalette", "Close", nullptr);
}

// "Open a file" needs a path: the command line asks for it, and a path that cannot be opened
// is refused with the reason, every document staying as it was.
TEST_F(CommandPaletteBoxTest, ACommandThatNeedsAnArgumentAsksOnTheCommandLineAndAFailureSaysWhy)
{
    // Only the path is made up here; no file is written, so opening it has to fail.
    std::string const gone = m_view.World().Dir().File("gone.txt");
    Run("open a file");
    auto *line = m_view.World().Gui().GetWidgetByName("CommandLine");
    ASSERT_NE(line, nullptr);
    // Enter in the palette did not run the command yet: the focus has moved to the command line,
    // where the path typed next completes it.
    EXPECT_EQ(m_view.World().Gui().GetFocus(), line);
    Type("CommandLine", gone + "\r");
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find("gone.txt"), std::string::npos) << GetStatusMessage().text;
    EXPECT_EQ(m_view.Text(), "one two");
}

TEST_F(CommandPaletteBoxTest, NothingMatchingKeepsThePaletteOpenWithAMessage)
{
    // With no row to run, Enter leaves the palette modal and the message quotes the typed text, so
    // the user can correct it.
    Run("qqqqq");
    EXPECT_EQ(m_view.World().Gui().GetModalWidget(), m_palette);
    EXPECT_EQ(GetStatusMessage().text, "No command matches 'qqqqq'");
    SendCommandAndFree("test", "CommandPalette", "Close", nullptr);
    m_view.Frame();
    EXPECT_EQ(m_view.World().Gui().GetModalWidget(), nullptr);
}

} // namespace
