/*
 * Stores a receiver's name and keeps the static sentinel from ever reaching free.
 */
#include "commands/CommandReceiver.h"

#include <cstdlib>
#include <cstring>

CommandReceiver::CommandReceiver(char const *name) : m_name(name ? name : "") {}

char *CommandNothing()
{
    static char nothing[] = "nothing";
    return nothing;
}

void FreeCommandResult(char *result)
{
    if (result && !IsCommandNothing(result))
        std::free(result);
}
