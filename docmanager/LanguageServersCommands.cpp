// The commands of the "LanguageServers" receiver, for key bindings, scripts and tests.
#include "docmanager/LanguageServers.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "docmanager/DocViewManager.h"

#include <strings.h>

namespace {

// A request about the current document; why it could not be asked goes to the status bar.
void Ask(char const *what, bool (LanguageServers::*request)(DocViewManager *, std::string &), LanguageServers &servers)
{
    std::string reason;
    // The request is a pointer to a member, so one function serves them all; false means that the
    // method has put its reason into the string, and true shows nothing here.
    if (!(servers.*request)(FindDocViewManager(), reason))
        ShowError("%s: %s", what, reason.c_str());
}

// Without a name the command line asks for one, starting from the name at the cursor; its
// answer comes back as "TakeInputResponse".
void RenameCommand(LanguageServers &servers, char const *argument)
{
    std::string reason;
    // A null and an empty argument both count as no name, so a rename never starts with an empty
    // one.
    if (!argument || !*argument) {
        std::string const word = servers.WordAtCursor(FindDocViewManager());
        // The word goes between single quotes in the argument, where a quote of its own would end
        // the value early; for such a word no question is asked. An empty word still opens the
        // prompt, with nothing filled in.
        if (word.find('\'') == std::string::npos)
            SendCommandAndFree("LanguageServers", "CommandLine", "TakeInput",
                               ("prompt='Rename to:' initialText='" + word + "'").c_str());
        // Nothing is renamed in this call: the answer runs this function a second time, now with
        // the name as its argument.
        return;
    }
    if (!servers.Rename(FindDocViewManager(), argument, reason))
        ShowError("Rename: %s", reason.c_str());
}

} // namespace

// The one table behind both the listing and the running of commands, so an entry added here is at
// once described and callable. The "Get" entries hand text back to the caller, while the requests
// go through Ask, which shows a failure in the status bar. "Rename" and "TakeInputResponse" share
// a handler because they are the two halves of one dialogue; the second name must stay the one the
// command line answers with.
Command<LanguageServers> const LanguageServers::kCommands[] = {
    {"GetDiagnostics", "The current document's diagnostics, one \"line:column: severity: message\" a line",
     [](LanguageServers &s, char const *) { return CommandValue::Text(s.DescribeDiagnostics(FindDocViewManager())); },
     kCommandInternal},
    {"GetStatus", "Each language server with its root folder and state, one a line",
     [](LanguageServers &s, char const *) { return CommandValue::Text(s.DescribeStatus()); }, kCommandInternal},
    {"GetHover", "The text of the box that shows what the language server says of a name (empty when none shows)",
     [](LanguageServers &s, char const *) { return CommandValue::Text(s.ShownHover(FindDocViewManager())); },
     kCommandInternal},
    {"GotoDefinition", "Go to the definition of the name at the cursor (several: list them)",
     [](LanguageServers &s, char const *) { Ask("Go to definition", &LanguageServers::GotoDefinition, s); }},
    {"FindReferences", "List the references to the name at the cursor in the results view",
     [](LanguageServers &s, char const *) { Ask("Find references", &LanguageServers::FindReferences, s); }},
    {"FormatDocument", "Lay the document (or the selection) out as its language server would, as one undo step",
     [](LanguageServers &s, char const *) { Ask("Format document", &LanguageServers::FormatDocument, s); }},
    {"Hover", "Show what the language server says about the name at the cursor",
     [](LanguageServers &s, char const *) { Ask("Hover", &LanguageServers::Hover, s); }},
    {"Rename", "Rename the name at the cursor in every file the server knows of (asks for the new name)", RenameCommand, 0,
     MayTake("new name")},
    {"TakeInputResponse", "The command line's answer to the question Rename asked", RenameCommand, kCommandInternal,
     Takes("new name")},
};

std::vector<CommandInfo> LanguageServers::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

// The sender is ignored: a command does the same whoever sends it.
CommandValue LanguageServers::HandleCommand(char const *, char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}
