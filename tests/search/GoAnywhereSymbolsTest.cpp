// "@" in the go-anywhere box: the current document's symbols from its language server (the
// scripted stand-in, tests/support/language_server_standin.py), nested ones too, filtered
// by what follows the "@"; Enter goes to the marked one's line.
#include "search/GoAnywhereBox.h"

#include "commands/PostedCommands.h"
#include "docmanager/LanguageServers.h"
#include "foundation/HighResTime.h"
#include "syntax/LanguageList.h"
#include "tests/docmanager/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

// The test drives the box through commands, as typing would, and lets frames run between steps
// because the server's answers come in later.
TEST(GoAnywhereSymbols, AnAtListsTheDocumentsSymbolsAndEnterGoesToOne)
{
    ManagerWorld world;
    std::unique_ptr<LanguageList> languages = LoadProgramLanguages();
    ScopedService<LanguageList> languagesService(*languages);
    GoAnywhereBox *box = InstallGoAnywhereBox(world.World().Gui());
    LanguageServerEntry entry;
    entry.language = "Python";
    entry.command = {"/usr/bin/python3", std::string(PLINKET_SOURCE_DIR) + "/tests/support/language_server_standin.py",
                    "plain"};
    LanguageServers servers({entry}, "");
    std::string const path =
        world.File("shapes.py", "class Shape:\n    def area(self):\n        pass\n\ndef make_shape():\n    pass\n");
    ASSERT_GE(world.Manager().OpenDoc(path), 0);
    // Runs whole frames (posted commands, server messages, then the window) until the condition
    // holds or 20 seconds pass. The condition is checked after a frame, so at least one frame runs
    // even if it already held.
    auto frames = [&](std::function<bool()> const &condition) {
        double const end = GetHighResTime() + 20.0;
        while (GetHighResTime() < end) {
            DispatchPostedCommands();
            servers.Poll(GetHighResTime(), &world.Manager());
            world.World().Frame();
            if (condition())
                return true;
            usleep(2000);
        }
        return false;
    };
    // Diagnostics for this path show that the server has taken in the document, so the box is not
    // opened before there is anything to ask about.
    ASSERT_TRUE(frames([&] { return servers.AllDiagnostics().count(path) != 0; }));
    auto shown = [&] {
        std::vector<std::string> rows;
        for (GoAnywhereRow const &row : box->Rows())
            rows.push_back(row.shown);
        return rows;
    };

    SendCommandAndFree("test", "GoAnywhereBox", "Open", nullptr);
    SendCommandAndFree("test", "GoAnywhereBox", "insert_text", "@");
    std::vector<std::string> const all = {"Shape  (class)", "area  (function)", "make_shape  (function)"};
    // Compares the whole list, so rows shown before the answer cannot end the wait early.
    ASSERT_TRUE(frames([&] { return shown() == all; })) << testing::PrintToString(shown());
    for (char c : std::string("shape"))
        SendCommandAndFree("test", "GoAnywhereBox", "insert_text", std::string(1, c).c_str());
    // "area" has no "s" and drops out, which takes three rows to two: Shape, then make_shape.
    ASSERT_TRUE(frames([&] { return shown().size() == 2; })) << testing::PrintToString(shown());
    // One step down moves the mark from Shape to make_shape.
    SendCommandAndFree("test", "GoAnywhereBox", "Next", nullptr);
    SendCommandAndFree("test", "GoAnywhereBox", "insert_text", "\r");
    ASSERT_TRUE(frames([&] { return world.World().Gui().GetModalWidget() == nullptr; }));
    // CursorY counts from 0: "def make_shape" is the fifth line of the text written above, hence
    // 4.
    EXPECT_EQ(world.Current().CursorY(), 4) << "make_shape's line";
}

} // namespace
