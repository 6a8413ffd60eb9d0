// The shipped start-up script's debugger engine for real: a small C program compiled
// here with -g, debugged through gdb's machine interface by the "Debugger" receiver and
// the real Python. Every wait has a time limit, so a missing or hung gdb fails the test.
#include "tests/scripting/ScriptingTestSupport.h"
#include "tests/support/BuildPaths.h"

#include "commands/CommandSender.h"
#include "document/LineMarks.h"
#include "foundation/HighResTime.h"
#include "foundation/MappedFile.h"
#include "scripting/Debugger.h"
#include "scripting/PythonInterface.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>

namespace {

char const kProgram[] = R"C(#include <stdio.h>
int twice(int v) { return 2 * v; }
int main(int argc, char **argv) {
    int a = 1;
    a = twice(a);
    a = a + 1;
    FILE *out = fopen(argv[1], "w");
    fprintf(out, "%d %s\n", a, argc > 2 ? argv[2] : "");
    fclose(out);
    return 0;
}
)C";
constexpr int kBreakpointLine = 4; // "a = twice(a);", 0-based
constexpr int kTwiceLine = 1;      // the body of twice()
// Seconds. WaitFor returns as soon as its condition holds, so only a failing test takes this long.
constexpr double kTimeLimit = 30.0;

