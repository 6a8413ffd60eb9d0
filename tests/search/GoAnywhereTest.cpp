// The go-anywhere box: what "name:42" means, what is listed and in which order, and the box
// in the window over a real project tree on disk: typing filters, arrows move, Enter opens
// (at the line asked for), Escape closes and gives the focus back.
#include "search/GoAnywhereBox.h"
#include "search/GoAnywhereList.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/Service.h"
#include "gui/GuiColours.h"
#include "gui/OpenDocumentList.h"
#include "gui/WidgetDrawing.h"
#include "settings/WidgetHistory.h"
#include "settings/RecentFiles.h"
#include "tests/docview/DocViewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

struct QueryCase {
    char const *typed;
    char const *pattern;
    int line;
};

TEST(GoAnywhereQuery, ATrailingNumberAfterAColonIsTheLine)
{
    QueryCase const cases[] = {
        {"main.c", "main.c", 0},   {"main.c:42", "main.c", 42}, {"main.c:", "main.c", 0},
        {":7", "", 7},             {"a:b", "a:b", 0},           {"c:/x:12", "c:/x", 12},
        {"x:12y", "x:12y", 0},     {"x:1234567890", "x:1234567890", 0},
    };
    for (QueryCase const &c : cases) {
        GoAnywhereQuery const query = ParseGoAnywhereQuery(c.typed);
        EXPECT_EQ(query.pattern, c.pattern) << c.typed;
        EXPECT_EQ(query.line, c.line) << c.typed;
    }
}

std::vector<std::string> ShownRows(GoAnywhereList const &list)
{
    std::vector<std::string> shown;
    for (GoAnywhereRow const &row : list.Rows())
        shown.push_back(row.shown);
    return shown;
}

TEST(GoAnywhereList, OpenThenRecentThenProjectFilesEachOnceRelativeToTheRoot)
{
    ProjectFileList project;
    project.root = "/p";
    project.files = {"src/main.c", "README", "src/util/strings.h"};
    GoAnywhereList list;
    list.SetSources({"/p/src/main.c", ""}, {"/elsewhere/notes.txt", "/p/src/main.c", "/p/README"}, &project);
    list.Filter("", 10);
    EXPECT_EQ(ShownRows(list), (std::vector<std::string>{"src/main.c", "/elsewhere/notes.txt", "README", "src/util/strings.h"}));
    EXPECT_EQ(list.Rows()[0].path, "/p/src/main.c");
    list.Filter("", 2);
    EXPECT_EQ(list.Rows().size(), 2u);
}

struct RankCase {
    char const *pattern;
    std::vector<std::string> want;
};

TEST(GoAnywhereList, TypedTextFiltersFuzzilyBestFirst)
{
    ProjectFileList project;
    project.root = "/p";
    project.files = {"docs/manual.txt", "src/main.c", "src/maintenance/notes.md", "src/gui/MenuBar.cpp",
                     "tests/gui/MenuBarTest.cpp", "Makefile"};
    GoAnywhereList list;
    list.SetSources({}, {}, &project);
    RankCase const cases[] = {
        {"mainc", {"src/main.c", "src/maintenance/notes.md"}},
        {"menubar", {"src/gui/MenuBar.cpp", "tests/gui/MenuBarTest.cpp"}},
        {"MBT", {"tests/gui/MenuBarTest.cpp"}},
        {"zzz", {}},
    };
    for (RankCase const &c : cases) {
        list.Filter(c.pattern, 10);
        EXPECT_EQ(ShownRows(list), c.want) << c.pattern;
    }
    list.Filter("mainc", 10);
    ASSERT_EQ(list.Rows().size(), 2u);
    EXPECT_EQ(list.Rows()[0].matched.size(), 5u) << "positions for drawing the matched characters";
}

