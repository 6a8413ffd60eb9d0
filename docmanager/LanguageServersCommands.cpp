// The commands of the "LanguageServers" receiver, for key bindings, scripts and tests.
#include "docmanager/LanguageServers.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "docmanager/DocViewManager.h"

#include <strings.h>

namespace {

using Handler = char *(*)(LanguageServers &servers, char const *argument);

struct Command {
    char const *name;
    char const *description;
    Handler run;
};

// A request about the current document; why it could not be asked goes to the status bar.
char *Ask(char const *what, bool (LanguageServers::*request)(DocViewManager *, std::string &), LanguageServers &servers)
{
    std::string reason;
    if (!(servers.*request)(FindDocViewManager(), reason))
        ShowError("%s: %s", what, reason.c_str());
    return CommandNothing();
}

// Without a name the command line asks for one, starting from the name at the cursor; its
// answer comes back as "TakeInputResponse".
char *Rename(LanguageServers &servers, char const *argument)
{
    std::string reason;
    if (!argument || !*argument) {
        std::string const word = servers.WordAtCursor(FindDocViewManager());
        if (word.find('\'') == std::string::npos)
            SendCommandAndFree("LanguageServers", "CommandLine", "TakeInput",
                               ("prompt='Rename to:' initialText='" + word + "'").c_str());
        return CommandNothing();
    }
    if (!servers.Rename(FindDocViewManager(), argument, reason))
        ShowError("Rename: %s", reason.c_str());
    return CommandNothing();
}

Command const kCommands[] = {
    {"GetDiagnostics", "the current document's diagnostics, one \"line:column: severity: message\" a line",
     [](LanguageServers &s, char const *) { return CommandResultText(s.DescribeDiagnostics(FindDocViewManager())); }},
    {"GetStatus", "each language server with its root folder and state, one a line",
     [](LanguageServers &s, char const *) { return CommandResultText(s.DescribeStatus()); }},
    {"GotoDefinition", "goes to the definition of the name at the cursor (several: lists them)",
     [](LanguageServers &s, char const *) { return Ask("Go to definition", &LanguageServers::GotoDefinition, s); }},
    {"FindReferences", "lists the references to the name at the cursor in the results view",
     [](LanguageServers &s, char const *) { return Ask("Find references", &LanguageServers::FindReferences, s); }},
    {"FormatDocument", "lays the current document (or the selection) out as its language server would, as one undo step",
     [](LanguageServers &s, char const *) { return Ask("Format document", &LanguageServers::FormatDocument, s); }},
    {"Hover", "shows what the language server says about the name at the cursor",
     [](LanguageServers &s, char const *) { return Ask("Hover", &LanguageServers::Hover, s); }},
    {"Rename", "renames the name at the cursor to the argument in every file the server knows of (none: asks)", Rename},
    {"TakeInputResponse", "the command line's answer to the question Rename asked", Rename},
};

} // namespace

char *LanguageServers::HandleCommand(char const *, char const *command, char const *argument)
{
    for (Command const &entry : kCommands)
        if (strcasecmp(entry.name, command) == 0)
            return entry.run(*this, argument);
    return nullptr;
}
