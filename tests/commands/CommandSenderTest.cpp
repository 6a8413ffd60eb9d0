/*
 * Follows a command from SendCommand to the receiver that handles it, looked up first in the
 * widget tree installed as a service and then in the registry of receivers. A recording receiver
 * notes its calls and gives a canned answer, while a fake tree supplies named widgets and a
 * history log. Registry, tree service, status message and nesting depth outlive a single test, so
 * the fixture takes out what a test registered or installed, and the tests compare the message
 * serial with its earlier value.
 */
#include "commands/CommandSender.h"
#include "foundation/Service.h"

#include "commands/StatusMessages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <strings.h>
#include <string>
#include <vector>

namespace {

// A receiver that records what it was asked and answers with a fixed kind of result.
class RecordingReceiver : public CommandReceiver {
public:
    enum class Answer { None, Nothing, Value };

    RecordingReceiver(char const *name, Answer answer = Answer::Nothing)
        : CommandReceiver(name), m_answer(answer) {}

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override
    {
        // The call is recorded before the callback runs, so it stays ahead of anything a nested
        // command adds. A null argument is written as "<null>" to keep it apart from an empty one;
        // sender and command must not be null, as std::string cannot be built from a null pointer.
        m_calls.push_back(std::string(sender) + "|" + command + "|" + (argument ? argument : "<null>"));
        if (m_onCommand)
            m_onCommand();
        switch (m_answer) {
        case Answer::None: return CommandValue::None();
        case Answer::Nothing: return CommandValue::Nothing();
        case Answer::Value: return CommandValue::Text("42");
        }
        // Reached only if m_answer holds none of the named values; it gives every path a return.
        return CommandValue::None();
    }

    Answer m_answer;
    std::vector<std::string> m_calls;
    void (*m_onCommand)() = nullptr;
};

class FakeHistory : public CommandLogger {
public:
    void LogCommand(char const *, char const *object, char const *command, char const *,
                    int depth) override
    {
        // The depth goes into the entry, so one comparison of the log covers both order and
        // nesting, as in "Inner.Nested@1".
        m_log.push_back(std::string(object) + "." + command + "@" + std::to_string(depth));
    }
    std::vector<std::string> m_log;
};

// A stand-in widget tree: named widgets plus the command history.
class FakeTree : public WidgetTreeLookup {
public:
    CommandReceiver *FindWidgetByName(char const *name) override
    {
        // Ignoring letter case is the tree's own job here: the lookup of "STATUSbar" finds
        // "StatusBar" through this comparison. With duplicate names the earlier widget wins, and
        // null sends the search on to the registry.
        for (CommandReceiver *widget : m_widgets)
            if (strcasecmp(widget->GetName(), name) == 0)
                return widget;
        return nullptr;
    }
    CommandLogger *FindCommandHistory() override { return m_hasHistory ? &m_history : nullptr; }

    std::vector<CommandReceiver *> m_widgets;
    FakeHistory m_history;
    bool m_hasHistory = true;
};

// Registers receivers and a tree for one test, and removes them afterwards.
class CommandRoutingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (CommandReceiver *receiver : m_registered)
            UnregisterCommandReceiver(receiver);
        // The trees are locals of the test bodies, so one left installed would have the next
        // test's lookups follow a pointer to a destroyed object.
        Service<WidgetTreeLookup>::Install(nullptr);
    }

    void Register(CommandReceiver &receiver)
    {
        RegisterCommandReceiver(&receiver);
        m_registered.push_back(&receiver);
    }

    std::vector<CommandReceiver *> m_registered;
};

TEST_F(CommandRoutingTest, WidgetIsFoundBeforeARegisteredReceiverOfTheSameName)
{
    RecordingReceiver registered("StatusBar");
    RecordingReceiver widget("StatusBar");
    FakeTree tree;
    tree.m_widgets.push_back(&widget);
    Register(registered);
    Service<WidgetTreeLookup>::Install(&tree);

    SendCommandAndFree("test", "STATUSbar", "ShowMessage", "hello");

    EXPECT_EQ(widget.m_calls, std::vector<std::string>{"test|ShowMessage|hello"});
    EXPECT_TRUE(registered.m_calls.empty());
}

