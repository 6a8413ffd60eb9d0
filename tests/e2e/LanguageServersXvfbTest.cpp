// The real language servers in the real window: clangd on a small C project with its
// compile_commands.json and pylsp on a small Python package. An error typed shows its
// diagnostic, and F12 on a name lands on its definition in another file.
#include "tests/support/XvfbSession.h"

#include "foundation/RunProgram.h"

#include <gtest/gtest.h>

namespace {

constexpr char const kWhere[] =
    "'%s %s %s' % (editor.send_command('CurrentDoc', 'GetFilename'), editor.send_command('CurrentDoc', "
    "'GetCursorY'), editor.send_command('CurrentDoc', 'GetCursorX'))";
constexpr char const kStatus[] = "editor.send_command('LanguageServers', 'GetStatus')";

// The first diagnostic line that holds the text, lower case, or "none".
std::string DiagnosticWith(std::string const &text)
{
    return "next((d for d in (editor.send_command('LanguageServers', 'GetDiagnostics') or '').lower().split('\\n') "
           "if '" + text + "' in d), 'none')";
}

// The typed text is saved, so that ending asks nothing; the servers end with the editor.
void SaveAllAndQuit(XvfbSession &session, ChildProcess &editor)
{
    EXPECT_EQ(session.Probe("editor.send_command('DocViewManager', 'SaveAll')"), "None");
    ProcessResult result;
    ASSERT_TRUE(session.Quit(editor, result)) << session.Diagnostics(editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

TEST(LanguageServersOnXvfb, ClangdShowsATypedErrorAndF12GoesToTheStructInItsHeader)
{
    if (FindProgramOnPath("clangd").empty())
        GTEST_SKIP() << "clangd is not installed (scripts/install-deps.sh installs it)";
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir const &work = session.Work();
    std::string const folder = work.File("project");
    work.Write("project/point.h", "struct point {\n    int x;\n};\n");
    std::string const main = work.Write("project/main.c", "#include \"point.h\"\n"
                                                          "\n"
                                                          "int main(void)\n"
                                                          "{\n"
                                                          "    struct point p = {0};\n"
                                                          "    return p.x;\n"
                                                          "}\n");
    work.Write("project/compile_commands.json", "[{\"directory\": \"" + folder +
                                                    "\", \"file\": \"main.c\", \"arguments\": [\"cc\", \"-c\", \"main.c\"]}]\n");
    session.InstallProbe();
    auto editor = session.StartEditor({main});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_TRUE(session.WaitForProbe("'running' in " + std::string(kStatus), "True", 60.0))
        << session.Probe(kStatus) << "\n" << session.Diagnostics(*editor);

    session.Keys({"ctrl+Home"});
    session.Type("int broken = undefined_name;");
    session.Keys({"Return"});
    EXPECT_TRUE(session.WaitForProbe(DiagnosticWith("undefined_name"),
                                     "1:14: error: use of undeclared identifier 'undefined_name'", 60.0))
        << session.Diagnostics(*editor);

    // On "point" of "struct point p" (line 5 now), F12.
    ASSERT_EQ(session.Probe("editor.send_command('CurrentDoc', 'SetCursorPos', 'x=13 y=5')"), "None");
    session.Keys({"F12"});
    EXPECT_TRUE(session.WaitForProbe(kWhere, work.File("project/point.h") + " 0 7", 60.0))
        << session.Probe("repr(DocumentText())") << "\n" << session.Probe("editor.send_command('LanguageServers', 'GetDiagnostics')") << "\n" << session.Diagnostics(*editor);

    SaveAllAndQuit(session, *editor);
}

TEST(LanguageServersOnXvfb, PylspWarnsOfAnUnusedImportAndF12GoesToTheFunctionInAnotherModule)
{
    if (FindProgramOnPath("pylsp").empty())
        GTEST_SKIP() << "pylsp is not installed (scripts/install-deps.sh installs it)";
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir const &work = session.Work();
    work.Write("package/pyproject.toml", "[project]\nname = \"pkg\"\n");
    work.Write("package/pkg/__init__.py", "");
    std::string const helpers = work.Write("package/pkg/helpers.py", "def helper():\n    return 1\n");
    std::string const use = work.Write("package/pkg/use.py", "from pkg.helpers import helper\n\nprint(helper())\n");
    session.InstallProbe();
    auto editor = session.StartEditor({use});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_TRUE(session.WaitForProbe("'running' in " + std::string(kStatus), "True", 60.0))
        << session.Probe(kStatus) << "\n" << session.Diagnostics(*editor);

    session.Keys({"ctrl+Home"});
    session.Type("import os");
    session.Keys({"Return"});
    EXPECT_TRUE(session.WaitForProbe(DiagnosticWith("imported but unused"), "1:1: warning: 'os' imported but unused", 60.0))
        << session.Diagnostics(*editor);

    // On "helper" of "print(helper())" (line 3 now), F12.
    ASSERT_EQ(session.Probe("editor.send_command('CurrentDoc', 'SetCursorPos', 'x=8 y=3')"), "None");
    session.Keys({"F12"});
    EXPECT_TRUE(session.WaitForProbe(kWhere, helpers + " 0 4", 60.0)) << session.Diagnostics(*editor);

    SaveAllAndQuit(session, *editor);
}

TEST(LanguageServersOnXvfb, PylspFormatsListsReferencesAndRenamesInEveryFile)
{
    if (FindProgramOnPath("pylsp").empty())
        GTEST_SKIP() << "pylsp is not installed (scripts/install-deps.sh installs it)";
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir const &work = session.Work();
    work.Write("package/pyproject.toml", "[project]\nname = \"pkg\"\n");
    work.Write("package/pkg/__init__.py", "");
    std::string const helpers = work.Write("package/pkg/helpers.py", "def helper():\n    return 1\n");
    std::string const use = work.Write("package/pkg/use.py", "from pkg.helpers import helper\n\nprint(helper())\nx=[1,2]\n");
    session.InstallProbe();
    auto editor = session.StartEditor({use});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_TRUE(session.WaitForProbe("'running' in " + std::string(kStatus), "True", 60.0))
        << session.Probe(kStatus) << "\n" << session.Diagnostics(*editor);

    session.Keys({"ctrl+shift+i"});
    EXPECT_TRUE(session.WaitForProbe("DocumentText().split('\\n')[3]", "x = [1, 2]", 60.0)) << session.Diagnostics(*editor);

    // The references to helper: its definition, the import and the call, under their files.
    ASSERT_EQ(session.Probe("editor.send_command('CurrentDoc', 'SetCursorPos', 'x=8 y=2')"), "None");
    session.Keys({"shift+F12"});
    EXPECT_TRUE(session.WaitForProbe("editor.send_command('SearchResultsView', 'GetLineCount')", "7", 60.0))
        << session.Diagnostics(*editor);

    // helpers.py is not open: the editor asks before it rewrites it.
    ASSERT_EQ(session.Probe("editor.send_command('LanguageServers', 'Rename', 'assist')"), "None");
    ASSERT_TRUE(session.AnswerQuestionBox("Return", 60.0, "Rename")) << session.Diagnostics(*editor);
    EXPECT_EQ(ReadFileBytes(helpers), "def assist():\n    return 1\n");
    EXPECT_TRUE(session.WaitForProbe("DocumentText().split('\\n')[2]", "print(assist())", 60.0))
        << session.Diagnostics(*editor);
    SaveAllAndQuit(session, *editor);
    EXPECT_EQ(ReadFileBytes(use), "from pkg.helpers import assist\n\nprint(assist())\nx = [1, 2]\n");
}

// The pop-up's entries are drawn on this colour.
int PopUpPixels(XvfbSession &session, char const *name)
{
    Screenshot shot;
    if (!session.TakeScreenshot(name, shot))
        return -1;
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            count += shot.PixelAt(x, y) == 0x005050u;
    return count;
}

TEST(LanguageServersOnXvfb, ClangdOffersAStructsMembersAfterItsNameAndADot)
{
    if (FindProgramOnPath("clangd").empty())
        GTEST_SKIP() << "clangd is not installed (scripts/install-deps.sh installs it)";
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir const &work = session.Work();
    std::string const folder = work.File("project");
    std::string const main = work.Write("project/main.c", "struct point {\n    int across;\n    int down;\n};\n\n"
                                                          "int main(void)\n{\n    struct point p = {0};\n    return \n}\n");
    work.Write("project/compile_commands.json", "[{\"directory\": \"" + folder +
                                                    "\", \"file\": \"main.c\", \"arguments\": [\"cc\", \"-c\", \"main.c\"]}]\n");
    session.InstallProbe();
    auto editor = session.StartEditor({main});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_TRUE(session.WaitForProbe("'running' in " + std::string(kStatus), "True", 60.0))
        << session.Probe(kStatus) << "\n" << session.Diagnostics(*editor);
    ASSERT_EQ(session.Probe("editor.send_command('CurrentDoc', 'SetCursorPos', 'x=11 y=8')"), "None");
    int const before = PopUpPixels(session, "before");
    ASSERT_GE(before, 0);

    session.Type("p.");
    int shown = 0;
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return (shown = PopUpPixels(session, "pop-up")) > before + 200; }, 60.0))
        << "no pop-up: " << shown << " pixels of its colour, " << before << " before\n" << session.Diagnostics(*editor);
    session.Keys({"Tab"});
    session.Type(";");
    EXPECT_TRUE(session.WaitForProbe("DocumentText().split('\\n')[8]", "    return p.across;", 30.0))
        << session.Diagnostics(*editor);
    SaveAllAndQuit(session, *editor);
}

} // namespace
