/*
 * Builds command answers and converts them to text or to the C-style results. Text and failure
 * reason share one string, so the getters check the kind before handing it out.
 */
#include "commands/CommandValue.h"

#include "commands/CommandReceiver.h"

#include <cstdlib>
#include <cstring>

CommandValue CommandValue::Text(std::string text)
{
    CommandValue value(Kind::Text);
    value.m_text = std::move(text);
    return value;
}

CommandValue CommandValue::Integer(long long number)
{
    CommandValue value(Kind::Integer);
    value.m_integer = number;
    return value;
}

CommandValue CommandValue::Failed(std::string reason)
{
    CommandValue value(Kind::Failed);
    value.m_text = std::move(reason);
    return value;
}

std::string const &CommandValue::GetText() const
{
    static std::string const empty;
    // The static empty string outlives the call, as a returned reference must.
    return m_kind == Kind::Text ? m_text : empty;
}

std::string const &CommandValue::GetReason() const
{
    static std::string const empty;
    return m_kind == Kind::Failed ? m_text : empty;
}

std::string CommandValue::ToText() const
{
    // Other kinds go through GetText, so a failure gives empty text, not its reason.
    if (m_kind == Kind::Integer)
        return std::to_string(m_integer);
    return GetText();
}

char *CommandValue::ToCResult() const
{
    switch (m_kind) {
    case Kind::None:
        return nullptr;
    case Kind::Nothing:
        return CommandNothing();
    case Kind::Failed:
        // Allocated, not a literal, because FreeCommandResult will free it.
        return strdup("-1");
    case Kind::Text:
    case Kind::Integer:
        break;
    }
    // C strings: a NUL inside the text ends them.
    std::string const text = ToText();
    // One extra byte for the terminator: Integer 42 becomes "42" in 3 bytes.
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
