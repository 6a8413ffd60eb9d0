// The "Debugger" receiver against a stand-in "Script" that records what it is asked and
// answers from a table, and stand-ins for the document manager and the current document.
#include "tests/scripting/ScriptingTestSupport.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "document/LineMarks.h"
#include "foundation/Service.h"
#include "scripting/Debugger.h"
#include "scripting/PythonInterface.h"

#include <gtest/gtest.h>

namespace {

// Takes the real "Script" receiver out of the registry while it lives.
class ScriptStandIn : public RecordingReceiver {
public:
    // m_real has its value before this body runs, as member initializers come first.
    ScriptStandIn() : RecordingReceiver("Script") { UnregisterCommandReceiver(m_real); }
    // Puts the real receiver back, so that tests running later in the same program find it again.
    ~ScriptStandIn() override { RegisterCommandReceiver(m_real); }

    // The commands received, "Name(argument)" or "Name", joined by blanks.
    std::string Asked() const
    {
        // A missing argument gives the bare name and an empty one gives "Name()", so the tests can
        // tell them apart.
        std::string text;
        for (Received const &r : ReceivedCommands())
            text += (text.empty() ? "" : " ") + r.command + (r.argument ? "(" + *r.argument + ")" : "");
        return text;
    }

private:
    PythonInterface *m_real = Service<PythonInterface>::Get();
};

class DebuggerTest : public testing::Test {
protected:
    DebuggerTest()
    {
        m_manager.Answer("Open", CommandValue::Integer(0));
        m_document.Answer("GotoLine", std::nullopt);
        // "GetPc" is left out on purpose: until a test gives it an answer, the debugger knows no
        // program counter.
        for (char const *command : {"Attach", "Detach", "Run", "Go", "Step", "Pause", "SetBreakpoint"})
            m_script.Answer(command, std::nullopt);
        m_script.Answer("IsRunning", "0");
    }

    void Send(char const *command) { SendCommandAndFree("test", "Debugger", command, nullptr); }
    // Where the cursor was sent: "file:1-based line" for each shown program counter.
    std::string Shown() const
    {
        // Pairs the n-th "GotoLine" with the n-th "Open", which holds as long as each opened file
        // was followed by its line. A failed "Open" has no such partner, so the test of that case
        // looks at the receivers directly.
        std::string text;
        for (size_t i = 0; i < m_document.ReceivedCommands().size(); ++i)
            text += (text.empty() ? "" : " ") + m_manager.ReceivedCommands()[i].argument.value_or("") + ":" +
                    m_document.ReceivedCommands()[i].argument.value_or("");
        return text;
    }

