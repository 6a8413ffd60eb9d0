// What Python prints goes to the console "PythonOutput", one "InsertLine" per write,
// and to standard error while there is no console.
#include "tests/scripting/ScriptingTestSupport.h"

#include "commands/PostedCommands.h"

#include <gtest/gtest.h>

namespace {

// Each test prints from Python and compares what arrives at a recording console, or on standard
// error when no console is registered. Lines turns the recorded commands into a list of their
// arguments in order of arrival, checks that each is an "InsertLine", and marks a missing argument
// with a text of its own so that it differs from an empty one.
std::vector<std::string> Lines(RecordingReceiver const &console)
{
    std::vector<std::string> lines;
    for (RecordingReceiver::Received const &received : console.ReceivedCommands()) {
        EXPECT_EQ(received.command, "InsertLine");
        lines.push_back(received.argument.value_or("<no argument>"));
    }
    return lines;
}

TEST(OutputRedirection, EachWriteIsOneInsertLine)
{
    struct Case {
        char const *source;
        std::vector<std::string> lines;
    } const cases[] = {
        {"print('hello')", {"hello", "\n"}},
        {"print('a', 'b', sep='-', end='!', flush=True)", {"a", "-", "b", "!"}},
        {"import sys\nsys.stdout.write('two\\nlines')", {"two\nlines"}},
        {"import sys\nsys.stderr.write('to stderr')", {"to stderr"}},
        {"print('\\udcff\\udcfe')", {"\xff\xfe", "\n"}},
        {"print('nul\\0inside', end='')", {"nul\\x00inside"}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.source);
        RecordingReceiver console("PythonOutput");
        RunPython(c.source);
        EXPECT_EQ(Lines(console), c.lines);
    }
}

TEST(OutputRedirection, WritesAnswerTheirLengthAndRefuseBytes)
{
    RecordingReceiver console("PythonOutput");
    // The AssertionError raised after the bytes are written is not a TypeError, so it gets past
    // the except clause and fails the test.
    RunPython("import sys\n"
              "assert sys.stdout.write('four') == 4\n"
              "try:\n"
              "    sys.stdout.write(b'bytes')\n"
              "    raise AssertionError('bytes were written')\n"
              "except TypeError:\n"
              "    pass\n"
              "sys.stdout.flush()\n"
              "assert not sys.stdout.isatty()\n");
    EXPECT_EQ(Lines(console), std::vector<std::string>{"four"});
}

TEST(OutputRedirection, ReadingInputNeverWaitsForTheTerminal)
{
    // With no input to read, input() has to raise EOFError at once; blocking here would freeze the
    // editor.
    RunPython("try:\n"
              "    input()\n"
              "    raise AssertionError('input() returned')\n"
              "except EOFError:\n"
              "    pass\n");
}

TEST(OutputRedirection, WithoutAConsoleOutputGoesToStandardError)
{
    StandardErrorCapture capture;
    RunPython("print('before the console exists')");
    EXPECT_EQ(capture.Text(), "before the console exists\n");
}

TEST(OutputRedirection, OutputOfOtherThreadsIsPostedToTheMainThread)
{
    RecordingReceiver console("PythonOutput");
    RunPython("print('main')\n"
              "import threading\n"
              "worker = threading.Thread(target=lambda: print('from a thread', end=''))\n"
              "worker.start()\n"
              "worker.join()\n");
    // The worker has already been joined, so its text was written but is still waiting in the
    // queue. Only the main thread's output has reached the console.
    EXPECT_EQ(Lines(console), (std::vector<std::string>{"main", "\n"}));

    // The posted text is delivered here, on the main thread, after what was printed directly.
    DispatchPostedCommands();

    EXPECT_EQ(Lines(console), (std::vector<std::string>{"main", "\n", "from a thread"}));
}

} // namespace
