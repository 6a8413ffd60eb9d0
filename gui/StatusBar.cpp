/*
 * Runs the one-line bar that shows, in order of precedence, a posted message, the first key of a
 * pending chord, or the normal state: macro recording, debugging and facts about the current
 * document. Advance decides when the shared status message ends and handles clicks, either on an
 * offer's buttons or on the language name; Render draws whichever state applies. Hit tests and
 * drawing use the same layout functions with the same font and ends, so a click lands on what is
 * seen. Document facts are fetched afresh from the widget named "CurrentDoc" whenever they are
 * needed.
 */
#include "gui/StatusBar.h"

#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/UiScale.h"
#include "gui/DebugState.h"
#include "foundation/Bitmap.h"
#include "foundation/HighResTime.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/CommandHistory.h"
#include "gui/GuiManager.h"
#include "gui/StatusOfferButtons.h"
#include "gui/Menu.h"
#include "gui/MenuBar.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

#include <strings.h>

namespace {

// A message stays at least this long, so the release of the very key that caused it does not wipe
// it out.
constexpr double kMessageMinSeconds = 1.0;
constexpr double kMessageMaxSeconds = 10.0;
// Offers get longer, because someone has to read and click them; key releases do not end them.
constexpr double kOfferMaxSeconds = 60.0;
constexpr ScaledLength kTextLeft{10};
constexpr ScaledLength kItemGap{40};
Colour const kErrorRed(200, 0, 0);
Colour const kWhite(255, 255, 255);

bool AnyKeyOrButtonReleased(InputManager const &input)
{
    return input.GetKeysReleasedCount() > 0 || input.IsButtonReleased(MouseButton::Left) ||
           input.IsButtonReleased(MouseButton::Middle) || input.IsButtonReleased(MouseButton::Right);
}

char const kPlainText[] = "Plain text";

bool IsRecordingMacro()
{
    GuiManager *gui = Service<GuiManager>::Get();
    auto *history = gui ? dynamic_cast<CommandHistory *>(gui->GetWidgetByName("CommandHistory")) : nullptr;
    return history && history->IsRecording();
}

// Gives null without a GUI manager, without a "CurrentDoc" widget, or when that widget is no
// DocumentStatusSource, so callers have to check.
DocumentStatusSource *CurrentDocumentStatus()
{
    GuiManager *gui = Service<GuiManager>::Get();
    return gui ? dynamic_cast<DocumentStatusSource *>(gui->GetWidgetByName("CurrentDoc")) : nullptr;
}

} // namespace

std::vector<PlacedStatusItem> PlaceDocumentStatusItems(DocumentStatus const &status, TextRenderer const *font,
                                                       int rightEnd)
{
    std::vector<PlacedStatusItem> placed;
    // x is the right end left for the next item and moves leftwards. With rightEnd 1000, widths 50
    // and 60 and scale 1, the first item spans 948 to 998 and the second 848 to 908, which leaves
    // the gap of 40.
    int x = rightEnd;
    for (std::string &item : DocumentStatusItems(status)) {
        int const width = TextWidth(font, item.c_str());
        placed.push_back({std::move(item), x - width - 2, x - 2});
        x -= width + kItemGap;
    }
    return placed;
}

bool IsStatusMessageOver(double age, bool keyOrButtonReleased)
{
    // At 0.5 seconds a key release changes nothing, at 1.5 it ends the message, and past 10 the
    // message ends by itself.
    return age > kMessageMaxSeconds || (age > kMessageMinSeconds && keyOrButtonReleased);
}

std::string WithThousandsCommas(std::int64_t number)
{
    // Built left to right: the digits of the first group, then ",ddd" per group.
    std::string const digits = std::to_string(number < 0 ? -number : number);
    std::string out = number < 0 ? "-" : "";
    // 1234567 has 7 digits, so the first group is 1 digit and the result "1,234,567". With 6
    // digits the remainder 0 becomes a full group of 3, which avoids a leading comma.
    size_t const first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, first);
    for (size_t at = first; at < digits.size(); at += 3) {
        out += ',';
        out.append(digits, at, 3);
    }
    return out;
}