    // Members are built in this order and destroyed in reverse: the directory has to exist before
    // the breakpoints' file is named, and the breakpoints have to outlive the debugger that refers
    // to them.
    TempDir m_dir;
    LineMarks m_breakpoints{m_dir.File("breakpoints.txt")};
    ScriptStandIn m_script;
    RecordingReceiver m_manager{"DocViewManager"};
    RecordingReceiver m_document{"CurrentDoc"};
    Debugger m_debugger{m_breakpoints};
};

TEST_F(DebuggerTest, RunAttachesSendsEveryBreakpointAndRunsOnlyOnce)
{
    // Toggled as 12 and then 4, but sent as 4 and then 12. The lines go to the script 0-based,
    // unlike those sent to the document.
    m_breakpoints.Toggle("/src/main.c", 12);
    m_breakpoints.Toggle("/src/main.c", 4);
    m_breakpoints.Toggle("/src/dir with space/x@y.c", 0);
    Send("Run");
    EXPECT_EQ(m_script.Asked(), "Attach IsRunning GetPc SetBreakpoint(/src/main.c:4) SetBreakpoint(/src/main.c:12) "
                                "SetBreakpoint(/src/dir with space/x@y.c:0) Run");
    EXPECT_TRUE(m_debugger.IsAttached());
    // The script said "0" when it was asked during the attach; Run itself sets the running state
    // without asking again.
    EXPECT_TRUE(m_debugger.IsRunning());
    EXPECT_EQ(Shown(), "") << "no program counter is known yet, so none is shown";

    Send("Run");
    // Attach, IsRunning, GetPc, three breakpoints and Run make the seven; the second Run must add
    // none.
    EXPECT_EQ(m_script.ReceivedCommands().size(), 7u) << "running while it runs sends nothing";
    EXPECT_TRUE(m_debugger.IsRunning());
}

TEST_F(DebuggerTest, RunWhileStoppedCarriesOn)
{
    // A known program counter while nothing runs means a stopped program, and that turns Run into
    // "Go".
    m_script.Answer("GetPc", "/src/main.c@4");
    Send("Attach");
    ASSERT_FALSE(m_debugger.IsRunning());
    Send("Run");
    EXPECT_EQ(m_script.Asked(), "Attach IsRunning GetPc Go") << "no second attach, no new run";
    EXPECT_TRUE(m_debugger.IsRunning());
}

TEST_F(DebuggerTest, AttachSendsNoBreakpointsAndShowsWhereTheProgramStands)
{
    m_breakpoints.Toggle("/src/main.c", 4);
    m_script.Answer("GetPc", "/src/at@home/main.c@41");
    Send("Attach");
    EXPECT_EQ(m_script.Asked(), "Attach IsRunning GetPc");
    EXPECT_EQ(m_debugger.GetPcFile(), "/src/at@home/main.c");
    EXPECT_EQ(m_debugger.GetPcLine(), 41);
    EXPECT_EQ(Shown(), "/src/at@home/main.c:42");

    // The script would still claim to be running, but Detach clears the state without asking, as
    // the last command received shows.
    m_script.Answer("IsRunning", "1");
    Send("Detach");
    EXPECT_FALSE(m_debugger.IsAttached());
    EXPECT_FALSE(m_debugger.HasPc());
    EXPECT_EQ(m_script.ReceivedCommands().back().command, "Detach");
}

TEST_F(DebuggerTest, StepAndPauseShowTheNewProgramCounter)
{
    m_script.Answer("GetPc", "/src/main.c@4");
    Send("Attach");
    m_script.Answer("GetPc", "/src/main.c@5");
    Send("Step");
    EXPECT_EQ(m_script.Asked(), "Attach IsRunning GetPc Step GetPc");
    EXPECT_EQ(m_document.ReceivedCommands().back().argument, "6");
    SendCommandAndFree("test", "Debugger", "Step", "over");
    EXPECT_EQ(m_script.Asked(), "Attach IsRunning GetPc Step GetPc Step(over) GetPc") << "the kind of step reaches the script";

    Send("Go");
    // Changed after "Go", which doesn't ask for the counter; the next question comes from Pause.
    m_script.Answer("GetPc", "/src/other.c@99");
    Send("Pause");
    EXPECT_EQ(m_script.Asked(), "Attach IsRunning GetPc Step GetPc Step(over) GetPc Go Pause IsRunning GetPc");
    // Each answer to GetPc moves the cursor, even when the line is the same as before, hence the
    // repeated 6.
    EXPECT_EQ(Shown(), "/src/main.c:5 /src/main.c:6 /src/main.c:6 /src/other.c:100") << "Pause asks for the counter first";
}

TEST_F(DebuggerTest, AnswersWithoutALineLeaveTheProgramCounterInPlace)
{
    m_script.Answer("GetPc", "/src/main.c@7");
    Send("Attach");
    // In turn: no separator, no line, no file, a line that isn't a number, a negative line, and a
    // last "@" followed by a letter. Each leaves the counter from the attach untouched.
    for (char const *answer : {"no at sign", "/src/main.c@", "@12", "/src/main.c@x", "/src/main.c@-3", "/a@1@b"}) {
        SCOPED_TRACE(answer);
        m_script.Answer("GetPc", answer);
        Send("Step");
        EXPECT_EQ(m_debugger.GetPcFile(), "/src/main.c");
        EXPECT_EQ(m_debugger.GetPcLine(), 7);
    }
    m_script.Answer("GetPc", std::nullopt); // a script that does not define GetPc
    Send("Step");
    EXPECT_EQ(m_debugger.GetPcLine(), 7);
}

TEST_F(DebuggerTest, AFileThatCannotBeOpenedIsAnErrorAndTheStateStays)
{
    m_manager.Answer("Open", CommandValue::Failed("Couldn't open it"));
    m_script.Answer("GetPc", "/gone/main.c@3");
    Send("Attach");
    EXPECT_EQ(GetStatusMessage().text, "Couldn't open file containing PC ('/gone/main.c')");
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_TRUE(m_document.ReceivedCommands().empty());
    // The counter is kept although its file couldn't be shown; only the move of the cursor is left
    // out.
    EXPECT_EQ(m_debugger.GetPcLine(), 3);
}

TEST_F(DebuggerTest, ThePollAsksOnceASecondWhileAttachedAndNeverMovesTheCursor)
{
    m_debugger.Poll(100.0);
    EXPECT_TRUE(m_script.ReceivedCommands().empty()) << "not attached";

    Send("Run");
    size_t const asked = m_script.ReceivedCommands().size();
    m_script.Answer("IsRunning", "1");
    // The same time as the poll before attaching: that one asked nothing, so it must not have
    // started the one-second wait either.
    m_debugger.Poll(100.0);
    EXPECT_EQ(m_script.ReceivedCommands().size(), asked + 2);
    // Half a second later is too soon; at 101.0 a full second has passed and the script is asked
    // again.
    m_debugger.Poll(100.5);
    EXPECT_EQ(m_script.ReceivedCommands().size(), asked + 2);
    EXPECT_TRUE(m_debugger.IsRunning());

    m_script.Answer("IsRunning", "0 (stopped)");
    m_script.Answer("GetPc", "/src/main.c@9");
    m_debugger.Poll(101.0);
    EXPECT_FALSE(m_debugger.IsRunning());
    EXPECT_EQ(m_debugger.GetPcLine(), 9);
    EXPECT_TRUE(m_document.ReceivedCommands().empty());
}

TEST_F(DebuggerTest, OnlyATextStartingWithOneMeansRunning)
{
    // Only the first character counts, so "1 yes" means running and " 1", with its leading blank,
    // does not.
    struct Case {
        std::optional<std::string> answer;
        bool running;
    } const cases[] = {{"1", true}, {"1 yes", true}, {"0", false}, {"", false}, {" 1", false}, {std::nullopt, false}};
    for (Case const &c : cases) {
        SCOPED_TRACE(c.answer.value_or("(nothing)"));
        m_script.Answer("IsRunning", c.answer);
        // Detaching first makes each Attach ask afresh; on the first pass there is nothing
        // attached yet, and that has to work too.
        Send("Detach");
        Send("Attach");
        EXPECT_EQ(m_debugger.IsRunning(), c.running);
    }
    CommandValue const unknown = SendCommand("test", "Debugger", "Launch", nullptr);
    EXPECT_TRUE(unknown.IsNone());
}

} // namespace
