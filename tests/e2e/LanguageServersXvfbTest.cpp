// The real language servers in the real window: clangd on a small C project with its
// compile_commands.json and pylsp on a small Python package. An error typed shows its
// diagnostic, F12 on a name lands on its definition in another file, Ctrl+K Ctrl+I shows
// what the server says of a name, completion, formatting, references and rename.
#include "tests/support/XvfbTest.h"

#include "foundation/RunProgram.h"

#include <gtest/gtest.h>

namespace {

constexpr char const kWhere[] =
    "'%s %s %s' % (editor.send_command('CurrentDoc', 'GetFilename'), editor.send_command('CurrentDoc', "
    "'GetCursorY'), editor.send_command('CurrentDoc', 'GetCursorX'))";
constexpr char const kStatus[] = "editor.send_command('LanguageServers', 'GetStatus')";
constexpr char const kHover[] = "editor.send_command('LanguageServers', 'GetHover')";

// The first diagnostic line that holds the text, lower case, or "none".
std::string DiagnosticWith(std::string const &text)
{
    return "next((d for d in (editor.send_command('LanguageServers', 'GetDiagnostics') or '').lower().split('\\n') "
           "if '" + text + "' in d), 'none')";
}

class LanguageServersOnXvfb : public XvfbTest {
protected:
    // A C project with its compile_commands.json naming main.c: the files by name, main.c
    // among them. The path of main.c.
    std::string WriteCProject(std::vector<std::pair<std::string, std::string>> const &files)
    {
        TempDir const &work = m_session.Work();
        for (auto const &[name, text] : files)
            work.Write("project/" + name, text);
        work.Write("project/compile_commands.json", "[{\"directory\": \"" + work.File("project") +
                                                        "\", \"file\": \"main.c\", \"arguments\": [\"cc\", \"-c\", \"main.c\"]}]\n");
        return work.File("project/main.c");
    }
    // A Python package "pkg" with its pyproject.toml and the two modules helpers.py and
    // use.py; their paths.
    std::pair<std::string, std::string> WritePythonPackage(std::string const &helpers, std::string const &use)
    {
        TempDir const &work = m_session.Work();
        work.Write("package/pyproject.toml", "[project]\nname = \"pkg\"\n");
        work.Write("package/pkg/__init__.py", "");
        return {work.Write("package/pkg/helpers.py", helpers), work.Write("package/pkg/use.py", use)};
    }
    // The editor on the file, its window focused, once the file's language server runs;
    // the test is skipped when the server's program is not installed.
    void StartWithServer(char const *program, std::string const &file)
    {
        if (FindProgramOnPath(program).empty())
            GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh installs it)";
        StartedEditor started = m_session.StartFocusedEditor({file});
        m_editor = std::move(started.process);
        ASSERT_NE(started.window, 0u) << m_session.Diagnostics(*m_editor);
        ASSERT_TRUE(m_session.WaitForProbe("'running' in " + std::string(kStatus), "True", 60.0))
            << m_session.Probe(kStatus) << "\n" << m_session.Diagnostics(*m_editor);
    }
    // The typed text is saved, so that ending asks nothing; the servers end with the editor.
    void SaveAllAndQuit()
    {
        EXPECT_EQ(m_session.Probe("editor.send_command('DocViewManager', 'SaveAll')"), "None");
        ProcessResult result;
        ASSERT_TRUE(m_session.Quit(*m_editor, result)) << m_session.Diagnostics(*m_editor);
        EXPECT_EQ(result.exitStatus, 0) << result.errors;
    }
    std::string Diagnostics() { return m_session.Diagnostics(*m_editor); }

    std::unique_ptr<ChildProcess> m_editor;
};