// The C compiler, found on PATH as the shell would.
std::string Compiler()
{
    char const *path = std::getenv("PATH");
    std::string const directories = path ? path : "/usr/bin";
    // The last directory has no colon behind it, so the end is capped at the text's size. For
    // "/usr/local/bin:/usr/bin" the pieces are 0 to 14 and 15 to 23; start then becomes 24, past
    // the size of 23, and the loop ends.
    for (size_t start = 0, end = 0; start <= directories.size(); start = end + 1) {
        end = std::min(directories.find(':', start), directories.size());
        std::string const candidate = directories.substr(start, end - start) + "/gcc";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "gcc";
}

// Loads the shipped start-up script into __main__, and the engine beside it.
void LoadShippedStartupScript()
{
    std::string const path = std::string(PLINKET_DATA_DIR) + "/startup.py";
    MappedFile script;
    ASSERT_TRUE(script.Open(path));
    // Built with an explicit size, since the bytes of a mapped file don't end with a null
    // character.
    ASSERT_TRUE(RunPythonSource(std::string(script.View(), static_cast<size_t>(script.Size())), path));
    // Gives the tests' own Python snippets the name gdb_engine in __main__.
    RunPython("import gdb_engine\n");
}

// Waits for the condition, polling the debugger as the frame loop would (each poll a
// second later in its clock), for at most kTimeLimit seconds of real time.
bool WaitFor(Debugger &debugger, std::function<bool()> const &condition)
{
    double const deadline = GetHighResTime() + kTimeLimit;
    // Static, so that time goes on from one wait to the next and doesn't jump back for a debugger
    // that was polled before. As the debugger asks the script at most once a second, the full
    // second added each round makes every poll here count, though only some 20 milliseconds have
    // really passed.
    static double clock = 1000.0;
    while (GetHighResTime() < deadline) {
        clock += 1.0;
        debugger.Poll(clock);
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(GdbEngine, QuotesForMiAndParsesItsRecords)
{
    LoadShippedStartupScript();
    // The raw string hands the backslashes to Python as they stand. Quoting writes control
    // characters in octal, so \x01 becomes \001. A parsed record is a tuple of number, kind, name
    // or text, and results; the number is None when the line has none. In stream text, \303\251
    // are the two UTF-8 bytes of one character and must be joined before decoding. What isn't a
    // whole record, such as a string that is never closed, gives None.
    RunPython(R"PY(
q = gdb_engine.quote
assert q('plain') == '"plain"'
assert q('a "b" \\c') == '"a \\"b\\" \\\\c"', q('a "b" \\c')
assert q('tab\tline\n\x01') == '"tab\\tline\\n\\001"'
r = gdb_engine.parse_record('12^done,bkpt={number="1",file="x@y.c",line="5",thread-groups=["i1"]}')
assert r == (12, '^', 'done', {'bkpt': {'number': '1', 'file': 'x@y.c', 'line': '5', 'thread-groups': ['i1']}}), r
r = gdb_engine.parse_record('*stopped,reason="end-stepping-range",frame={fullname="/d i@r/p.c",line="6",args=[]}')
assert r[2] == 'stopped' and r[3]['frame']['fullname'] == '/d i@r/p.c', r
assert gdb_engine.parse_record('~"caf\\303\\251 \\"q\\"\\n"') == (None, '~', 'caf\u00e9 "q"\n', {})
error = gdb_engine.parse_record('^error,msg="No symbol table.  Use the \\"file\\" command."')
assert error[3]['msg'] == 'No symbol table.  Use the "file" command.', error
for other in ['(gdb)', '', 'program output', '^done,broken="', '5']:
    assert gdb_engine.parse_record(other) is None, other
)PY");
}

TEST(GdbEngine, TheConsoleGetsSentencesNotTheProtocol)
{
    LoadShippedStartupScript();
    // The sentence names the short "file", not the full path, and the exit code stays as gdb wrote
    // it. A frame without a file gives just the function, and no frame at all gives the last
    // sentence. The two calls of readable_lines differ in from_gdb: without it, "*bold*" is the
    // program's own line and is kept, while with it, results and notifications go, and so does
    // gdb's line about the inferior's exit.
    RunPython(R"PY(
say = gdb_engine.stop_message
frame = {'func': 'main', 'file': 'prog.c', 'fullname': '/d/prog.c', 'line': '5'}
for results, sentence in [
        ({'reason': 'breakpoint-hit', 'bkptno': '1', 'frame': frame}, 'Stopped at breakpoint 1 in main (prog.c:5).\n'),
        ({'reason': 'end-stepping-range', 'frame': frame}, 'Stopped in main (prog.c:5).\n'),
        ({'reason': 'signal-received', 'signal-name': 'SIGSEGV', 'signal-meaning': 'Segmentation fault',
          'frame': {'func': 'f', 'addr': '0x1'}}, 'Stopped by signal SIGSEGV (Segmentation fault) in f.\n'),
        ({'reason': 'exited-normally'}, 'The program exited normally.\n'),
        ({'reason': 'exited', 'exit-code': '03'}, 'The program exited with code 03.\n'),
        ({'reason': 'exited-signalled', 'signal-name': 'SIGKILL', 'signal-meaning': 'Killed'},
         'The program was ended by signal SIGKILL (Killed).\n'),
        ({}, 'Stopped where there is no source.\n')]:
    assert say(results) == sentence, (results, say(results))

# What gdb's child writes into the program's terminal before the program starts (the
# warning about the terminal, a file, is always there and dropped), and the program's own
# lines, even ones that look like records.
seen = gdb_engine.readable_lines('&"warning: GDB: Failed to set controlling terminal: Operation not permitted\\n"\n'
                                 '&"warning: Error disabling address space randomization\\n"\n'
                                 'result 3\n*bold*\n=== done ===\n')
assert seen == ('warning: Error disabling address space randomization\n'
                'result 3\n*bold*\n=== done ===\n'), repr(seen)
# gdb's own output: stream text kept; results, notifications, prompts and damaged records dropped.
seen = gdb_engine.readable_lines('~"Reading symbols\\n"\n5^done\n=thread-group-added,id="i1"\n(gdb) \n'
                                 '^error,msg="cut\n&"warning: no tty\\n"\n~"[Inferior 1 (process 9) exited normally]\\n"\n'
                                 'gdb: a plain line\n', from_gdb=True)
assert seen == 'Reading symbols\nwarning: no tty\ngdb: a plain line\n', repr(seen)
)PY");
}

TEST(GdbEngine, AMissingOrSilentGdbFailsInsteadOfHanging)
{
    LoadShippedStartupScript();
    TempDir dir;
    // It starts like a gdb but writes nothing and stays alive for 60 seconds. The exec puts sleep
    // in the shell's place, so there is one process to end, not two.
    std::string const silent = dir.Write("silent-gdb", "#!/bin/sh\nexec sleep 60\n");
    // Without the right to execute, this would be a second gdb that can't be started and not a
    // silent one.
    chmod(silent.c_str(), 0755);
    RecordingReceiver console("PythonOutput");
    console.Answer("InsertLine", std::nullopt);
    // The shorter limits keep the test quick and are put back at the end, as they belong to the
    // module and not to one engine. Every call of a session is made in turn, and each has to
    // return without a working gdb. The bound of 10 seconds lies well under the 60 that the silent
    // one sleeps.
    RunPython("import time\n"
              "gdb_engine.COMMAND_TIMEOUT, gdb_engine.EXIT_TIMEOUT = 0.5, 0.5\n"
              "for gdb in ['" + dir.File("no-such-gdb") + "', '" + silent + "']:\n"
              "    engine = gdb_engine.Engine(lambda *a: None, lambda: '" + dir.File("program.txt") + "', gdb)\n"
              "    started = time.monotonic()\n"
              "    engine.attach()\n"
              "    engine.program_given('/bin/true')\n"
              "    engine.set_breakpoint('/src/x.c:3')\n"
              "    engine.run()\n"
              "    engine.step()\n"
              "    assert engine.is_running() == 0 and engine.get_pc() is None\n"
              "    engine.detach()\n"
              "    assert time.monotonic() - started < 10, time.monotonic() - started\n"
              "gdb_engine.COMMAND_TIMEOUT, gdb_engine.EXIT_TIMEOUT = 10.0, 3.0\n");
    // The console has the output of both rounds: the first message comes from the missing gdb, the
    // second from the silent one.
    std::string const printed = console.JoinedArguments();
    EXPECT_NE(printed.find("Couldn't start gdb"), std::string::npos) << printed;
    EXPECT_NE(printed.find("gdb did not answer"), std::string::npos) << printed;
}

TEST(GdbEngine, AnUnansweredQuestionIsAskedAgainAndAnEmptyAnswerStartsNothing)
{
    LoadShippedStartupScript();
    TempDir dir;
    // The engine's first argument is the function that asks the user; here it only notes the
    // question and its initial text. It is never answered before the second attach, so the
    // question has to come again. An answer of blanks names no program: no session begins and
    // nothing is remembered for the next time.
    RunPython("asked = []\n"
              "engine = gdb_engine.Engine(lambda *a: asked.append(a[:2]), lambda: '" + dir.File("program.txt") + "',\n"
              "                           '" + dir.File("no-such-gdb") + "')\n"
              "engine.attach()\n"
              "engine.attach()\n"
              "assert asked == [('Program to debug and its arguments:', '')] * 2, asked\n"
              "engine.program_given('   ')\n"
              "assert engine.session is None and engine.remembered_program() is None\n");
}

class GdbEngineRun : public testing::Test {
protected:
    void SetUp() override
    {
        LoadShippedStartupScript();
        // The blank tests the quoting on the way to gdb, and the "@" tests the splitting of
        // "file@line" answers.
        m_source = m_dir.Write("dir with space@x/prog.c", kProgram);
        m_executable = m_dir.File("dir with space@x/prog");
        // Without optimisation the code follows the source line by line, which the stepping tests
        // depend on.
        ProcessResult const built = RunProcess({Compiler(), "-g", "-O0", "-o", m_executable, m_source});
        ASSERT_EQ(built.exitStatus, 0) << built.errors;
        // The script keeps the last program in a file in this folder, so each test starts with an
        // empty one and leaves the user's own alone.
        RunPython("editor.home_directory = " + PythonLiteral(m_home.Path()) + "\n");
        // The question gets no answer of its own; the program is named later, through
        // "TakeInputResponse".
        m_commandLine.Answer("TakeInput", std::nullopt);
        m_manager.Answer("Open", "0");
        m_document.Answer("GotoLine", std::nullopt);
        m_console.Answer("InsertLine", std::nullopt);
    }

    void TearDown() override
    {
        // Ends the session even when a test stopped halfway, so that no gdb is left behind with
        // the temporary folders about to go.
        SendCommandAndFree("test", "Debugger", "Detach", nullptr);
        RunPython("editor.home_directory = ''\n");
    }

    // Only quotes and backslashes are escaped, which is enough for a path on one line: it's
    // becomes 'it\'s'.
    static std::string PythonLiteral(std::string const &text)
    {
        std::string literal = "'";
        for (char c : text)
            literal += (c == '\'' || c == '\\') ? std::string("\\") + c : std::string(1, c);
        return literal + "'";
    }

    // Asks the script directly, past the Debugger, whose own state may lag behind until its next
    // poll.
    std::string Script(char const *command) { return SendScriptCommand(command).ToText(); }
    void Send(char const *command) { SendCommandAndFree("test", "Debugger", command, nullptr); }

    TempDir m_dir;
    TempDir m_home;
    std::string m_source;
    std::string m_executable;
    LineMarks m_breakpoints{m_dir.File("breakpoints.txt")};
    Debugger m_debugger{m_breakpoints};
    RecordingReceiver m_commandLine{"CommandLine"};
    RecordingReceiver m_manager{"DocViewManager"};
    RecordingReceiver m_document{"CurrentDoc"};
    RecordingReceiver m_console{"PythonOutput"};
};

TEST_F(GdbEngineRun, StopsAtABreakpointStepsAndRunsToTheEnd)
{
    m_breakpoints.Toggle(m_source, kBreakpointLine);
    Send("Run");
    ASSERT_EQ(m_commandLine.ReceivedCommands().size(), 1u) << "the program is asked for the first time";
    EXPECT_EQ(m_commandLine.ReceivedCommands()[0].argument,
              "prompt='Program to debug and its arguments:' initialText=''");

    std::string const output = m_dir.File("dir with space@x/out.txt");
    // Written as on a shell's command line, with quotes around each part, because both the paths
    // and the last argument contain blanks.
    std::string const answer = "'" + m_executable + "' '" + output + "' 'two words'";
    SendScriptCommand("TakeInputResponse", answer.c_str());
    // The answer is saved just as it was typed, with a line end, for the next run to use without
    // asking.
    EXPECT_EQ(ReadFileBytes(m_home.File("debug_program.txt")), answer + "\n");

    // Both halves are needed: before gdb has started the program nothing is running either, but
    // then there is no program counter.
    ASSERT_TRUE(WaitFor(m_debugger, [&] { return !m_debugger.IsRunning() && m_debugger.HasPc(); }))
        << "the program never stopped; console: " << m_console.JoinedArguments();
    EXPECT_EQ(m_debugger.GetPcFile(), m_source);
    EXPECT_EQ(m_debugger.GetPcLine(), kBreakpointLine);
    EXPECT_EQ(Script("GetPc"), m_source + "@" + std::to_string(kBreakpointLine));
    EXPECT_EQ(Script("IsRunning"), "0");

    SendCommandAndFree("test", "Debugger", "Step", "over");
    // No wait is needed here: the step has finished and its place is known when the command
    // returns. Stepping into the call would have given kTwiceLine.
    EXPECT_EQ(m_debugger.GetPcLine(), kBreakpointLine + 1) << "over the call; " << m_console.JoinedArguments();
    ASSERT_FALSE(m_document.ReceivedCommands().empty());
    EXPECT_EQ(m_manager.ReceivedCommands().back().argument, m_source);
    // The new line is 5 when counted from 0, and the document is sent to it counted from 1, so 6.
    EXPECT_EQ(m_document.ReceivedCommands().back().argument, std::to_string(kBreakpointLine + 2));

    Send("Go");
    // The debugger's own state follows at its next poll, after the script's.
    ASSERT_TRUE(WaitFor(m_debugger, [&] {
        // The script must say that nothing runs and have no place to name, which sets an end apart
        // from a stop; only then is the debugger's own state worth comparing.
        return Script("IsRunning") == "0" && Script("GetPc").empty() && !m_debugger.IsRunning();
    })) << "the program never ended; console: " << m_console.JoinedArguments();
    // a goes from 1 to 2 in twice() and to 3 after the addition. With three arguments in argc, the
    // last one is printed behind it.
    EXPECT_EQ(ReadFileBytes(output), "3 two words\n") << "the arguments reached the program whole";

    Send("Detach");
    EXPECT_FALSE(m_debugger.IsAttached());
    // The console told the story in sentences, and no protocol line reached it.
    std::string const console = m_console.JoinedArguments();
    EXPECT_NE(console.find("Stopped at breakpoint 1 in main (prog.c:5)."), std::string::npos) << console;
    EXPECT_NE(console.find("The program exited normally."), std::string::npos) << console;
    // Goes through the console line by line; text without a final line end is taken up to its
    // size.
    for (size_t start = 0; start < console.size();) {
        size_t const end = std::min(console.find('\n', start), console.size());
        std::string const line = console.substr(start, end - start);
        size_t const body = line.find_first_not_of("0123456789");
        // A record is an optional number, one of the kind characters and then a quote or a letter:
        // in "12^done" the digits are skipped, and "^" followed by "d" gives it away. Asking for
        // the character behind the sign keeps ordinary lines such as "=== done ===" out. The cast
        // is there because isalpha is undefined for negative values.
        bool const record = body != std::string::npos && std::string("~@&^*+=").find(line[body]) != std::string::npos &&
                            body + 1 < line.size() && (line[body + 1] == '"' || std::isalpha(static_cast<unsigned char>(line[body + 1])));
        EXPECT_FALSE(record) << "a protocol line in the console: " << line;
        start = end + 1;
    }
}

// What the shell that gdb starts the program with would expand reaches the program as
// typed: a variable, a command in backquotes, wildcards (which match files in the working
// folder), both kinds of quote and a backslash.
TEST_F(GdbEngineRun, TheProgramsArgumentsReachItAsTyped)
{
    std::string const output = m_dir.File("dir with space@x/out.txt");
    std::string const literal = "$HOME `id` $(id) * ?.c a\"b's \\ ~ !x && ;";
    // As typed on the command line: single quotes keep the rest together, "'" in double.
    std::string const typed = "'" + m_executable + "' '" + output + "' '$HOME `id` $(id) * ?.c a\"b'\"'\"'s \\ ~ !x && ;'";
    Send("Run");
    SendScriptCommand("TakeInputResponse", typed.c_str());
    // Not running and no stop is also the state before gdb has started the program: wait
    // for the program's end itself.
    ASSERT_TRUE(WaitFor(m_debugger, [&] {
        // The console's sentence appears only after the program has really ended, and by then the
        // output file is complete.
        return m_console.JoinedArguments().find("The program exited normally.") != std::string::npos &&
               !m_debugger.IsRunning();
    })) << "the program never ended; console: " << m_console.JoinedArguments();
    // The 3 is the program's sum again. It prints argv[2] alone, so an argument split at a blank
    // would show only its first piece.
    EXPECT_EQ(ReadFileBytes(output), "3 " + literal + "\n");
}

TEST_F(GdbEngineRun, StepGoesIntoACallAndRunCarriesOnToTheEnd)
{
    m_breakpoints.Toggle(m_source, kBreakpointLine);
    Send("Run");
    std::string const output = m_dir.File("out.txt");
    SendScriptCommand("TakeInputResponse", ("'" + m_executable + "' '" + output + "'").c_str());
    ASSERT_TRUE(WaitFor(m_debugger, [&] { return !m_debugger.IsRunning() && m_debugger.HasPc(); }))
        << "the program never stopped; console: " << m_console.JoinedArguments();

    Send("Step");
    EXPECT_EQ(m_debugger.GetPcLine(), kTwiceLine) << "into twice(); " << m_console.JoinedArguments();

    // Has to continue and not start anew: a second start would stop at the breakpoint again, and
    // the wait for the end would run out.
    Send("Run"); // the run key again, while stopped
    ASSERT_TRUE(WaitFor(m_debugger, [&] {
        return Script("IsRunning") == "0" && Script("GetPc").empty() && !m_debugger.IsRunning();
    })) << "the program never carried on to its end; console: " << m_console.JoinedArguments();
    // Without a third argument the program prints an empty string there, which leaves the blank
    // before the line end.
    EXPECT_EQ(ReadFileBytes(output), "3 \n");
}

TEST_F(GdbEngineRun, TheRememberedProgramIsNotAskedForAgainAndPauseStopsIt)
{
    // A program that runs until it is paused.
    std::string const started = m_dir.File("started");
    // Creates the file named by its first argument before it starts to loop, which tells the test
    // that main() is running. The volatile counter makes the loop do real work that can't be
    // removed.
    std::string const looping = m_dir.Write("loop.c", "#include <stdio.h>\n"
                                                      "int main(int argc, char **argv) {\n"
                                                      "    fclose(fopen(argv[1], \"w\"));\n"
                                                      "    volatile int n = 0;\n"
                                                      "    for (;;)\n"
                                                      "        n++;\n"
                                                      "}\n");
    std::string const executable = m_dir.File("loop");
    ASSERT_EQ(RunProcess({Compiler(), "-g", "-O0", "-o", executable, looping}).exitStatus, 0);
    // The same form in which an answer is saved after being typed, so Run finds a program and has
    // nothing to ask.
    m_home.Write("debug_program.txt", "'" + executable + "' '" + started + "'\n");

    Send("Run");
    EXPECT_TRUE(m_commandLine.ReceivedCommands().empty());
    // The script's word alone could come before main() is reached; the file shows that the program
    // itself has got there.
    ASSERT_TRUE(WaitFor(m_debugger, [&] { return Script("IsRunning") == "1" && access(started.c_str(), F_OK) == 0; }));
    Send("Pause");
    EXPECT_FALSE(m_debugger.IsRunning());
    EXPECT_EQ(m_debugger.GetPcFile(), looping) << m_console.JoinedArguments();
    EXPECT_GE(m_debugger.GetPcLine(), 3) << "in the loop";
    EXPECT_LE(m_debugger.GetPcLine(), 5);
}

} // namespace