// The order matters: PlaceDocumentStatusItems puts the first item rightmost, and OfferLanguageMenu
// finds the language by a fixed index. Position and language are added unconditionally before the
// optional items, so that index does not shift. Line and column count from 0 in the status and
// from 1 on screen.
std::vector<std::string> DocumentStatusItems(DocumentStatus const &status)
{
    std::vector<std::string> items;
    items.push_back("Ln " + std::to_string(status.cursorLine + 1) + ", Col " + std::to_string(status.visualColumn + 1));
    items.push_back(status.language.empty() ? kPlainText : status.language);
    if (status.hasFile) {
        items.push_back("Modified: " + status.modified);
        items.push_back("Size: " + WithThousandsCommas(status.fileSize));
        if (status.readOnly)
            items.push_back("Read Only");
    }
    if (!status.lineEnding.empty())
        items.push_back(status.lineEnding);
    items.push_back("Lines: " + WithThousandsCommas(status.lineCount));
    if (status.selectionCount > 1)
        items.push_back(WithThousandsCommas(status.selectionCount) + " selections");
    if (status.hasSelection)
        items.push_back("Selection: Bytes " + std::to_string(status.selectionBytes) + ", Lines " +
                        std::to_string(status.selectionLines));
    if (!status.branch.empty())
        items.push_back("Branch: " + status.branch);
    return items;
}

StatusBar::StatusBar(Widget *parent) : Widget("StatusBar", parent, 20)
{
    SetStretch(false);
    SetFocusable(false);
    SetPreferredHeight(GuiLineHeight());
    RegisterCommandReceiver(this);
}

// Undoes the constructor's registration, so that no command is sent to a destroyed bar.
StatusBar::~StatusBar()
{
    UnregisterCommandReceiver(this);
}

namespace {

// Missing text is reported as an error even for ShowMessage, since Advance and Render take an
// empty message text to mean that there is no message.
void Post(char const *argument, bool error)
{
    if (!argument || !*argument)
        ShowError("%s needs the text to show", error ? "ShowError" : "ShowMessage");
    else
        PostStatusMessage(argument, error);
}

} // namespace

Command<StatusBar> const StatusBar::kCommands[] = {
    {"ShowMessage", "Show a message on the status bar", [](StatusBar &, char const *a) { Post(a, false); }, 0,
     Takes("text")},
    {"ShowError", "Show an error on the status bar", [](StatusBar &, char const *a) { Post(a, true); }, 0,
     Takes("text")},
};

std::vector<CommandInfo> StatusBar::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

// The bar's own table is asked first, so its commands take precedence over any of the same name in
// the base widget.
CommandValue StatusBar::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (CommandValue value = RunCommand(kCommands, *this, command, argument); value.IsHandled())
        return value;
    return Widget::HandleCommand(sender, command, argument);
}

// Three cases: no message, when the language name can be clicked; an offer, which has its own time
// limit and clicks; or a plain message, which ends by age or by a release after the first second.
// The requested wake-up lets the age limit be noticed even if nothing else causes a frame.
void StatusBar::Advance()
{
    SetPreferredHeight(GuiLineHeight()); // the interface font may have been made anew
    StatusMessage const &message = GetStatusMessage();
    if (message.text.empty()) {
        OfferLanguageMenu();
        return;
    }
    InputManager const *input = Service<InputManager>::Get();
    if (!message.actions.empty()) {
        AdvanceOffer(input);
        return;
    }
    if (IsStatusMessageOver(GetHighResTime() - message.time, input && AnyKeyOrButtonReleased(*input)))
        ClearStatusMessage();
    else
        GetFramePacer().RequestWakeUpBy(message.time + kMessageMaxSeconds); // and is gone then
}

// A click on one of the offered choices sends its command; the offer goes with it.
void StatusBar::AdvanceOffer(InputManager const *input)
{
    StatusMessage const &message = GetStatusMessage();
    if (GetHighResTime() - message.time > kOfferMaxSeconds) {
        ClearStatusMessage();
        return;
    }
    if (!input)
        return;
    int const under = IsMouseOver()
                          ? OfferButtonAt(LayOutOfferButtons(GetPropFont(), Left() + kTextLeft, message),
                                          input->GetMouseX())
                          : -1;
    // Remembers the choice where the press began, or -1 outside them, so pressing on one choice
    // and releasing on another sends nothing.
    if (input->IsLeftButtonPressed())
        m_offerArmed = under;
    if (!m_offerPress.Update(*input, under >= 0 && under == m_offerArmed) ||
        size_t(m_offerArmed) >= message.actions.size())
        return;
    // Copied because message refers to the shared status message, which is cleared next. Clearing
    // comes before sending so that a message posted by the command itself is not wiped out.
    StatusAction const action = message.actions[size_t(m_offerArmed)];
    ClearStatusMessage();
    SendCommandAndFree("StatusBar", action.receiver.c_str(), action.command.c_str(), action.argument.c_str());
}

