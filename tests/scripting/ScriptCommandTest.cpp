// Commands to "Script" call the __main__ function of that name.
#include "tests/scripting/ScriptingTestSupport.h"

#include "commands/StatusMessages.h"

#include <gtest/gtest.h>

namespace {

struct ResultCase {
    char const *returned;             // the Python expression the function returns
    std::optional<std::string> text;  // the answer's text; nullopt for "nothing"
};

// Integers become decimal text, booleans 1 or 0, and str and bytes their own contents, while None,
// lists and floats answer nothing. Each row redefines Returns in __main__, so the command must
// look the name up again instead of reusing an earlier function.
TEST(ScriptCommand, AnswersFollowTheTypeOfTheResult)
{
    // 2 ** 70 does not fit in 64 bits, so a conversion through a fixed-width integer would fail
    // that row. The empty string must still count as text, distinct from nothing.
    ResultCase const cases[] = {
        {"42", "42"},
        {"-7", "-7"},
        {"2 ** 70", "1180591620717411303424"},
        {"True", "1"},
        {"False", "0"},
        {"'abc'", "abc"},
        {"''", ""},
        {"b'\\xff'", "\xff"},
        {"None", std::nullopt},
        {"[1, 2]", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (ResultCase const &c : cases) {
        SCOPED_TRACE(c.returned);
        RunPython(std::string("def Returns():\n    return ") + c.returned + "\n");
        CommandValue const result = SendScriptCommand("Returns");
        if (c.text) {
            // A fatal check, because GetText is only meaningful once the answer is known to be
            // text; a failure also skips the remaining rows.
            ASSERT_TRUE(result.IsText());
            EXPECT_EQ(result.GetText(), *c.text);
        } else {
            EXPECT_TRUE(result.IsNothing());
        }
    }
}

TEST(ScriptCommand, PassesTheArgumentOnlyWhenThereIsOne)
{
    // A null argument calls the function with no parameters, whereas an empty string is still
    // passed as one, hence 0 and then 1.
    EXPECT_EQ(SendScriptCommand("CountArguments").ToText(), "0");
    EXPECT_EQ(SendScriptCommand("CountArguments", "").ToText(), "1");
    EXPECT_EQ(SendScriptCommand("CountArguments", "x").ToText(), "1");
    CommandValue const empty = SendScriptCommand("Echo", "");
    ASSERT_TRUE(empty.IsText());
    EXPECT_EQ(empty.GetText(), "");
}

TEST(ScriptCommand, WhatTheScriptDoesNotDefineAnswersNothingSilently)
{
    // This name exists in __main__ but is not callable, which covers a different case from a name
    // that is missing altogether.
    RunPython("NotAFunction = 5\n");
    RecordingReceiver console("PythonOutput");
    ConsoleFocusCounter focus;
    // Taken before the commands, so that the comparison at the end notices a status message posted
    // in between.
    unsigned const serial = GetStatusMessage().serial;

    EXPECT_TRUE(SendScriptCommand("NoSuchFunction").IsNothing());
    EXPECT_TRUE(SendScriptCommand("NotAFunction").IsNothing());
    // Function names are matched exactly.
    EXPECT_TRUE(SendScriptCommand("answer42").IsNothing());
    // The exact spelling works, which shows that the lower-case attempt failed on case alone.
    EXPECT_EQ(SendScriptCommand("Answer42").ToText(), "42");

    EXPECT_TRUE(console.ReceivedCommands().empty());
    EXPECT_EQ(focus.Count(), 0);
    EXPECT_EQ(GetStatusMessage().serial, serial);
}

TEST(ScriptCommand, ReloadInAnotherCaseIsAScriptFunction)
{
    RunPython("def reloadstartupscript():\n    return 'the function'\n");
    EXPECT_EQ(SendScriptCommand("reloadstartupscript").ToText(), "the function");
}

TEST(ScriptCommand, BytesThatAreNotUtf8RoundTrip)
{
    // Invalid sequences are mixed with one valid two-byte character, c3 a9. The space after it
    // also ends the hex escape; without it the "e" of "end" would be read as another hex digit.
    std::string const bytes = "caf\xe9 \xff\xfe\x80 \xc3\xa9 end";
    EXPECT_EQ(SendScriptCommand("Echo", bytes.c_str()).ToText(), bytes);

    // Through the editor and back: the receiver sees the same bytes, and its answer
    // comes back unchanged.
    RecordingReceiver recorder("Recorder");
    // Stray continuation bytes, then a four-byte lead followed by "(", so this direction is not
    // valid UTF-8 either.
    std::string const answer = "\x81\x9d\xa0 \xf0\x28";
    recorder.Answer("Echo", answer);
    RunPython("def ViaEditor(text):\n    return editor.send_command('Recorder', 'Echo', text)\n");
    EXPECT_EQ(SendScriptCommand("ViaEditor", bytes.c_str()).ToText(), answer);
    // Fatal, because the next line indexes the first entry.
    ASSERT_EQ(recorder.ReceivedCommands().size(), 1u);
    EXPECT_EQ(recorder.ReceivedCommands()[0].argument, bytes);
}

// An exception (SystemExit included) prints its traceback to the console and brings the
// console to the front; the editor carries on.
TEST(ScriptCommand, ExceptionsAreReportedAndTheEditorCarriesOn)
{
    // The last two bodies return normally but yield a str with an embedded NUL or a lone
    // surrogate, neither of which can become the answer's text. The doubled backslashes leave the
    // escapes for Python to interpret.
    struct Case {
        char const *body;
        char const *expectedOutput;
        bool raised; // raised inside the function (else the result could not be converted)
    } const cases[] = {
        {"raise ValueError('broken on purpose')", "ValueError: broken on purpose", true},
        {"import sys\n    sys.exit(3)", "SystemExit: 3", true},
        {"raise SystemExit", "SystemExit", true},
        {"return 'a\\0b'", "ValueError: embedded null character", false},
        {"return '\\ud800'", "UnicodeEncodeError", false},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.body);
        RecordingReceiver console("PythonOutput");
        // Makes InsertLine a command this console knows; without an entry the receiver would
        // answer None, as for an unknown command.
        console.Answer("InsertLine", std::nullopt);
        ConsoleFocusCounter focus;
        // Only the first line of the body is indented here, so a body with several lines must
        // carry its own four spaces, as the sys.exit row does.
        RunPython(std::string("def Fails():\n    ") + c.body + "\n");

        EXPECT_TRUE(SendScriptCommand("Fails").IsNothing());

        std::string const output = console.JoinedArguments();
        if (c.raised) {
            EXPECT_NE(output.find("Traceback"), std::string::npos) << output;
        }
        EXPECT_NE(output.find(c.expectedOutput), std::string::npos) << output;
        // One failure asks for focus exactly once, however many pieces its output arrives in.
        EXPECT_EQ(focus.Count(), 1);
        EXPECT_EQ(SendScriptCommand("Answer42").ToText(), "42");
    }
}

TEST(ScriptCommand, WithoutAConsoleTracebacksGoToStandardError)
{
    // No "PythonOutput" receiver is registered in this test, which is what sends the traceback to
    // descriptor 2. The focus counter is present only to show that no focus request is made.
    ConsoleFocusCounter focus;
    RunPython("def Fails():\n    raise KeyError('no console yet')\n");
    StandardErrorCapture capture;

    EXPECT_TRUE(SendScriptCommand("Fails").IsNothing());

    EXPECT_NE(capture.Text().find("KeyError: 'no console yet'"), std::string::npos) << capture.Text();
    EXPECT_EQ(focus.Count(), 0);
}

TEST(ScriptCommand, AFunctionMayRedefineItselfWhileItRuns)
{
    // Deleting the global and collecting garbage removes the reference held by __main__, so the
    // call in progress has to keep the function alive itself. The second command then finds no
    // such name and answers nothing.
    RunPython("def Changing():\n"
              "    global Changing\n"
              "    del Changing\n"
              "    import gc\n"
              "    gc.collect()\n"
              "    return 'still running'\n");
    EXPECT_EQ(SendScriptCommand("Changing").ToText(), "still running");
    EXPECT_TRUE(SendScriptCommand("Changing").IsNothing());
}

TEST(ScriptCommand, NestedCallsIntoTheScriptWork)
{
    // Echo is entered while Outer is still on the Python stack. Its answer must come back as a
    // str, or the concatenation would raise: 'outer(' + 'inner' + ')'.
    RunPython("def Outer():\n"
              "    return 'outer(' + editor.send_command('Script', 'Echo', 'inner') + ')'\n");
    EXPECT_EQ(SendScriptCommand("Outer").ToText(), "outer(inner)");
}

} // namespace
