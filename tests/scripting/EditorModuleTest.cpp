// The `editor` module: send_command, system and rename.
#include "tests/scripting/ScriptingTestSupport.h"

#include "foundation/HighResTime.h"
#include "scripting/EditorModule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Calls the `editor` module from Python and checks what the script gets back and what happens
// outside it. A test defines a Python function with RunPython, then calls it with
// SendScriptCommand, which passes at most one text and returns the result as text. Recording
// receivers take the commands that scripts send, answer them as set up beforehand, and also stand
// in for the console to catch printed output. The conversion of wait statuses is tested directly
// in C++.
TEST(EditorModule, FunctionsCarryTheirDocumentation)
{
    RunPython("def Docs():\n"
              "    return '|'.join(f.__doc__ for f in (editor.send_command, editor.system, editor.rename))\n");
    EXPECT_EQ(SendScriptCommand("Docs").ToText(),
              "Send a command to the editor.|Execute a system command line.|Rename a file.");
}

TEST(EditorModule, SendCommandWithoutArgumentSendsNone)
{
    RecordingReceiver recorder("Recorder");
    recorder.Answer("Ping", "pong");
    // The second call passes an empty string, which has to arrive as an empty argument and not as
    // none. Adding the results also shows that both are strings, since None would raise.
    RunPython("def PingTwice():\n"
              "    return editor.send_command('Recorder', 'Ping') + editor.send_command('Recorder', 'Ping', '')\n");

    EXPECT_EQ(SendScriptCommand("PingTwice").ToText(), "pongpong");

    ASSERT_EQ(recorder.ReceivedCommands().size(), 2u);
    EXPECT_EQ(recorder.ReceivedCommands()[0].command, "Ping");
    EXPECT_EQ(recorder.ReceivedCommands()[0].argument, std::nullopt);
    EXPECT_EQ(recorder.ReceivedCommands()[1].argument, std::optional<std::string>(""));
}

TEST(EditorModule, SendCommandAnswersNoneWithoutAValue)
{
    RecordingReceiver recorder("Recorder");
    recorder.Answer("Done", std::nullopt);
    // Three ways to get no value: a command the receiver doesn't know, one answered without a
    // value, and a receiver that isn't there. The repr makes None visible in the returned text.
    RunPython("def Results():\n"
              "    return repr([editor.send_command('Recorder', 'NoSuchCommand'),\n"
              "                 editor.send_command('Recorder', 'Done'),\n"
              "                 editor.send_command('NoSuchReceiver', 'Anything')])\n");
    EXPECT_EQ(SendScriptCommand("Results").ToText(), "[None, None, None]");
}

// Answers reach scripts as the text they always read: a number in decimal, a failure as
// "-1" (a failed "Open").
TEST(EditorModule, SendCommandReadsNumbersAndFailuresAsText)
{
    RecordingReceiver recorder("Recorder");
    recorder.Answer("Count", CommandValue::Integer(42));
    recorder.Answer("Open", CommandValue::Failed("Couldn't open 'gone.txt'"));
    // The quotes in the repr prove that the number arrives as a string. The failure's message
    // doesn't reach the script, only "-1" does.
    RunPython("def Answers():\n"
              "    return repr([editor.send_command('Recorder', 'Count'), editor.send_command('Recorder', 'Open', 'x')])\n");
    EXPECT_EQ(SendScriptCommand("Answers").ToText(), "['42', '-1']");
}

