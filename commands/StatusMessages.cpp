/*
 * Holds a single current message for the status bar. Plain and formatted messages, errors and
 * offers pass through PostStatusMessage, which overwrites the previous message in place and raises
 * its serial, so a reader can notice a new message even when its text is the same.
 */
#include "commands/StatusMessages.h"

#include "foundation/Diagnostics.h"
#include "foundation/HighResTime.h"

#include <cstdarg>

namespace {

// The status bar's message buffer holds 255 characters; longer texts are cut.
constexpr size_t kMaxStatusText = 255;

StatusMessage &Current()
{
    static StatusMessage message;
    return message;
}

} // namespace

void PostStatusMessage(std::string const &text, bool isError)
{
    StatusMessage &message = Current();
    message.text = text.substr(0, kMaxStatusText);
    message.actions.clear();
    message.isError = isError;
    message.time = GetHighResTime();
    ++message.serial;
    DebugOut("%s: %s\n", isError ? "Error" : "Message", message.text.c_str());
}

void PostStatusOffer(std::string const &text, std::vector<StatusAction> actions)
{
    // Posting empties the actions, so the offer's own can be attached only afterwards.
    PostStatusMessage(text, false);
    Current().actions = std::move(actions);
}

void ShowMessage(char const *format, ...)
{
    va_list args;
    va_start(args, format);
    PostStatusMessage(FormatStringV(format, args), false);
    va_end(args);
}

void ShowError(char const *format, ...)
{
    va_list args;
    va_start(args, format);
    PostStatusMessage(FormatStringV(format, args), true);
    va_end(args);
}

StatusMessage const &GetStatusMessage()
{
    return Current();
}

void ClearStatusMessage()
{
    // The serial is left alone, since clearing posts nothing new.
    StatusMessage &message = Current();
    message.text.clear();
    message.actions.clear();
    message.isError = false;
    message.time = -1.0;
}