TEST_F(CommandRoutingTest, RegistryIsCaseInsensitiveAndTheFirstRegisteredWins)
{
    RecordingReceiver first("LocalSettings");
    RecordingReceiver second("localsettings");
    Register(first);
    Register(second);

    // No tree is installed in this test, so the name can only come from the registry, and the
    // command goes through without a history. A missing history is fatal only when there is a tree
    // that should have supplied it.
    SendCommandAndFree("test", "LOCALSETTINGS", "GetInt", nullptr);

    EXPECT_EQ(first.m_calls, std::vector<std::string>{"test|GetInt|<null>"});
    EXPECT_TRUE(second.m_calls.empty());
}

TEST_F(CommandRoutingTest, UnknownReceiverShowsAnErrorLogsNothingAndReturnsNone)
{
    FakeTree tree;
    Service<WidgetTreeLookup>::Install(&tree);
    // Earlier tests may have shown messages too, so only the step of one is checked, not an
    // absolute serial.
    unsigned const serialBefore = GetStatusMessage().serial;

    CommandValue result = SendCommand("test", "NoSuchThing", "Frobnicate", "x");

    EXPECT_TRUE(result.IsNone());
    EXPECT_TRUE(tree.m_history.m_log.empty());
    EXPECT_EQ(GetStatusMessage().serial, serialBefore + 1);
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_EQ(GetStatusMessage().text, "Couldn't find object 'NoSuchThing' to send command 'Frobnicate' to.");
}

// Scripts read answers as C text: the sentinel is known by its address, values are theirs
// to free.
TEST_F(CommandRoutingTest, AnswersReachTheSenderAsTheyWereGivenAndScriptsReadThemAsText)
{
    RecordingReceiver nothing("Nothing", RecordingReceiver::Answer::Nothing);
    RecordingReceiver value("Value", RecordingReceiver::Answer::Value);
    RecordingReceiver none("None", RecordingReceiver::Answer::None);
    Register(nothing);
    Register(value);
    Register(none);

    CommandValue const handled = SendCommand("t", "Nothing", "Do", nullptr);
    EXPECT_TRUE(handled.IsNothing());
    EXPECT_TRUE(IsCommandNothing(handled.ToCResult()));
    EXPECT_STREQ(CommandNothing(), "nothing");

    CommandValue const answer = SendCommand("t", "Value", "Get", nullptr);
    EXPECT_TRUE(answer.IsText());
    EXPECT_EQ(answer.GetText(), "42");
    char *text = answer.ToCResult();
    EXPECT_STREQ(text, "42");
    FreeCommandResult(text);

    EXPECT_TRUE(SendCommand("t", "None", "Unknown", nullptr).IsNone());
    // None becomes a null pointer, so there is no text to free, unlike the "42" above.
    EXPECT_EQ(SendCommand("t", "None", "Unknown", nullptr).ToCResult(), nullptr);
    SendCommandAndFree("t", "Nothing", "Do", nullptr);
}

TEST_F(CommandRoutingTest, NestedCommandsAreLoggedInSendOrderWithTheirDepth)
{
    RecordingReceiver outer("Outer");
    RecordingReceiver inner("Inner");
    // m_onCommand is a plain function pointer, so the lambda can capture nothing and reaches the
    // inner receiver by name, through the same routing as any sender.
    outer.m_onCommand = [] {
        EXPECT_EQ(GetCommandNestingDepth(), 1);
        SendCommandAndFree("Outer", "Inner", "Nested", nullptr);
    };
    FakeTree tree;
    tree.m_widgets = {&outer, &inner};
    Service<WidgetTreeLookup>::Install(&tree);

    SendCommandAndFree("test", "Outer", "Start", nullptr);

    // Outer stands first although Inner finishes first, so a command is logged before its handler
    // runs. The logged depth counts the commands already running: Outer gets 0, while inside its
    // handler the depth is 1, which is what Inner is logged with.
    EXPECT_EQ(tree.m_history.m_log, (std::vector<std::string>{"Outer.Start@0", "Inner.Nested@1"}));
    EXPECT_EQ(GetCommandNestingDepth(), 0);
}

TEST_F(CommandRoutingTest, ATreeWithoutCommandHistoryIsFatal)
{
    // The statement runs in a child process, so neither the exit nor the installed tree reaches
    // the other tests. The expected message is matched against what the child writes to stderr.
    EXPECT_EXIT(
        {
            RecordingReceiver widget("Widget");
            FakeTree tree;
            tree.m_widgets.push_back(&widget);
            tree.m_hasHistory = false;
            Service<WidgetTreeLookup>::Install(&tree);
            SendCommand("t", "Widget", "Do", nullptr);
        },
        ::testing::ExitedWithCode(255), "command view window not found");
}

} // namespace
