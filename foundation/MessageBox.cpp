/*
 * Passes a message box to the installed handler and returns its answer; with no handler the text
 * is printed and SafestAnswer stands in for the user.
 */
#include "foundation/MessageBox.h"

#include "foundation/Service.h"

#include <cstdio>

MessageBoxAnswer ShowMessageBox(std::string_view title, std::string_view text, MessageBoxButtons buttons)
{
    if (MessageBoxHandler *handler = Service<MessageBoxHandler>::Get())
        return handler->ShowMessageBox(title, text, buttons);
    // A string_view need not end in a zero byte, so each length is passed along with its text;
    // "%.*s" takes it as an int.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    return SafestAnswer(buttons);
}

MessageBoxAnswer SafestAnswer(MessageBoxButtons buttons)
{
    switch (buttons) {
    case MessageBoxButtons::Ok: return MessageBoxAnswer::Ok;
    case MessageBoxButtons::YesNo: return MessageBoxAnswer::No;
    case MessageBoxButtons::OkCancel:
    case MessageBoxButtons::YesNoCancel: return MessageBoxAnswer::Cancel;
    }
    return MessageBoxAnswer::Cancel;
}
