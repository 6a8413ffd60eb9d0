/*
 * Writes the catalogue out as Markdown by appending to one string, so the text is only as complete
 * as the catalogue is at that moment.
 */
#include "app/CommandReference.h"

#include "app/AllCommands.h"
#include "commands/CommandCatalogue.h"

namespace {

std::string ArgumentText(CommandArgument const &argument)
{
    // A command without an argument gets an empty cell, so its row keeps three columns.
    if (!argument.what)
        return "";
    std::string const what = std::string("`") + argument.what + "`";
    return argument.required ? what : "optional " + what;
}

// A "|" inside a cell would end it.
std::string Cell(std::string text)
{
    // The search resumes two characters on, past the backslash and the bar just written; one
    // character on it would find the same bar for ever. "a|b" becomes "a\|b".
    for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2))
        text.replace(at, 1, "\\|");
    return text;
}

} // namespace

std::string CommandReferenceOfCatalogue()
{
    std::string text;
    for (ReceiverCommands const &receiver : GetCommandCatalogue()) {
        text += "\n#### " + receiver.receiver + ": " + receiver.summary + "\n\n";
        if (!receiver.passesOnTo.empty())
            text += "It also takes the commands of `" + receiver.passesOnTo + "`.\n\n";
        text += "| Command | Argument | What it does |\n|---|---|---|\n";
        for (CommandInfo const &info : receiver.commands) {
            std::string description = info.description;
            // Internal commands stay in the reference, marked as such.
            if (info.flags & kCommandInternal)
                description += " (not offered by the palette)";
            text += "| `" + std::string(info.name) + "` | " + Cell(ArgumentText(info.argument)) + " | " +
                    Cell(description) + " |\n";
        }
    }
    return text;
}

std::string MakeCommandReference()
{
    // Replaces whatever the catalogue held before.
    CatalogueAllCommands();
    return CommandReferenceOfCatalogue();
}