// Wrong arguments print their traceback and give None; the script carries on and the
// console is not brought to the front.
TEST(EditorModule, BadArgumentsArePrintedAndGiveNone)
{
    // The doubled backslash leaves "\0" for Python to read, so the command name really contains a
    // null character.
    struct Case {
        char const *call;
        char const *expectedOutput;
    } const cases[] = {
        {"editor.send_command('Recorder')", "TypeError"},
        {"editor.send_command('Recorder', 5)", "TypeError"},
        {"editor.send_command('Recorder', 'Ping', 'a', 'b')", "TypeError"},
        {"editor.send_command('Recorder', 'Ping\\0')", "ValueError: embedded null character"},
        {"editor.system()", "TypeError"},
        {"editor.system(None)", "TypeError"},
        {"editor.rename('only one')", "TypeError"},
    };
    RecordingReceiver recorder("Recorder");
    // Answered, so that a wrong call that got through all the same would return "pong" and be
    // recorded.
    recorder.Answer("Ping", "pong");
    for (Case const &c : cases) {
        SCOPED_TRACE(c.call);
        // A new console for each case, so that one case's traceback can't satisfy the next one's
        // search.
        RecordingReceiver console("PythonOutput");
        ConsoleFocusCounter focus;
        // " and on" is added after the failed call, so it appears only if the function went on
        // running.
        RunPython(std::string("def Bad():\n    return repr(") + c.call + ") + ' and on'\n");

        EXPECT_EQ(SendScriptCommand("Bad").ToText(), "None and on");

        EXPECT_NE(console.JoinedArguments().find(c.expectedOutput), std::string::npos) << console.JoinedArguments();
        EXPECT_EQ(focus.Count(), 0);
    }
    EXPECT_TRUE(recorder.ReceivedCommands().empty());
}

TEST(EditorModule, SendCommandOffTheMainThreadRaises)
{
    RecordingReceiver recorder("Recorder");
    recorder.Answer("Ping", "pong");
    // The thread catches the error itself, because an exception in a Python thread doesn't come
    // out of join(). The list is read after the join, and "sent" would mean that nothing was
    // raised.
    RunPython("import threading\n"
              "def FromThread():\n"
              "    caught = []\n"
              "    def run():\n"
              "        try:\n"
              "            editor.send_command('Recorder', 'Ping')\n"
              "        except RuntimeError:\n"
              "            caught.append('RuntimeError')\n"
              "    worker = threading.Thread(target=run)\n"
              "    worker.start()\n"
              "    worker.join()\n"
              "    return caught[0] if caught else 'sent'\n");
    EXPECT_EQ(SendScriptCommand("FromThread").ToText(), "RuntimeError");
    EXPECT_TRUE(recorder.ReceivedCommands().empty());
}

// The command's exit status, whatever the shell reports it as.
TEST(EditorModule, SystemAnswersTheExitStatus)
{
    // In the fourth case the shell kills itself with signal 9, reported as 128 + 9 = 137; 127 is
    // the shell's own status for a program it can't find.
    struct Case {
        char const *commandLine;
        int status;
    } const cases[] = {
        {"true", 0},
        {"exit 3", 3},
        {"exit 255", 255},
        {"kill -KILL $$", 128 + 9},
        {"/nonexistent/program 2>/dev/null", 127},
    };
    RunPython("def System(command_line):\n    return editor.system(command_line)\n");
    for (Case const &c : cases) {
        SCOPED_TRACE(c.commandLine);
        EXPECT_EQ(SendScriptCommand("System", c.commandLine).ToText(), std::to_string(c.status));
    }
}

TEST(EditorModule, SystemRunsTheCommandLine)
{
    TempDir dir;
    std::string const target = dir.File("made by system.txt");
    RunPython("def System(command_line):\n    return editor.system(command_line)\n");
    // The quotes are for the shell: the target's name has blanks in it.
    EXPECT_EQ(SendScriptCommand("System", ("printf 'made' > '" + target + "'").c_str()).ToText(), "0");
    EXPECT_EQ(ReadFileBytes(target), "made");
}

