// The commands of the "LanguageServers" receiver, for key bindings, scripts and tests.
#include "docmanager/LanguageServers.h"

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

char *GotoDefinition(LanguageServers &servers, char const *)
{
    std::string reason;
    if (!servers.GotoDefinition(FindDocViewManager(), reason))
        ShowError("Go to definition: %s", reason.c_str());
    return CommandNothing();
}

Command const kCommands[] = {
    {"GetDiagnostics", "the current document's diagnostics, one \"line:column: severity: message\" a line",
     [](LanguageServers &s, char const *) { return CommandResultText(s.DescribeDiagnostics(FindDocViewManager())); }},
    {"GetStatus", "each language server with its root folder and state, one a line",
     [](LanguageServers &s, char const *) { return CommandResultText(s.DescribeStatus()); }},
    {"GotoDefinition", "goes to the definition of the name at the cursor (several: lists them)", GotoDefinition},
};

} // namespace

char *LanguageServers::HandleCommand(char const *, char const *command, char const *argument)
{
    for (Command const &entry : kCommands)
        if (strcasecmp(entry.name, command) == 0)
            return entry.run(*this, argument);
    return nullptr;
}
