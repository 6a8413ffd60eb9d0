// The start-up script: run at start-up and again on "ReloadStartupScript".
#include "foundation/Service.h"
#include "tests/scripting/ScriptingTestSupport.h"
#include "tests/support/BuildPaths.h"

#include "commands/StatusMessages.h"
#include "foundation/ProgramPaths.h"
#include "scripting/PythonInterface.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Runs start-up scripts through the same command path the program uses and checks what they leave
// behind. Reload writes startup.py into the scripting data directory and sends
// "ReloadStartupScript"; the functions the script defined are then called as commands and their
// answers compared. Python's globals outlive a reload, so a definition stays until it is replaced
// or deleted. Failures show up in three places that the tests read: the recorded console output,
// the count of console focus requests and the status message.
class StartupScriptTest : public testing::Test {
protected:
    // The reload command answers Nothing whether the script succeeds or fails, so a test that
    // expects an error must look at the console or the status message afterwards.
    void Reload(std::string const &script)
    {
        ScriptingDataDirectory().Write("startup.py", script);
        EXPECT_TRUE(SendScriptCommand("ReloadStartupScript").IsNothing());
    }
    static std::string ScriptPath() { return DataPath("startup.py"); }

    // Records for the whole test and is not emptied between reloads, so text from an earlier case
    // is still there in a later one.
    RecordingReceiver m_console{"PythonOutput"};
    ConsoleFocusCounter m_focus;
};

TEST_F(StartupScriptTest, ReloadReplacesDefinitionsAndKeepsOnesNoLongerMade)
{
    Reload("def Kept():\n    return 'kept'\ndef Changed():\n    return 'first'\n");
    // Comparing the serial, not the text, also catches a second message with the same wording as
    // the first.
    unsigned const serial = GetStatusMessage().serial;
    Reload("def Changed():\n    return 'second'\n");

    EXPECT_EQ(SendScriptCommand("Kept").ToText(), "kept");
    EXPECT_EQ(SendScriptCommand("Changed").ToText(), "second");
    EXPECT_EQ(GetStatusMessage().serial, serial) << GetStatusMessage().text;
    EXPECT_EQ(m_focus.Count(), 0);
}

// Scripts written elsewhere: Windows line ends, a declared source encoding.
TEST_F(StartupScriptTest, ReadsScriptsAsPythonDoes)
{
    // The latin-1 byte e9 and the UTF-8 bytes c3 a9 are the same letter, and answers come back as
    // UTF-8, so both expect c3 a9. The last script declares no encoding and relies on Python's
    // default of UTF-8.
    struct Case {
        std::string script;
        std::string answer;
    } const cases[] = {
        {"def Written():\r\n    return 'crlf'\r\n", "crlf"},
        {"# -*- coding: latin-1 -*-\ndef Written():\n    return '\xe9'\n", "\xc3\xa9"},
        {"def Written():\n    return '\xc3\xa9'\n", "\xc3\xa9"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.script);
        Reload(c.script);
        EXPECT_EQ(SendScriptCommand("Written").ToText(), c.answer);
        EXPECT_TRUE(m_console.ReceivedCommands().empty()) << m_console.JoinedArguments();
    }
}

TEST_F(StartupScriptTest, FileNamesTheScriptOnlyWhileItRuns)
{
    // SeenFile copies __file__ while the script runs; FileStillSet looks in the globals only when
    // it is called, after the script has ended. Python's False arrives as the text "0".
    Reload("SeenFile = __file__\n"
           "def SeenFileName():\n    return SeenFile\n"
           "def FileStillSet():\n    return '__file__' in globals()\n");
    EXPECT_EQ(SendScriptCommand("SeenFileName").ToText(), ScriptPath());
    EXPECT_EQ(SendScriptCommand("FileStillSet").ToText(), "0");
}

// An error stops the script where it happened: what it defined before stays, the
// traceback shows in the console, which comes to the front, and the status bar says so.
TEST_F(StartupScriptTest, ErrorsAreReportedAndEarlierDefinitionsStay)
{
    // SystemExit must be handled like other errors, even with status 0: a script calling sys.exit
    // must not end the program.
    struct Case {
        char const *failingLine;
        char const *expectedOutput;
    } const cases[] = {
        {"raise RuntimeError('startup broke')", "RuntimeError: startup broke"},
        {"import sys; sys.exit(0)", "SystemExit: 0"},
        {"import no_such_module_here", "ModuleNotFoundError"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.failingLine);
        // The counter runs on through the loop, so each case checks for exactly one more focus
        // request than before it.
        int const focusBefore = m_focus.Count();
        Reload(std::string("def Before():\n    return 'before'\n") + c.failingLine +
               "\ndef After():\n    return 'after'\n");

        EXPECT_EQ(SendScriptCommand("Before").ToText(), "before");
        EXPECT_TRUE(SendScriptCommand("After").IsNothing());
        // The recorder still holds the earlier cases' tracebacks; the check works because each
        // case expects a text that no other case prints.
        EXPECT_NE(m_console.JoinedArguments().find(c.expectedOutput), std::string::npos)
            << m_console.JoinedArguments();
        EXPECT_EQ(m_focus.Count(), focusBefore + 1);
        EXPECT_EQ(GetStatusMessage().text, "Python startup script contained errors");
        EXPECT_TRUE(GetStatusMessage().isError);
        // Without this, the next case would find the old Before and pass even if its own script
        // had defined nothing.
        RunPython("del Before\n");
    }
}

