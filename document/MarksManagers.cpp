/*
 * Turns text commands into calls on the LineMarks base and its answers into command values. The
 * two holders differ in their command names, their file and what a toggle without an argument
 * does. A null name means the holder lacks that command.
 */
#include "document/MarksManagers.h"

#include "commands/CommandArguments.h"
#include "commands/CommandSender.h"

#include <cstring>
#include <strings.h>

namespace {

// The path is the last item and may hold blanks, "=" and anything else.
bool PathArgument(char const *argument, std::string &path)
{
    // The first "path=" counts, so a path that contains the same text again stays whole.
    char const *start = argument ? std::strstr(argument, "path=") : nullptr;
    if (!start)
        return false;
    path = start + std::strlen("path=");
    return true;
}

} // namespace

// The bases are built first, so the marks are loaded before a command can arrive. The names are
// kept as pointers and must outlive the object; both holders pass string literals.
MarksManager::MarksManager(char const *name, CommandNames names, std::string filePath)
    : CommandReceiver(name), LineMarks(std::move(filePath)), m_names(names)
{
    RegisterCommandReceiver(this);
}

MarksManager::~MarksManager()
{
    UnregisterCommandReceiver(this);
}

CommandValue MarksManager::HandleCommand(char const *, char const *command, char const *argument)
{
    std::string path;
    if (strcasecmp(command, m_names.toggle) == 0) {
        if (!argument)
            return HandleBareToggle();
        // A missing line gives -1 and nothing is toggled.
        int const line = GetIntArg(argument, "line", -1);
        if (line >= 0 && PathArgument(argument, path))
            Toggle(path, line);
        return CommandValue::Nothing();
    }
    // The null test comes first because strcasecmp must not be given a null name.
    bool const next = m_names.next && strcasecmp(command, m_names.next) == 0;
    bool const previous = m_names.previous && strcasecmp(command, m_names.previous) == 0;
    // None tells an unknown command apart from a handled toggle, which returns Nothing.
    if (!next && !previous)
        return CommandValue::None();
    if (!PathArgument(argument, path))
        return CommandValue::Integer(-1);
    int const from = GetIntArg(argument, "from", 0);
    // Without "to" the range ends at -1, below any mark, so the answer is -1.
    int const to = GetIntArg(argument, "to", -1);
    return CommandValue::Integer(next ? NextMark(path, from, to) : PreviousMark(path, from, to));
}

std::vector<CommandInfo> MarksManager::DescribeOwnCommands(CommandNames names)
{
    std::vector<CommandInfo> commands = {{names.toggle, "Set or clear a mark on a line", kCommandInternal,
                                          Takes("line=<y> path=<full path>")}};
    if (names.next)
        commands.push_back({names.next, "The next marked line, or -1", kCommandInternal,
                            Takes("from=<y> to=<y> path=<full path>")});
    if (names.previous)
        commands.push_back({names.previous, "The previous marked line, or -1", kCommandInternal,
                            Takes("from=<y> to=<y> path=<full path>")});
    return commands;
}

BookmarksManager::BookmarksManager(std::string filePath)
    : MarksManager("BookmarksManager", kCommandNames, std::move(filePath))
{
}

BreakpointsManager::BreakpointsManager(std::string filePath)
    : MarksManager("BreakpointsManager", kCommandNames, std::move(filePath))
{
}

// The document answers with a toggle that carries an argument, which HandleCommand handles itself,
// so the request does not go round again.
CommandValue BreakpointsManager::HandleBareToggle()
{
    SendCommandAndFree(GetName(), "CurrentDoc", "ToggleBreakpoint", nullptr);
    return CommandValue::Nothing();
}
