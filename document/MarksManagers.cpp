/*
 * Turns text commands into calls on the line marks and the results back into text. The shared
 * HandleCommand compares names without regard to case, using the names each manager passes in; the
 * managers differ in those names and in how they answer a toggle without an argument.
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
    // Takes all that follows the first "path=", so no other item may come after the path.
    char const *start = argument ? std::strstr(argument, "path=") : nullptr;
    if (!start)
        return false;
    path = start + std::strlen("path=");
    return true;
}

} // namespace

MarksManager::MarksManager(char const *name, CommandNames names, std::string filePath)
    : CommandReceiver(name), LineMarks(std::move(filePath)), m_names(names)
{
    // Comes last, when the LineMarks base has already loaded the marks that commands ask for.
    RegisterCommandReceiver(this);
}

MarksManager::~MarksManager()
{
    UnregisterCommandReceiver(this);
}

char *MarksManager::HandleCommand(char const *, char const *command, char const *argument)
{
    std::string path;
    if (strcasecmp(command, m_names.toggle) == 0) {
        if (!argument)
            return HandleBareToggle();
        int const line = GetIntArg(argument, "line", -1);
        if (line >= 0 && PathArgument(argument, path))
            Toggle(path, line);
        return CommandNothing();
    }
    // A manager without this command has a null name, which strcasecmp must not be given.
    bool const next = m_names.next && strcasecmp(command, m_names.next) == 0;
    bool const previous = m_names.previous && strcasecmp(command, m_names.previous) == 0;
    // Null marks a command that is not one of this manager's, unlike the CommandNothing of a
    // handled toggle.
    if (!next && !previous)
        return nullptr;
    if (!PathArgument(argument, path))
        return IntToString(-1);
    int const from = GetIntArg(argument, "from", 0);
    // Marks are never negative, so a default end of -1 makes the range empty and the answer -1.
    int const to = GetIntArg(argument, "to", -1);
    return IntToString(next ? NextMark(path, from, to) : PreviousMark(path, from, to));
}

BookmarksManager::BookmarksManager(std::string filePath)
    : MarksManager("BookmarksManager", {"ToggleBookmark", "NextBookmark", "PreviousBookmark"}, std::move(filePath))
{
}

BreakpointsManager::BreakpointsManager(std::string filePath)
    : MarksManager("BreakpointsManager", {"ToggleBreakpoint", nullptr, nullptr}, std::move(filePath))
{
}

char *BreakpointsManager::HandleBareToggle()
{
    SendCommandAndFree(GetName(), "CurrentDoc", "ToggleBreakpoint", nullptr);
    return CommandNothing();
}
