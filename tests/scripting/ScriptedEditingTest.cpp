// Scripts editing a real document through the command table: undo groups a script leaves
// open, and the start-up script's own editing functions.
#include "tests/scripting/ScriptingTestSupport.h"
#include "tests/support/BuildPaths.h"

#include "app/AppMain.h"
#include "commands/CommandSender.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

// The document that commands reach as the current one.
class CurrentDocument : public CommandReceiver {
public:
    CurrentDocument() : CommandReceiver("CurrentDoc") { RegisterCommandReceiver(this); }
    ~CurrentDocument() override { UnregisterCommandReceiver(this); }

    CommandValue HandleCommand(char const *, char const *command, char const *argument) override
    {
        return HandleDocumentCommand(m_document, command, argument);
    }

    Document m_document;
};

class ScriptedEditingTest : public testing::Test {
protected:
    // A command sent as a key binding would send it.
    static void Send(char const *command, char const *argument = nullptr)
    {
        CommandValue const result = SendCommand("Test", "CurrentDoc", command, argument);
        EXPECT_FALSE(result.IsNone()) << command;
    }

    // The document's text as its file would hold it.
    std::string Text() const
    {
        Document const &doc = m_current.m_document;
        std::string text;
        for (int y = 0; y < doc.LineCount(); ++y)
            text += std::string(y ? doc.GetLineBreak() : "") + std::string(doc.GetLine(y));
        return text;
    }

    FakePlatform m_platform;
    RecordingReceiver m_console{"PythonOutput"};
    ConsoleFocusCounter m_focus;
    CurrentDocument m_current;
};

TEST_F(ScriptedEditingTest, AGroupLeftOpenByAFailedScriptEndsWhenTheFrameLoopTakesOver)
{
    RunPython("def BracketAndFail():\n"
              "    editor.send_command('CurrentDoc', 'StartUndoGroup')\n"
              "    editor.send_command('CurrentDoc', 'Insert', 'one')\n"
              "    raise RuntimeError('stopped before the end of the group')\n");
    EXPECT_TRUE(SendScriptCommand("BracketAndFail").IsNothing());
    EXPECT_EQ(m_focus.Count(), 1); // the traceback was shown
    EXPECT_TRUE(m_current.m_document.InUndoGroup());

    AdvanceFrame();
    EXPECT_FALSE(m_current.m_document.InUndoGroup());
    Send("Insert", " two");
    Send("Undo");
    EXPECT_EQ(Text(), "one");
    Send("Undo");
    EXPECT_EQ(Text(), "");
}

// The start-up script shipped in data/, run as the program runs it.
TEST_F(ScriptedEditingTest, SortSelectedLinesKeepsTheDocumentsLineBreaks)
{
    RunPython(ReadFileBytes(std::string(PLINKET_DATA_DIR) + "/startup.py"));
    struct Case {
        char const *file;
        char const *selectFrom; // "SetCursorPos" arguments; empty: select everything
        char const *selectTo;
        char const *sorted;
    } const cases[] = {
        {"c\r\nb\r\na", "", "", "a\r\nb\r\nc"},
        {"c\r\nb\r\na\r\n", "", "", "a\r\nb\r\nc\r\n"},
        {"x\r\nc\r\nb\r\na\r\ny", "x=0 y=1", "x=1 y=3", "x\r\na\r\nb\r\nc\r\ny"},
        {"x\r\nc\r\nb\r\na\r\ny", "x=0 y=1", "x=0 y=4", "x\r\na\r\nb\r\nc\r\ny"},
        {"c\nb\na", "", "", "a\nb\nc"},
        {"c\nb\na\n", "", "", "a\nb\nc\n"},
    };
    TempDir dir;
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.file)));
        ASSERT_TRUE(m_current.m_document.Load(dir.Write("rows.txt", c.file)));
        if (*c.selectFrom) {
            Send("SetCursorPos", c.selectFrom);
            Send("SetCursorPos", (std::string(c.selectTo) + " select=true").c_str());
        } else {
            Send("SelectAll");
        }
        EXPECT_TRUE(SendScriptCommand("SortSelectedLines").IsNothing());
        EXPECT_EQ(Text(), c.sorted);
        EXPECT_TRUE(m_console.ReceivedCommands().empty()) << m_console.JoinedArguments();
    }
}

} // namespace