TEST(GoAnywhereList, TypingOnLooksAmongThePreviousMatchesWithTheSameRows)
{
    ProjectFileList project;
    project.root = "/p";
    project.files = {"src/main.c", "src/maintenance/notes.md", "src/gui/MenuBar.cpp", "tests/gui/MenuBarTest.cpp",
                     "Makefile", "docs/manual.txt", "scripts/run.sh"};
    GoAnywhereList typing;
    typing.SetSources({}, {}, &project);
    for (char const *pattern : {"m", "me", "men", "menu", "me", "m", "s", "sr", "src", "srcg", "x", "", "ma", "mak"}) {
        typing.Filter(pattern, 10);
        GoAnywhereList fresh;
        fresh.SetSources({}, {}, &project);
        fresh.Filter(pattern, 10);
        EXPECT_EQ(ShownRows(typing), ShownRows(fresh)) << pattern;
    }
    // New sources start afresh: a file found by the walk since is not missed.
    typing.Filter("run", 10);
    project.files.push_back("tools/runner.py");
    typing.SetSources({}, {}, &project);
    typing.Filter("runn", 10);
    EXPECT_EQ(ShownRows(typing), std::vector<std::string>{"tools/runner.py"});
}

// While the walk runs the box takes in each longer list as it comes, a part at a time; the
// rows must be those of the whole list taken at once, and a list of another project
// replaces the files.
TEST(GoAnywhereList, AGrowingProjectListGivesTheRowsOfTheWholeList)
{
    ProjectFileList whole;
    whole.root = "/p";
    whole.files = {"src/main.c", "README", "src/menu.c", "docs/menu.txt", "src/util/strings.h", "Makefile"};
    ProjectFileList part = whole;
    GoAnywhereList growing;
    growing.SetSources({"/p/README"}, {"/elsewhere/menu.txt"}, nullptr);
    for (size_t count : {0u, 2u, 3u, 6u}) {
        part.files.assign(whole.files.begin(), whole.files.begin() + count);
        // Two files at a time, filtered between two parts as the box does each frame.
        int parts = 1;
        for (; !growing.UpdateProject(&part, 2); ++parts)
            growing.Filter("menu", 10);
        EXPECT_LE(parts, 2) << count;
        growing.Filter("menu", 10);
    }
    GoAnywhereList at_once;
    at_once.SetSources({"/p/README"}, {"/elsewhere/menu.txt"}, &whole);
    for (char const *pattern : {"", "menu", "mc", "read"}) {
        growing.Filter(pattern, 10);
        at_once.Filter(pattern, 10);
        EXPECT_EQ(ShownRows(growing), ShownRows(at_once)) << pattern;
    }
    ProjectFileList other;
    other.root = "/q";
    other.files = {"menu.h"};
    growing.UpdateProject(&other);
    growing.Filter("menu", 10);
    EXPECT_EQ(ShownRows(growing), (std::vector<std::string>{"menu.h", "/elsewhere/menu.txt"}));
}

// With the same query typed all along, each part taken in is ranked on its own and merged
// into the rows kept: the rows, in order and with their matched characters, must be those
// of filtering the whole list at once. Few rows are kept so that later parts push earlier
// rows out; "a/x1.c", "b/x2.c" and "c/x3.c" tie on score and length (the earlier wins),
// and a later "x.c" ties on score but is shorter.
TEST(GoAnywhereList, PartsTakenInWithTheQueryTypedRankAsTheWholeList)
{
    ProjectFileList whole;
    whole.root = "/p";
    whole.files = {"src/menu.c",   "a/x1.c",      "docs/menu.txt", "b/x2.c",   "src/gui/MenuBar.cpp",
                   "README",       "c/x3.c",      "x.c",           "menu.h",   "tests/gui/MenuBarTest.cpp",
                   "tools/mc.py",  "src/main.c",  "zz/menu/x.c",   "m/e/n/u"};
    struct Case {
        char const *pattern;
        size_t limit;
    };
    Case const cases[] = {{"", 4}, {"x", 3}, {"x", 20}, {"menu", 3}, {"mc", 2}, {"Menu Bar", 1}, {"zzz", 3}, {"m", 5}};
    for (Case const &c : cases) {
        GoAnywhereList growing;
        growing.SetSources({"/p/x.c"}, {"/elsewhere/menu.txt"}, nullptr);
        ProjectFileList part = whole;
        for (size_t count : {0u, 3u, 4u, 9u, 14u}) {
            part.files.assign(whole.files.begin(), whole.files.begin() + static_cast<std::ptrdiff_t>(count));
            for (bool done = false; !done;) {
                done = growing.UpdateProject(&part, 2);
                growing.Filter(c.pattern, c.limit);
            }
        }
        GoAnywhereList atOnce;
        atOnce.SetSources({"/p/x.c"}, {"/elsewhere/menu.txt"}, &whole);
        atOnce.Filter(c.pattern, c.limit);
        EXPECT_EQ(ShownRows(growing), ShownRows(atOnce)) << c.pattern << " / " << c.limit;
        ASSERT_EQ(growing.Rows().size(), atOnce.Rows().size()) << c.pattern;
        for (size_t row = 0; row < atOnce.Rows().size(); ++row) {
            EXPECT_EQ(growing.Rows()[row].path, atOnce.Rows()[row].path) << c.pattern << " row " << row;
            EXPECT_EQ(growing.Rows()[row].matched, atOnce.Rows()[row].matched) << c.pattern << " row " << row;
        }
        // Typing on after the walk looks among the matches of every part.
        std::string const longer = std::string(c.pattern) + "c";
        growing.Filter(longer, c.limit);
        atOnce.Filter(longer, c.limit);
        EXPECT_EQ(ShownRows(growing), ShownRows(atOnce)) << longer;
    }
}

