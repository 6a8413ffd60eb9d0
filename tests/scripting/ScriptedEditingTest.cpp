// Scripts editing a real document through the command table.
#include "tests/scripting/ScriptingTestSupport.h"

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

    char *HandleCommand(char const *, char const *command, char const *argument) override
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
        CommandResult const result(SendCommand("Test", "CurrentDoc", command, argument));
        EXPECT_FALSE(result.IsNone()) << command;
    }

    // The document's text as its file would hold it.
    std::string Text() const
    {
        Document const &doc = m_current.m_document;
        std::string text;
        for (int y = 0; y < doc.LineCount(); ++y)
            text += std::string(y ? "\n" : "") + std::string(doc.GetLine(y));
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

} // namespace