// A click on the language's name opens the menu of languages over it (the menu bar's
// "Languages" menu, which View > Language opens too).
void StatusBar::OfferLanguageMenu()
{
    InputManager const *input = Service<InputManager>::Get();
    DocumentStatusSource *source = CurrentDocumentStatus();
    MenuBar *bar = FindMenuBar();
    Menu *menu = bar ? bar->FindSubmenu(kLanguagesMenu) : nullptr;
    if (!input || !source || !menu)
        return;
    std::vector<PlacedStatusItem> const placed =
        PlaceDocumentStatusItems(source->GetDocumentStatus(), GetPropFont(), Left() + Width() - 1);
    int const x = input->GetMouseX();
    // The size is checked before the item is read, and the right end is exclusive, so the gap
    // between items does not count as the name.
    bool const overName = IsMouseOver() && placed.size() > kLanguageItem && x >= placed[kLanguageItem].left &&
                          x < placed[kLanguageItem].right;
    if (!m_languagePress.Update(*input, overName))
        return;
    menu->SetRect(placed[kLanguageItem].left, Top(), -1, -1); // moved up into the window
    bar->ShowContextMenu(*menu);
}

void StatusBar::Render()
{
    ProfileScope section("StatusBar");
    GuiColours const &colours = CurrentGuiColours();
    TextRenderer const *font = GetPropFont();
    SetClipRect(Left(), Top(), Width(), Height());
    StatusMessage const &message = GetStatusMessage();
    if (!message.text.empty()) {
        DrawFilledRect(Left(), Top(), Width(), Height(), message.isError ? kErrorRed : colours.frameEdge);
        SetTextColour(kWhite);
        DrawString(font, Left() + kTextLeft, Top(), message.text.c_str());
        RenderOfferButtons(font, LayOutOfferButtons(font, Left() + kTextLeft, message), message, Top(), Height());
        return;
    }
    // A chord's first key waits for the second: said until it comes, whatever is released.
    KeyboardShortcuts const *shortcuts = Service<KeyboardShortcuts>::Get();
    if (std::string const chord = shortcuts ? shortcuts->PendingChordText() : ""; !chord.empty()) {
        DrawFilledRect(Left(), Top(), Width(), Height(), colours.frameEdge);
        SetTextColour(kWhite);
        DrawString(font, Left() + kTextLeft, Top(), chord.c_str());
        return;
    }

    DrawFilledRect(Left(), Top(), Width(), Height(), colours.frame);
    int x = Left() + kTextLeft;
    // Steady while recording: a blink could rest in its dark half while no frame is drawn.
    if (IsRecordingMacro()) {
        // Half the bar's height but at least 4 pixels: a height of 20 gives a dot of 10, set 5
        // below the top.
        int const dot = std::max(Height() / 2, 4);
        DrawFilledRect(x, Top() + (Height() - dot) / 2, dot, dot, kErrorRed);
        SetTextColour(kErrorRed);
        x += dot + 4;
        // Moves x past the dot and the text, so that the debugging text starts clear of them;
        // without a recording it starts at the left margin.
        x += DrawString(font, x, Top(), kRecordingText) + kItemGap;
    }
    if (std::string const debugging = DebugStatusText(Service<DebugState>::Get()); !debugging.empty()) {
        SetTextColour(colours.textOnFrame);
        DrawString(font, x, Top(), debugging.c_str());
    }
    DocumentStatusSource *source = CurrentDocumentStatus();
    if (!source)
        return;
    SetTextColour(colours.textOnFrame);
    for (PlacedStatusItem const &item : PlaceDocumentStatusItems(source->GetDocumentStatus(), font, Left() + Width() - 1))
        DrawString(font, item.left, Top(), item.text.c_str());
}
