// The bottom line of the window: the latest message or error posted with ShowMessage or
// ShowError (commands/StatusMessages.h) with the buttons of the choices a message offers
// (PostStatusOffer), and otherwise "RECORDING MACRO" while a macro is
// recorded and the current document's cursor, file and selection figures.
//
// Also the receiver "StatusBar" outside the tree, for "ShowMessage" and "ShowError".
#pragma once

#include "gui/DocumentStatus.h"
#include "gui/Widget.h"

#include <string>
#include <vector>

class InputManager;

class StatusBar : public Widget {
public:
    explicit StatusBar(Widget *parent);
    ~StatusBar() override;

    // "ShowMessage" and "ShowError" show the argument as it is (not as a format).
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    void Advance() override;
    void Render() override;

private:
    void AdvanceOffer(InputManager const *input);
    static Command<StatusBar> const kCommands[];
};

// A message goes once it is older than a second and the user lets go of a key or a mouse
// button, or once it is older than ten seconds.
bool IsStatusMessageOver(double age, bool keyOrButtonReleased);

// The document items, right to left as they are drawn: the cursor first.
std::vector<std::string> DocumentStatusItems(DocumentStatus const &status);

// The number with a comma every three digits: 1234567 gives "1,234,567".
std::string WithThousandsCommas(std::int64_t number);