TEST(GoAnywhereBoxRestart, TheLastQueryOfThePreviousRunIsOfferedSelected)
{
    // After a restart the box held the last query with the cursor at its end, so typing
    // appended to it ("new.cnew.c").
    ViewWorld view;
    Service<WidgetHistory>::Get()->SetText("GoAnywhereBoxEditBox0", "new.c");
    GoAnywhereBox *box = InstallGoAnywhereBox(view.World().Gui());
    SendCommandAndFree("test", "GuiManager", "SetModalWidget", "GoAnywhereBox");
    for (char c : std::string("old.c"))
        SendCommandAndFree("test", "GoAnywhereBox", "insert_text", std::string(1, c).c_str());
    view.Frame();
    EXPECT_EQ(box->Box().GetText(), "old.c");
    SendCommandAndFree("test", "GoAnywhereBox", "Close", "");
    view.Frame();
}

// The box in a window with one document view, over a project on disk.
class GoAnywhereBoxTest : public testing::Test {
protected:
    GoAnywhereBoxTest()
    {
        m_project.Write(".git/HEAD", "ref: refs/heads/main\n");
        m_project.Write(".git/objects/aa/bbbb", "blob");
        m_project.Write("src/main.c", "int main(void)\n{\n    return 0;\n}\n");
        m_project.Write("src/util/strings.h", MakeLines(60));
        m_project.Write("build/app.o", std::string("\x7f" "ELF\0\0binary", 12));
        m_project.Write("README", "read me\n");
        m_box = InstallGoAnywhereBox(m_view.World().Gui());
        EXPECT_TRUE(m_view.Open(m_project.File("src/main.c")));
    }

    static std::string MakeLines(int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += "line " + std::to_string(i) + "\n";
        return text;
    }

    void OpenBox()
    {
        SendCommandAndFree("test", "GuiManager", "SetModalWidget", "GoAnywhereBox");
        m_view.Frame();
        m_box->ProjectIndex().WaitForWalk();
        m_view.Frame();
    }
    void Type(std::string const &text)
    {
        for (char c : text)
            SendCommandAndFree("test", "GoAnywhereBox", "insert_text", std::string(1, c).c_str());
        m_view.Frame();
    }
    std::vector<std::string> Shown() { return ShownRows(m_box->List()); }
    Widget *Modal() { return m_view.World().Gui().GetModalWidget(); }

    TempDir m_project;
    TempDir m_home;
    RecentFiles m_recent{m_home.File("recent_files.txt")};
    ScopedService<RecentFiles> m_installedRecent{m_recent};
    ViewWorld m_view;
    ScopedService<OpenDocumentList> m_installedOpen{
        *dynamic_cast<DocViewManager *>(m_view.World().Gui().GetWidgetByName("DocViewManager"))};
    GoAnywhereBox *m_box = nullptr;
};