TEST_F(LanguageServersOnXvfb, ClangdShowsATypedErrorAndF12GoesToTheStructInItsHeader)
{
    std::string const main = WriteCProject({{"point.h", "struct point {\n    int x;\n};\n"},
                                            {"main.c", "#include \"point.h\"\n"
                                                       "\n"
                                                       "int main(void)\n"
                                                       "{\n"
                                                       "    struct point p = {0};\n"
                                                       "    return p.x;\n"
                                                       "}\n"}});
    ASSERT_NO_FATAL_FAILURE(StartWithServer("clangd", main));
    if (IsSkipped())
        return;

    m_session.Keys({"ctrl+Home"});
    m_session.Type("int broken = undefined_name;");
    m_session.Keys({"Return"});
    EXPECT_TRUE(m_session.WaitForProbe(DiagnosticWith("undefined_name"),
                                       "1:14: error: use of undeclared identifier 'undefined_name'", 60.0))
        << Diagnostics();

    // On "point" of "struct point p" (line 5 now), F12.
    ASSERT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'SetCursorPos', 'x=13 y=5')"), "None");
    m_session.Keys({"F12"});
    EXPECT_TRUE(m_session.WaitForProbe(kWhere, m_session.Work().File("project/point.h") + " 0 7", 60.0))
        << m_session.Probe("repr(DocumentText())") << "\n"
        << m_session.Probe("editor.send_command('LanguageServers', 'GetDiagnostics')") << "\n" << Diagnostics();

    SaveAllAndQuit();
}

// The document reaches clangd as ranged changes: after edits that put characters of two,
// three and four bytes (one and two UTF-16 units) before the error, split its line and
// join it again, clangd's column is still the error's.
TEST_F(LanguageServersOnXvfb, ClangdFollowsEditsWithCharactersOfSeveralBytesAndLineSplits)
{
    std::string const main = WriteCProject({{"main.c", "int main(void)\n{\n    return 0;\n}\n"}});
    ASSERT_NO_FATAL_FAILURE(StartWithServer("clangd", main));
    if (IsSkipped())
        return;

    m_session.Keys({"ctrl+Home"});
    m_session.Type("int broken = missing;");
    m_session.Keys({"Return"});
    std::string const diagnostic = DiagnosticWith("missing");
    EXPECT_TRUE(m_session.WaitForProbe(diagnostic, "1:14: error: use of undeclared identifier 'missing'", 60.0))
        << Diagnostics();
    struct Step {
        std::vector<std::string> keys; // from the start of the text
        char const *typed;
        char const *where;             // the diagnostic's line and column
    } const steps[] = {
        {{}, "/* \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 */ ", "1:30"},
        // Return leaves no space at the end of the line it splits.
        {{"End", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Return"}, "", "2:1"},
        {{"End", "Delete"}, "", "1:29"},
        {{"Right", "Right", "Right", "Delete", "Delete", "BackSpace"}, "", "1:23"},
    };
    for (Step const &step : steps) {
        std::vector<std::string> keys = {"ctrl+Home"};
        keys.insert(keys.end(), step.keys.begin(), step.keys.end());
        m_session.Keys(keys);
        m_session.Type(step.typed);
        std::string const expected = std::string(step.where) + ": error: use of undeclared identifier 'missing'";
        EXPECT_TRUE(m_session.WaitForProbe(diagnostic, expected, 60.0))
            << m_session.Probe("repr(DocumentText())") << "\n" << m_session.Probe(diagnostic) << "\n" << Diagnostics();
    }
    SaveAllAndQuit();
}

// F12 on the call lands on the function; there Ctrl+K Ctrl+I shows its docstring.
TEST_F(LanguageServersOnXvfb, PylspWarnsOfAnUnusedImportF12GoesToTheFunctionAndCtrlKCtrlIDescribesIt)
{
    auto const [helpers, use] = WritePythonPackage("def helper():\n    \"\"\"Gives one, always.\"\"\"\n    return 1\n",
                                                   "from pkg.helpers import helper\n\nprint(helper())\n");
    ASSERT_NO_FATAL_FAILURE(StartWithServer("pylsp", use));
    if (IsSkipped())
        return;

    m_session.Keys({"ctrl+Home"});
    m_session.Type("import os");
    m_session.Keys({"Return"});
    EXPECT_TRUE(m_session.WaitForProbe(DiagnosticWith("imported but unused"), "1:1: warning: 'os' imported but unused", 60.0))
        << Diagnostics();

    // On "helper" of "print(helper())" (line 3 now), F12.
    ASSERT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'SetCursorPos', 'x=8 y=3')"), "None");
    m_session.Keys({"F12"});
    EXPECT_TRUE(m_session.WaitForProbe(kWhere, helpers + " 0 4", 60.0)) << Diagnostics();

    EXPECT_EQ(m_session.Probe(kHover), "") << "nothing shown before the chord";
    m_session.Keys({"ctrl+k", "ctrl+i"});
    EXPECT_TRUE(m_session.WaitForProbe("'Gives one, always.' in " + std::string(kHover), "True", 60.0))
        << m_session.Probe(kHover) << "\n" << Diagnostics();
    // Moving the cursor takes it away.
    m_session.Keys({"Down"});
    EXPECT_TRUE(m_session.WaitForProbe(kHover, "", 30.0)) << m_session.Probe(kHover) << "\n" << Diagnostics();

    SaveAllAndQuit();
}

TEST_F(LanguageServersOnXvfb, PylspFormatsListsReferencesAndRenamesInEveryFile)
{
    auto const [helpers, use] =
        WritePythonPackage("def helper():\n    return 1\n",
                           "from pkg.helpers import helper\n\nprint(helper())\nx=[1,2]  # \xf0\x9f\x98\x80 ok\n");
    ASSERT_NO_FATAL_FAILURE(StartWithServer("pylsp", use));
    if (IsSkipped())
        return;

    // Typed after a character of two UTF-16 units, which pylsp counts as one: its copy of
    // the line must still be the document's for the layout to come out right.
    ASSERT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'SetCursorPos', 'x=0 y=3')"), "None");
    m_session.Keys({"End"});
    m_session.Type(" fine");
    m_session.Keys({"ctrl+shift+i"});
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText().split('\\n')[3]", "x = [1, 2]  # \xf0\x9f\x98\x80 ok fine", 60.0))
        << m_session.Probe("repr(DocumentText())") << "\n" << Diagnostics();

    // The references to helper: its definition, the import and the call, under their files.
    ASSERT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'SetCursorPos', 'x=8 y=2')"), "None");
    m_session.Keys({"shift+F12"});
    EXPECT_TRUE(m_session.WaitForProbe("editor.send_command('SearchResultsView', 'GetLineCount')", "7", 60.0))
        << Diagnostics();

    // helpers.py is not open: the editor asks before it rewrites it.
    ASSERT_EQ(m_session.Probe("editor.send_command('LanguageServers', 'Rename', 'assist')"), "None");
    ASSERT_TRUE(m_session.AnswerQuestionBox("Return", 60.0, "Rename")) << Diagnostics();
    // Rewritten once the box has gone.
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(helpers) == "def assist():\n    return 1\n"; }, 30.0))
        << ReadFileBytes(helpers) << "\n" << Diagnostics();
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText().split('\\n')[2]", "print(assist())", 60.0)) << Diagnostics();
    SaveAllAndQuit();
    EXPECT_EQ(ReadFileBytes(use), "from pkg.helpers import assist\n\nprint(assist())\nx = [1, 2]  # \xf0\x9f\x98\x80 ok fine\n");
}