TEST(EditorModule, SystemOutputAndErrorsGoToTheConsole)
{
    // They went to the program's own standard output, which nobody sees.
    RecordingReceiver console("PythonOutput");
    console.Answer("InsertLine", std::nullopt);
    RunPython("def System(command_line):\n    return editor.system(command_line)\n");
    // Both streams arrive in the order they were written, no line end is added to the last text,
    // and the status is still that of "exit 2".
    EXPECT_EQ(SendScriptCommand("System", "echo hi; echo oops >&2; printf 'no line end'; exit 2").ToText(), "2");
    EXPECT_EQ(console.JoinedArguments(), "hi\noops\nno line end");

    // A program left running in the background does not hold the script up; the
    // command reads nothing from the editor's terminal.
    double const started = GetHighResTime();
    // The read meets the end of its input at once and fails with 1, which echo prints; echo's own
    // success makes the answer "0".
    EXPECT_EQ(SendScriptCommand("System", "sleep 60 > /dev/null 2>&1 & read line; echo \"read $?\"").ToText(), "0");
    // Waiting for the background sleep would take 60 seconds, so 30 tells the two cases apart with
    // room for a slow machine.
    EXPECT_LT(GetHighResTime() - started, 30.0);
    EXPECT_EQ(console.JoinedArguments(), "hi\noops\nno line endread 1\n");
}

TEST(EditorModule, WaitStatusesBecomeExitStatuses)
{
    // -1 is what system() itself returns when it can't start a child; it is no wait status and
    // passes through unchanged.
    EXPECT_EQ(ExitStatusFromSystem(-1), -1);
    EXPECT_EQ(ExitStatusFromSystem(W_EXITCODE(0, 0)), 0);
    EXPECT_EQ(ExitStatusFromSystem(W_EXITCODE(42, 0)), 42);
    // W_EXITCODE builds a raw wait status from an exit code and a signal, so this is a process
    // ended by signal 15, reported as 143.
    EXPECT_EQ(ExitStatusFromSystem(W_EXITCODE(0, 15)), 128 + 15);
}

// Renames through a small Python function that takes both names in one text, split at the line
// end, because a script command has a single argument. Names with a line end in them can't be
// tested this way. The answer is "1" for success and "0" for failure.
class RenameTest : public testing::Test {
protected:
    void SetUp() override
    {
        RunPython("def Rename(names):\n"
                  "    old_name, new_name = names.split('\\n')\n"
                  "    return editor.rename(old_name, new_name)\n");
    }
    std::string Rename(std::string const &oldName, std::string const &newName)
    {
        return SendScriptCommand("Rename", (oldName + "\n" + newName).c_str()).ToText();
    }

    TempDir m_dir;
};

TEST_F(RenameTest, ReplacesAnExistingTarget)
{
    std::string const source = m_dir.Write("new.txt", "new contents");
    std::string const target = m_dir.Write("old.txt", "old contents");

    EXPECT_EQ(Rename(source, target), "1");

    EXPECT_EQ(ReadFileBytes(target), "new contents");
    struct stat info;
    // The old name must be gone: a copy would also have put the new contents in place.
    EXPECT_NE(stat(source.c_str(), &info), 0);
}

TEST_F(RenameTest, AFailedRenameLeavesTheTargetInPlace)
{
    std::string const target = m_dir.Write("keep.txt", "precious");
    std::string const directory = m_dir.File("a directory");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    m_dir.Write("a directory/inside.txt", "x");

    // A source that does not exist, and a non-empty directory that cannot take a file's place.
    EXPECT_EQ(Rename(m_dir.File("missing.txt"), target), "0");
    EXPECT_EQ(ReadFileBytes(target), "precious");
    // The target of the first attempt is the source now, so the same file has to survive both
    // failures.
    EXPECT_EQ(Rename(target, directory), "0");
    EXPECT_EQ(ReadFileBytes(target), "precious");
    EXPECT_EQ(ReadFileBytes(m_dir.File("a directory/inside.txt")), "x");
}

TEST_F(RenameTest, NamesThatAreNotUtf8Work)
{
    // Neither name is valid UTF-8: 0xe9 would need further bytes behind it, and 0xff occurs
    // nowhere in UTF-8. They have to pass through Python and come back byte for byte.
    std::string const source = m_dir.Write("caf\xe9.txt", "latin-1 name");
    std::string const target = m_dir.File("\xff\xfe.txt");

    EXPECT_EQ(Rename(source, target), "1");

    EXPECT_EQ(ReadFileBytes(target), "latin-1 name");
}

} // namespace