TEST_F(GoAnywhereBoxTest, ListsTheOpenDocumentTheRecentFilesThenTheProjectWithoutBinaries)
{
    m_recent.Add(m_home.Write("elsewhere/notes.txt", "notes\n"));
    OpenBox();
    ASSERT_EQ(Modal(), m_box);
    std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 4u) << testing::PrintToString(shown);
    EXPECT_EQ(shown[0], "src/main.c");
    EXPECT_EQ(shown[1], m_home.File("elsewhere/notes.txt"));
    std::sort(shown.begin() + 2, shown.end());
    EXPECT_EQ(shown[2], "README");
    EXPECT_EQ(shown[3], "src/util/strings.h");
}

TEST_F(GoAnywhereBoxTest, TypingFiltersAndEnterOpensTheFileAtTheLineAskedFor)
{
    OpenBox();
    Type("strh:42");
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown()[0], "src/util/strings.h");
    Type("\r");
    EXPECT_EQ(Modal(), nullptr);
    EXPECT_EQ(m_view.Doc().GetFullPath(), m_project.File("src/util/strings.h"));
    EXPECT_EQ(m_view.Doc().CursorY(), 41);
    EXPECT_EQ(m_view.World().Gui().GetFocus(), &m_view.View());
}

// The targets of a definition found in several places: only they are listed, typing
// filters them, Enter opens the marked one at its line, and the next opening lists files.
TEST_F(GoAnywhereBoxTest, ListedPlacesReplaceTheFilesUntilTheBoxCloses)
{
    std::string const header = m_project.File("src/util/strings.h");
    std::string const main = m_project.File("src/main.c");
    SendCommandAndFree("test", "GoAnywhereBox", "ListPlaces",
                       (header + ":12\n" + main + ":3\n" + header + ":40\nnot a place").c_str());
    m_view.Frame();
    ASSERT_EQ(Modal(), m_box);
    auto shown = [&] {
        std::vector<std::string> rows;
        for (GoAnywhereRow const &row : m_box->Rows())
            rows.push_back(row.shown);
        return rows;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{header + ":12", main + ":3", header + ":40"}));
    Type("strings.h:4");
    EXPECT_EQ(shown(), (std::vector<std::string>{header + ":40"}));
    Type("\r");
    EXPECT_EQ(Modal(), nullptr);
    EXPECT_EQ(m_view.Doc().GetFullPath(), header);
    EXPECT_EQ(m_view.Doc().CursorY(), 39);

    OpenBox();
    EXPECT_FALSE(shown().empty());
    EXPECT_EQ(shown()[0].find(':'), std::string::npos) << "files again: " << shown()[0];
}

// A quick typist's first letters arrive in the frame of Ctrl+P itself, before the box has
// run once: they stay typed.
TEST_F(GoAnywhereBoxTest, LettersTypedWithTheOpeningKeyAreKept)
{
    for (int round = 0; round < 2; ++round) {
        SendCommandAndFree("test", "GuiManager", "SetModalWidget", "GoAnywhereBox");
        SendCommandAndFree("test", "GoAnywhereBox", "insert_text", "s");
        m_view.Frame();
        EXPECT_EQ(m_box->Box().GetText(), "s") << "round " << round;
        SendCommandAndFree("test", "GoAnywhereBox", "Close", "");
        m_view.Frame();
    }
}

