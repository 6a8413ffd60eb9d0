// The dispatcher over a receiver's table, the answers it gives, and the catalogue.
#include "commands/CommandCatalogue.h"
#include "commands/CommandReceiver.h"
#include "commands/CommandTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The receiver the table's handlers work on; it needs no base class, since RunCommand passes it to
// the handler as a parameter.
struct Counter {
    int count = 0;
    std::vector<std::string> arguments;
};

// A handler may return no value or a CommandValue: Increment's is answered as Nothing, while AddBy
// picks its own answer. The lambdas capture nothing and get their Counter as a parameter, so one
// constant table serves every Counter.
constexpr Command<Counter> kCounterCommands[] = {
    {"Increment", "Add one", [](Counter &c, char const *) { ++c.count; }},
    {"AddBy", "Add a number",
     [](Counter &c, char const *a) {
         // Recorded ahead of the null check, which shows that the handler is called even without
         // the argument its entry declares with Takes. The dispatcher does not refuse such a call,
         // so a handler has to test for null itself.
         c.arguments.push_back(a ? a : "<none>");
         if (!a)
             return CommandValue::Failed("AddBy needs a number");
         c.count += std::atoi(a);
         return CommandValue::Nothing();
     },
     0, Takes("number")},
    {"GetCount", "The count", [](Counter &c, char const *) { return CommandValue::Integer(c.count); },
     kCommandInternal},
    {"Describe", "The count in words",
     [](Counter &c, char const *) { return CommandValue::Text("count " + std::to_string(c.count)); },
     kCommandInternal},
};

TEST(CommandTable, RunsCommandsByNameInAnyLetterCaseAndAnswersWhatTheHandlerGave)
{
    struct Case {
        char const *command;
        char const *argument;
        CommandValue::Kind kind;
        std::string text; // ToText of the answer
        int countAfter;
    };
    // The rows share one counter and depend on their order: two increments make 2, adding 5 makes
    // 7, and the later rows leave it there. Names must match in full apart from letter case, so
    // "Increment " with its trailing space is unknown and gives None, as do an empty and a null
    // name.
    Case const cases[] = {
        {"Increment", nullptr, CommandValue::Kind::Nothing, "", 1},
        {"INCREMENT", "ignored", CommandValue::Kind::Nothing, "", 2},
        {"addby", "5", CommandValue::Kind::Nothing, "", 7},
        {"AddBy", nullptr, CommandValue::Kind::Failed, "", 7},
        {"getcount", nullptr, CommandValue::Kind::Integer, "7", 7},
        {"Describe", nullptr, CommandValue::Kind::Text, "count 7", 7},
        {"Decrement", nullptr, CommandValue::Kind::None, "", 7},
        {"Increment ", nullptr, CommandValue::Kind::None, "", 7},
        {"", nullptr, CommandValue::Kind::None, "", 7},
        {nullptr, nullptr, CommandValue::Kind::None, "", 7},
    };
    Counter counter;
    for (Case const &c : cases) {
        SCOPED_TRACE(c.command ? c.command : "<null>");
        CommandValue const value = RunCommand(kCounterCommands, counter, c.command, c.argument);
        EXPECT_EQ(value.GetKind(), c.kind);
        EXPECT_EQ(value.ToText(), c.text);
        EXPECT_EQ(counter.count, c.countAfter);
    }
    // Only the two AddBy rows reach that handler, in table order; the "ignored" argument went to
    // Increment, which drops it.
    EXPECT_EQ(counter.arguments, (std::vector<std::string>{"5", "<none>"}));
}

TEST(CommandTable, AFailureKeepsItsReasonAndReadsAsMinusOneToScripts)
{
    Counter counter;
    CommandValue const failed = RunCommand(kCounterCommands, counter, "AddBy", nullptr);
    // Failed still counts as handled: the command was found and ran. Only an unknown command gives
    // None.
    EXPECT_TRUE(failed.IsHandled());
    EXPECT_FALSE(failed.Succeeded());
    EXPECT_EQ(failed.GetReason(), "AddBy needs a number");

    struct Case {
        CommandValue value;
        char const *script; // nullptr: None; "nothing": the sentinel
    };
    // The script form loses detail: a failure becomes "-1" without its reason, the same text as
    // the integer -1. Only None is null.
    Case const cases[] = {
        {CommandValue::None(), nullptr},
        {CommandValue::Nothing(), "nothing"},
        {CommandValue::Text("nothing"), "nothing"},
        {CommandValue::Text(""), ""},
        {CommandValue::Integer(-42), "-42"},
        {failed, "-1"},
    };
    for (Case const &c : cases) {
        char *text = c.value.ToCResult();
        if (!c.script) {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.script);
        // Only Nothing is the sentinel; a text that reads "nothing" is the caller's to free.
        EXPECT_EQ(IsCommandNothing(text), c.value.IsNothing());
        // This also runs for the sentinel, so FreeCommandResult has to accept that pointer as well
        // as allocated text.
        FreeCommandResult(text);
    }
}

TEST(CommandCatalogue, ListsEveryTableUnderItsReceiverAndJoinsTwoListsOfOneName)
{
    // The catalogue is shared by the whole process; clearing it here and at the end keeps the
    // counts below independent of other tests.
    ClearCommandCatalogue();
    AddToCommandCatalogue({"Counter", "A counter", DescribeCommands(kCounterCommands)});
    AddToCommandCatalogue({"counter", "", {{"Reset", "Start again", 0, {}}}});
    AddToCommandCatalogue({"Other", "Another", {{"Go", "Go", kCommandEdits, MayTake("speed")}}});

    ASSERT_EQ(GetCommandCatalogue().size(), 2u);
    // Four commands from the table plus Reset: the second list was added as "counter" and joined
    // the first, since receiver names are compared without letter case.
    EXPECT_EQ(GetCommandCatalogue()[0].commands.size(), 5u);
    CommandInfo const *reset = FindCataloguedCommand("COUNTER", "reset");
    ASSERT_NE(reset, nullptr);
    EXPECT_STREQ(reset->description, "Start again");
    CommandInfo const *add = FindCataloguedCommand("Counter", "AddBy");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->argument.required);
    EXPECT_STREQ(add->argument.what, "number");
    // "Go" is in the catalogue, but under Other; a lookup stays with the receiver it names.
    EXPECT_EQ(FindCataloguedCommand("Counter", "Go"), nullptr);
    // A box that passes its edit box's commands on takes those too.
    AddToCommandCatalogue({"Box", "", {{"Close", "Close", 0, {}}}, false, "Other"});
    // Box has no "Go" of its own; it is found through "Other", the receiver named in the last
    // field of Box's entry. The link runs one way, so Other does not gain "Close", and Box does
    // not see Counter's "Reset".
    ASSERT_NE(FindCataloguedCommand("box", "go"), nullptr);
    EXPECT_STREQ(FindCataloguedCommand("box", "go")->description, "Go");
    EXPECT_EQ(FindCataloguedCommand("Other", "Close"), nullptr);
    EXPECT_EQ(FindCataloguedCommand("Box", "Reset"), nullptr);
    EXPECT_EQ(FindCataloguedCommand("Nobody", "Go"), nullptr);
    EXPECT_EQ(FindCataloguedReceiver("Nobody"), nullptr);
    ClearCommandCatalogue();
}

} // namespace
