/*
 * Keeps one process-wide list of receivers and their commands, searched linearly without regard to
 * letter case. Adding merges by receiver name, so a name has one entry. Command lookup tries the
 * receiver's own list, then follows passesOnTo. The pointers returned point into the vectors, so a
 * later add or clear can invalidate them.
 */
#include "commands/CommandCatalogue.h"

#include <strings.h>

namespace {

std::vector<ReceiverCommands> &Catalogue()
{
    static std::vector<ReceiverCommands> catalogue;
    return catalogue;
}

ReceiverCommands *Find(char const *receiver)
{
    for (ReceiverCommands &entry : Catalogue())
        if (strcasecmp(entry.receiver.c_str(), receiver) == 0)
            return &entry;
    return nullptr;
}

} // namespace

void AddToCommandCatalogue(ReceiverCommands commands)
{
    if (ReceiverCommands *existing = Find(commands.receiver.c_str())) {
        // Only the commands are merged: the first list's summary, followsFocus and passesOnTo
        // stay.
        existing->commands.insert(existing->commands.end(), commands.commands.begin(), commands.commands.end());
        return;
    }
    Catalogue().push_back(std::move(commands));
}

std::vector<ReceiverCommands> const &GetCommandCatalogue()
{
    return Catalogue();
}

ReceiverCommands const *FindCataloguedReceiver(char const *receiver)
{
    return receiver ? Find(receiver) : nullptr;
}

CommandInfo const *FindCataloguedCommand(char const *receiver, char const *command)
{
    ReceiverCommands const *entry = FindCataloguedReceiver(receiver);
    if (!entry || !command)
        return nullptr;
    for (CommandInfo const &info : entry->commands)
        if (strcasecmp(info.name, command) == 0)
            return &info;
    // A receiver that passes on to itself stops here instead of recursing forever.
    if (entry->passesOnTo.empty() || strcasecmp(entry->passesOnTo.c_str(), receiver) == 0)
        return nullptr;
    return FindCataloguedCommand(entry->passesOnTo.c_str(), command);
}

void ClearCommandCatalogue()
{
    Catalogue().clear();
}
