// The bottom line of the window: the latest message or error posted with ShowMessage or
// ShowError (commands/StatusMessages.h) with the buttons of the choices a message offers
// (PostStatusOffer), and otherwise "RECORDING MACRO" while a macro is recorded and the
// current document's cursor, language, file and selection figures. A click on the
// language opens the menu of languages.
//
// Also the receiver "StatusBar" outside the tree, for "ShowMessage" and "ShowError".
#pragma once

#include "gui/DocumentStatus.h"
#include "gui/PressBehaviour.h"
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
    static Command<StatusBar> const kCommands[];
    void AdvanceOffer(InputManager const *input);
    void OfferLanguageMenu();

    // The offered choices and the language's name are clicked as buttons are.
    PressBehaviour m_offerPress;
    int m_offerArmed = -1; // the choice the press went down on
    PressBehaviour m_languagePress;
};

// The menu of syntax languages (View > Language), filled by start-up; a click on the
// language's name on the bar opens it too.
inline constexpr char kLanguagesMenu[] = "Languages";
// The index of the language's name among the document items.
inline constexpr size_t kLanguageItem = 1;
// Shown, in red beside a red dot, while a macro is recorded.
inline constexpr char kRecordingText[] = "RECORDING MACRO";

// A message goes once it is older than a second and the user lets go of a key or a mouse
// button, or once it is older than ten seconds.
bool IsStatusMessageOver(double age, bool keyOrButtonReleased);

// The document items, right to left as they are drawn: the cursor first, then the
// document's language ("Plain text" without one).
std::vector<std::string> DocumentStatusItems(DocumentStatus const &status);

// Where the items are drawn: right-aligned from rightEnd leftwards, a gap between them.
struct PlacedStatusItem {
    std::string text;
    int left = 0;  // the first pixel column of the text
    int right = 0; // one past its last
};
class TextRenderer;
std::vector<PlacedStatusItem> PlaceDocumentStatusItems(DocumentStatus const &status, TextRenderer const *font,
                                                       int rightEnd);

// The number with a comma every three digits: 1234567 gives "1,234,567".
std::string WithThousandsCommas(std::int64_t number);