// The pop-up's entries are drawn on this colour.
constexpr unsigned kPopUpColour = 0x005050;

int PopUpPixels(XvfbSession &session, char const *name)
{
    return session.CountPixelsOnScreen(name, kPopUpColour);
}

TEST_F(LanguageServersOnXvfb, ClangdOffersAStructsMembersAfterItsNameAndADot)
{
    std::string const main = WriteCProject({{"main.c", "struct point {\n    int across;\n    int down;\n};\n\n"
                                                       "int main(void)\n{\n    struct point p = {0};\n    return \n}\n"}});
    ASSERT_NO_FATAL_FAILURE(StartWithServer("clangd", main));
    if (IsSkipped())
        return;
    ASSERT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'SetCursorPos', 'x=11 y=8')"), "None");
    int const before = PopUpPixels(m_session, "before");
    ASSERT_GE(before, 0);

    m_session.Type("p.");
    int shown = 0;
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return (shown = PopUpPixels(m_session, "pop-up")) > before + 200; }, 60.0))
        << "no pop-up: " << shown << " pixels of its colour, " << before << " before\n" << Diagnostics();
    m_session.Keys({"Tab"});
    m_session.Type(";");
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText().split('\\n')[8]", "    return p.across;", 30.0)) << Diagnostics();
    SaveAllAndQuit();
}

} // namespace
