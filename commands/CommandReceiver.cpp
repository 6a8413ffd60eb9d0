/*
 * Implements the result convention: who frees a command's result, the "handled, no value"
 * sentinel, and malloc'd copies of text.
 */
#include "commands/CommandReceiver.h"

#include <cstdlib>
#include <cstring>

CommandReceiver::CommandReceiver(char const *name) : m_name(name ? name : "") {}

char *CommandNothing()
{
    // Static, so each call returns the same address, which is what IsCommandNothing compares.
    static char nothing[] = "nothing";
    return nothing;
}

void FreeCommandResult(char *result)
{
    if (result && !IsCommandNothing(result))
        std::free(result);
}

CommandResult &CommandResult::operator=(CommandResult &&other) noexcept
{
    if (this != &other) {
        FreeCommandResult(m_result);
        m_result = other.m_result;
        // Emptied so that only one of the two objects frees the result.
        other.m_result = nullptr;
    }
    return *this;
}

char *CommandResultText(char const *text)
{
    return strdup(text ? text : "");
}

char *CommandResultText(std::string const &text)
{
    // Results are C strings: a NUL inside the text ends them.
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