TEST_F(GoAnywhereBoxTest, ArrowsMoveTheMarkAndCloseGivesTheFocusBack)
{
    OpenBox();
    ASSERT_EQ(Shown().size(), 3u);
    SendCommandAndFree("test", "GoAnywhereBox", "Next", "");
    SendCommandAndFree("test", "GoAnywhereBox", "Next", "");
    EXPECT_EQ(m_box->Selected(), 2);
    SendCommandAndFree("test", "GoAnywhereBox", "Next", "");
    EXPECT_EQ(m_box->Selected(), 0) << "wraps";
    SendCommandAndFree("test", "GoAnywhereBox", "Prev", "");
    EXPECT_EQ(m_box->Selected(), 2);
    Type("\r");
    EXPECT_EQ(m_view.Doc().GetFullPath(), m_project.File(Shown()[2]));

    OpenBox();
    Type("read");
    SendCommandAndFree("test", "GoAnywhereBox", "Close", "");
    EXPECT_EQ(Modal(), nullptr);
    EXPECT_EQ(m_view.World().Gui().GetFocus(), &m_view.View());
    // Closed again while not open: the focus stays.
    SendCommandAndFree("test", "GoAnywhereBox", "Close", "");
    EXPECT_EQ(m_view.World().Gui().GetFocus(), &m_view.View());
    // Opened again, it offers the last query all selected, and typing replaces it.
    OpenBox();
    EXPECT_EQ(m_box->Box().GetText(), "read");
    EXPECT_EQ(m_box->Box().Content().SelectionStart(), 0u);
    EXPECT_EQ(m_box->Box().Content().SelectionEnd(), 4u);
    Type("main");
    EXPECT_EQ(m_box->Box().GetText(), "main");
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown()[0], "src/main.c");
}

TEST_F(GoAnywhereBoxTest, TheTypedTextStandsOutFromItsBackground)
{
    OpenBox();
    Type("main");
    m_view.Render();
    EditBox &box = m_box->Box();
    GuiColours const &colours = CurrentGuiColours();
    std::map<Pixel, int> counts;
    for (int y = box.Top() + 2; y < box.Top() + box.Height() - 1; ++y)
        for (int x = box.Left() + 1; x < box.Left() + box.Width() - 1; ++x)
            ++counts[m_view.World().BackBuffer().GetPixelClipped(x, y)];
    auto const background = std::max_element(counts.begin(), counts.end(),
                                             [](auto const &a, auto const &b) { return a.second < b.second; });
    ASSERT_NE(background, counts.end());
    EXPECT_GT(counts[colours.textNormal.ToPixel()], 0) << "the text is drawn";
    int const contrast = std::abs(colours.textNormal.Brightness() - Colour::FromPixel(background->first).Brightness());
    EXPECT_GE(contrast, 80) << "text against the box's background";
}


TEST_F(GoAnywhereBoxTest, NothingMatchingKeepsTheBoxOpenWithAMessage)
{
    OpenBox();
    Type("qqqq\r");
    EXPECT_EQ(Modal(), m_box);
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find("No file matches 'qqqq'"), std::string::npos) << GetStatusMessage().text;
    EXPECT_EQ(m_view.Doc().GetFullPath(), m_project.File("src/main.c"));
}

// The file went away after the box listed it: the current document must not take the line
// meant for the other file.
TEST_F(GoAnywhereBoxTest, AFileThatCannotBeOpenedLeavesTheDocumentsWhereTheyWereAndSaysWhy)
{
    std::string const gone = m_home.Write("gone.txt", "one\ntwo\nthree\n");
    m_recent.Add(gone);
    OpenBox();
    ASSERT_EQ(::remove(gone.c_str()), 0);
    ClearStatusMessage();
    Type("gone:3\r");
    EXPECT_EQ(Modal(), nullptr);
    EXPECT_EQ(m_view.Doc().GetFullPath(), m_project.File("src/main.c"));
    EXPECT_EQ(m_view.Doc().CursorY(), 0);
    EXPECT_EQ(m_view.Doc().CursorX(), 0);
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find("gone.txt"), std::string::npos) << GetStatusMessage().text;
}

TEST_F(GoAnywhereBoxTest, GotoDefinitionOpensTheBox)
{
    SendCommandAndFree("test", "CurrentDoc", "GotoDefinition", "");
    m_view.Frame();
    EXPECT_EQ(Modal(), m_box);
    EXPECT_EQ(m_view.World().Gui().GetFocus(), m_box);
}

TEST_F(GoAnywhereBoxTest, DrawsItsRowsInTheMiddleOfTheWindow)
{
    OpenBox();
    m_view.Render();
    EXPECT_GT(m_box->Left(), 0);
    EXPECT_LT(m_box->Left() + m_box->Width(), m_view.World().Gui().Width());
    EXPECT_GE(m_box->Height(), 4 * GuiLineHeight()) << "the edit box and three rows";
}

} // namespace
