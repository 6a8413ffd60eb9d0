// Every key binding and menu item the editor ships names a command its receiver's table
// has, so none of them is found dead only when pressed.
#include "app/AllCommands.h"
#include "commands/CommandCatalogue.h"
#include "foundation/KeyValueLines.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <strings.h>

namespace {

// Any name may be a command of theirs: the menu bar's are its menus' titles, the script's
// are the start-up script's functions.
bool TakesAnyCommand(std::string const &receiver)
{
    return strcasecmp(receiver.c_str(), "MenuBar") == 0 || strcasecmp(receiver.c_str(), "Script") == 0;
}

// How many lines with a receiver and a command the file has; each one is checked.
int CheckShippedFile(char const *name, std::initializer_list<char const *> names)
{
    std::string const path = std::string(BuildDataDirectory()) + "/" + name;
    int checked = 0;
    std::string reason;
    bool const read = ReadKeyValueFile(
        path, names, LongLines::Fatal,
        [&](KeyValueLine const &line) {
            std::string const *object = line.Find("object");
            std::string const *command = line.Find("command");
            if (!object || !command)
                return;
            ++checked;
            if (TakesAnyCommand(*object))
                return;
            SCOPED_TRACE(std::string(name) + " line " + std::to_string(line.lineNumber));
            EXPECT_NE(FindCataloguedReceiver(object->c_str()), nullptr) << "no table for " << *object;
            EXPECT_NE(FindCataloguedCommand(object->c_str(), command->c_str()), nullptr)
                << *object << " has no command " << *command;
        },
        [&](KeyValueProblem const &problem) { ADD_FAILURE() << name << " line " << problem.lineNumber << ": " << problem.text; },
        reason);
    EXPECT_TRUE(read) << reason;
    return checked;
}

TEST(ShippedCommands, EveryKeyAndMenuLineNamesACommandOfItsReceiversTable)
{
    CatalogueAllCommands();
    EXPECT_GT(CheckShippedFile("config_keys.txt", {"key", "object", "command", "flags", "focus"}), 100);
    EXPECT_GT(CheckShippedFile("config_menus.txt", {"menu", "label", "key", "object", "command", "submenu"}), 40);
}

TEST(ShippedCommands, EveryCommandIsListedOnceWithADescription)
{
    CatalogueAllCommands();
    CatalogueAllCommands(); // filled afresh, not twice
    for (ReceiverCommands const &receiver : GetCommandCatalogue()) {
        for (size_t i = 0; i < receiver.commands.size(); ++i) {
            CommandInfo const &info = receiver.commands[i];
            SCOPED_TRACE(receiver.receiver + " " + info.name);
            ASSERT_NE(info.description, nullptr);
            EXPECT_GT(std::string(info.description).size(), 3u);
            for (size_t j = i + 1; j < receiver.commands.size(); ++j)
                EXPECT_NE(strcasecmp(info.name, receiver.commands[j].name), 0) << "listed twice";
        }
    }
}

} // namespace
