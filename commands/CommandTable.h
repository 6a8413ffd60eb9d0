// A receiver's commands in one table, and the one dispatcher that runs them.
//
// Each receiver lists its commands once:
//
//     constexpr Command<FindBar> kFindBarCommands[] = {
//         {"close", "Close the find bar", [](FindBar &bar, char const *) { bar.Close(); }},
//         {"setMode", "Show the find bar in a mode", SetMode, 0, Takes("mode=0..3")},
//     };
//
// and answers with RunCommand(kFindBarCommands, *this, command, argument). A handler
// returns void (the command then answers Nothing) or a CommandValue. Names are compared
// without regard to letter case. The same table, through DescribeCommands, is what the
// command catalogue (commands/CommandCatalogue.h) lists.
#pragma once

#include "commands/CommandCatalogue.h"
#include "commands/CommandValue.h"

#include <cstddef>
#include <strings.h>
#include <type_traits>
#include <vector>

// A handler of either form: void (Receiver &, char const *argument) or
// CommandValue (Receiver &, char const *argument).
template <typename Receiver>
class CommandHandler {
public:
    using Plain = void (*)(Receiver &, char const *);
    using Valued = CommandValue (*)(Receiver &, char const *);

    template <typename F>
    constexpr CommandHandler(F f)
    {
        if constexpr (std::is_convertible_v<F, Valued>)
            m_valued = f;
        else
            m_plain = f;
    }

    CommandValue operator()(Receiver &receiver, char const *argument) const
    {
        if (m_valued)
            return m_valued(receiver, argument);
        m_plain(receiver, argument);
        return CommandValue::Nothing();
    }

private:
    Plain m_plain = nullptr;
    Valued m_valued = nullptr;
};

template <typename Receiver>
struct Command {
    char const *name;
    char const *description; // one line, for the command palette and the README
    CommandHandler<Receiver> run;
    unsigned flags = 0; // kCommandEdits, kCommandInternal
    CommandArgument argument = {};
};

// The entry of that name (case-insensitive), or nullptr.
template <typename Receiver, size_t N>
Command<Receiver> const *FindCommand(Command<Receiver> const (&table)[N], char const *name)
{
    if (!name)
        return nullptr;
    for (Command<Receiver> const &entry : table)
        if (strcasecmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

// Runs the command of that name; None when the table has no such command.
template <typename Receiver, size_t N>
CommandValue RunCommand(Command<Receiver> const (&table)[N], Receiver &receiver, char const *command,
                        char const *argument)
{
    Command<Receiver> const *entry = FindCommand(table, command);
    return entry ? entry->run(receiver, argument) : CommandValue::None();
}

// The table as the catalogue lists it.
template <typename Receiver, size_t N>
std::vector<CommandInfo> DescribeCommands(Command<Receiver> const (&table)[N])
{
    std::vector<CommandInfo> infos;
    infos.reserve(N);
    for (Command<Receiver> const &entry : table)
        infos.push_back({entry.name, entry.description, entry.flags, entry.argument});
    return infos;
}
