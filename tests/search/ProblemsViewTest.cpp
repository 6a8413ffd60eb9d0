// The "Problems" tab: every file's diagnostics from the language servers (here the scripted
// stand-in server, tests/support/language_server_standin.py) as hits that Enter opens, in
// a view of its own beside the search results, which they never replace.
#include "search/ResultsView.h"
#include "search/SearchWidgets.h"

#include "commands/PostedCommands.h"
#include "docmanager/LanguageServers.h"
#include "foundation/HighResTime.h"
#include "gui/ContainerTabbed.h"
#include "syntax/LanguageList.h"
#include "tests/docmanager/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

// Has a separate server process report on two Python files and checks that its diagnostics become
// lines of the problems view, file after file. The search view gets a line of its own beforehand,
// so any mixing of the two lists would show. After both documents are opened, a loop dispatches
// posted commands and polls the servers until the list is as expected, and only then is Enter
// tried on a hit.
TEST(ProblemsView, ListsEveryFilesDiagnosticsBesideTheSearchResultsAndEnterOpensOne)
{
    ManagerWorld world;
    std::unique_ptr<LanguageList> languages = LoadProgramLanguages();
    ScopedService<LanguageList> languagesService(*languages);
    InstallSearchWidgets(world.World().Gui());
    auto *output = world.World().Find<ContainerTabbed>("OutputWindow");
    ASSERT_EQ(output->Tabs()[1].title, "Problems");
    auto *problems = dynamic_cast<ResultsView *>(world.World().Gui().GetWidgetByName("ProblemsView"));
    auto *search = dynamic_cast<ResultsView *>(world.World().Gui().GetWidgetByName("SearchResultsView"));
    // dynamic_cast gives null for a missing widget or one of another type, and the two names must
    // lead to two separate views.
    ASSERT_TRUE(problems && search && problems != search);
    SendCommandAndFree("test", "SearchResultsView", "InsertLine", "a search hit;;");

    LanguageServerEntry entry;
    entry.language = "Python";
    entry.command = {"/usr/bin/python3", std::string(PLINKET_SOURCE_DIR) + "/tests/support/language_server_standin.py",
                    "plain"};
    LanguageServers servers({entry}, "");
    std::string const first = world.File("one.py", "bad = 1\nok = 2\nx = bad\n");
    std::string const second = world.File("two.py", "fine = bad\n");
    ASSERT_GE(world.Manager().OpenDoc(first), 0);
    ASSERT_GE(world.Manager().OpenDoc(second), 0);

    // The list's own empty line comes first. Lines and columns count from 1: in "x = bad" the word
    // starts at offset 4, hence 3:5, and in "fine = bad" at offset 7, hence 1:8.
    std::vector<std::string> const expected = {
        "",
        first + ":1:1: error: bad word",
        first + ":3:5: error: bad word",
        second + ":1:8: error: bad word",
    };
    auto lines = [&] {
        std::vector<std::string> texts;
        for (int i = 0; i < problems->Results().Count(); ++i)
            texts.push_back(problems->Results().Line(i).text);
        return texts;
    };
    // The server answers in its own time, so the list is polled; the limit only costs its 20
    // seconds when the test is failing.
    double const end = GetHighResTime() + 20.0;
    while (lines() != expected && GetHighResTime() < end) {
        DispatchPostedCommands();
        servers.Poll(GetHighResTime(), &world.Manager());
        usleep(2000);
    }
    ASSERT_EQ(lines(), expected);
    // The list's own empty first line and the hit put in above make 2.
    EXPECT_EQ(search->Results().Count(), 2) << "the search results stay";
    EXPECT_EQ(search->Results().Line(1).text, "a search hit");

    // Enter on the second hit opens its file at its line.
    problems->SetCursorLine(2);
    SendCommandAndFree("test", "ProblemsView", "insert_text", "\r");
    EXPECT_EQ(world.Current().GetFullPath(), first);
    EXPECT_EQ(world.Current().CursorY(), 2);
}

} // namespace