TEST_F(StartupScriptTest, SyntaxErrorsDefineNothing)
{
    // Python compiles the whole source before it runs any of it, so the valid function ahead of
    // the broken line is not defined either.
    Reload("def Defined():\n    return 1\ndef broken(:\n");
    EXPECT_TRUE(SendScriptCommand("Defined").IsNothing());
    EXPECT_NE(m_console.JoinedArguments().find("SyntaxError"), std::string::npos) << m_console.JoinedArguments();
    EXPECT_EQ(GetStatusMessage().text, "Python startup script contained errors");
}

TEST_F(StartupScriptTest, NulBytesAreASyntaxErrorNotATruncatedScript)
{
    // The length is given because a plain C string would end at the NUL. The first function takes
    // 30 bytes, the NUL 1 and the second function 29, which makes 60. Cut at the NUL, the script
    // would be valid and would define BeforeNul.
    Reload(std::string("def BeforeNul():\n    return 1\n\0def AfterNul():\n    return 2\n", 60));
    EXPECT_TRUE(SendScriptCommand("BeforeNul").IsNothing());
    EXPECT_NE(m_console.JoinedArguments().find("null bytes"), std::string::npos) << m_console.JoinedArguments();
    EXPECT_EQ(GetStatusMessage().text, "Python startup script contained errors");
}

// Nothing to read - no file, a directory, a FIFO that would block - is an error on the
// status bar; what the last script defined stays.
TEST_F(StartupScriptTest, AScriptThatCannotBeReadOnReloadIsAnErrorOnTheStatusBar)
{
    ScriptingDataDirectory().Write("startup.py", "def StillHere():\n    return 'yes'\n");
    SendScriptCommand("ReloadStartupScript");
    std::string const path = ScriptPath();
    // Each make function returns 0 on success, as mkdir and mkfifo do; "missing" has nothing to
    // create and just returns 0.
    struct Case {
        char const *what;
        int (*make)(char const *path);
    } const cases[] = {
        {"missing", [](char const *) { return 0; }},
        {"directory", [](char const *p) { return mkdir(p, 0700); }},
        {"fifo", [](char const *p) { return mkfifo(p, 0600); }},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left, directory or FIFO, since mkdir and mkfifo fail
        // on a path that exists.
        std::filesystem::remove_all(path);
        ASSERT_EQ(c.make(path.c_str()), 0);

        // For the FIFO, coming back at all is part of the test: a plain open for reading would
        // wait for a writer.
        EXPECT_TRUE(SendScriptCommand("ReloadStartupScript").IsNothing());

        EXPECT_EQ(GetStatusMessage().text, "Couldn't open Python startup script '" + path + "'");
        EXPECT_TRUE(GetStatusMessage().isError);
        EXPECT_EQ(SendScriptCommand("StillHere").ToText(), "yes");
    }
    std::filesystem::remove_all(path);
}

TEST_F(StartupScriptTest, AMissingScriptAtStartUpIsFatal)
{
    ASSERT_NE(Service<PythonInterface>::Get(), nullptr);
    std::remove(ScriptPath().c_str());
    // The exit happens in a child process, so this process and its interpreter carry on. Passing
    // true makes the missing file fatal, where a reload only sets the status message.
    EXPECT_EXIT(Service<PythonInterface>::Get()->RunStartupScript(true), testing::ExitedWithCode(255),
                "Couldn't open Python startup script");
}

// The shipped start-up script runs cleanly and its functions work on the current document.
TEST_F(StartupScriptTest, TheDefaultScriptWorks)
{
    std::string const defaultScript = std::string(PLINKET_DATA_DIR) + "/startup.py";
    ASSERT_TRUE(RunPythonSource(ReadFileBytes(defaultScript), defaultScript));

    // Byte e9 must come through upper-casing unchanged. Sorting keeps a final line break where
    // there was one and adds none to "b\na". In the last case the lines are split and joined with
    // the document's own "\r\n"; splitting at "\n" alone would leave a stray "\r" on some lines.
    struct Case {
        char const *function;
        std::string selection;
        std::string replacement;
        std::string lineBreak = "\n";
    } const cases[] = {
        {"UpperCaseSelection", "Mixed Case \xe9", "MIXED CASE \xe9"},
        {"LowerCaseSelection", "Mixed Case", "mixed case"},
        {"SortSelectedLines", "pear\napple\nfig\n", "apple\nfig\npear\n"},
        {"SortSelectedLines", "b\na", "a\nb"},
        {"SortSelectedLines", "c\r\nb\r\na", "a\r\nb\r\nc", "\r\n"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.function);
        RecordingReceiver document("CurrentDoc");
        document.Answer("GetSelectionBlock", c.selection);
        document.Answer("GetLineBreak", c.lineBreak);
        document.Answer("Replace", std::nullopt);

        EXPECT_TRUE(SendScriptCommand(c.function).IsNothing());

        // Only the first and last commands are fixed: the selection is read before it is replaced,
        // and a function may ask for the line break in between.
        ASSERT_GE(document.ReceivedCommands().size(), 2u);
        EXPECT_EQ(document.ReceivedCommands().front().command, "GetSelectionBlock");
        EXPECT_EQ(document.ReceivedCommands().back().command, "Replace");
        EXPECT_EQ(document.ReceivedCommands().back().argument, c.replacement);
    }

    RecordingReceiver document("CurrentDoc");
    document.Answer("Insert", std::nullopt);
    EXPECT_TRUE(SendScriptCommand("InsertDate", "%Y").IsNothing());
    ASSERT_EQ(document.ReceivedCommands().size(), 1u);
    // "%Y" gives a four-digit year. A missing argument counts as length 0 and fails the check
    // instead of throwing.
    EXPECT_EQ(document.ReceivedCommands()[0].argument.value_or("").size(), 4u);
    EXPECT_TRUE(m_console.ReceivedCommands().empty()) << m_console.JoinedArguments();
}

} // namespace
