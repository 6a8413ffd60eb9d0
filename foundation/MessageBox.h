// Modal message boxes, as the lowest layers see them.
//
// The window system shows them (the platform installs itself as the MessageBoxHandler
// service at start-up); until then, and wherever none is installed, the text goes to
// standard error and the safest answer comes back.
#pragma once

#include <string_view>

enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No };

class MessageBoxHandler {
public:
    virtual ~MessageBoxHandler() = default;
    // Shows a modal box on the main thread and returns the button chosen.
    virtual MessageBoxAnswer ShowMessageBox(std::string_view title, std::string_view text,
                                            MessageBoxButtons buttons) = 0;
};

// Through the installed handler, else on standard error with the safest answer.
MessageBoxAnswer ShowMessageBox(std::string_view title, std::string_view text, MessageBoxButtons buttons);

// The safest answer of a button set (Cancel where there is one, else No): never a choice
// that discards work. Used wherever a box cannot be shown.
MessageBoxAnswer SafestAnswer(MessageBoxButtons buttons);
