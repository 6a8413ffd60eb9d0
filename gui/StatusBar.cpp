#include "gui/StatusBar.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "gui/DebugState.h"
#include "foundation/Bitmap.h"
#include "foundation/HighResTime.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/CommandHistory.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

#include <cmath>
#include <strings.h>

namespace {

constexpr double kMessageMinSeconds = 1.0;
constexpr double kMessageMaxSeconds = 10.0;
constexpr int kTextLeft = 10;
constexpr int kItemGap = 40;
Colour const kErrorRed(200, 0, 0);
Colour const kWhite(255, 255, 255);

bool AnyKeyOrButtonReleased(InputManager const &input)
{
    return input.GetKeysReleasedCount() > 0 || input.IsButtonReleased(MouseButton::Left) ||
           input.IsButtonReleased(MouseButton::Middle) || input.IsButtonReleased(MouseButton::Right);
}

bool IsRecordingMacro()
{
    GuiManager *gui = Service<GuiManager>::Get();
    auto *history = gui ? dynamic_cast<CommandHistory *>(gui->GetWidgetByName("CommandHistory")) : nullptr;
    return history && history->IsRecording();
}

} // namespace

bool IsStatusMessageOver(double age, bool keyOrButtonReleased)
{
    return age > kMessageMaxSeconds || (age > kMessageMinSeconds && keyOrButtonReleased);
}

std::string WithThousandsCommas(std::int64_t number)
{
    // Built left to right: the digits of the first group, then ",ddd" per group.
    std::string const digits = std::to_string(number < 0 ? -number : number);
    std::string out = number < 0 ? "-" : "";
    size_t const first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, first);
    for (size_t at = first; at < digits.size(); at += 3) {
        out += ',';
        out.append(digits, at, 3);
    }
    return out;
}

std::vector<std::string> DocumentStatusItems(DocumentStatus const &status)
{
    std::vector<std::string> items;
    items.push_back("Ln " + std::to_string(status.cursorLine + 1) + ", Col " + std::to_string(status.visualColumn + 1));
    if (status.hasFile) {
        items.push_back("Modified: " + status.modified);
        items.push_back("Size: " + WithThousandsCommas(status.fileSize));
        if (status.readOnly)
            items.push_back("Read Only");
    }
    if (!status.lineEnding.empty())
        items.push_back(status.lineEnding);
    items.push_back("Lines: " + WithThousandsCommas(status.lineCount));
    if (status.hasSelection)
        items.push_back("Selection: Bytes " + std::to_string(status.selectionBytes) + ", Lines " +
                        std::to_string(status.selectionLines));
    return items;
}

StatusBar::StatusBar(Widget *parent) : Widget("StatusBar", parent, 20)
{
    SetStretch(false);
    SetFocusable(false);
    SetPreferredHeight(GuiLineHeight());
    RegisterCommandReceiver(this);
}

StatusBar::~StatusBar()
{
    UnregisterCommandReceiver(this);
}

char *StatusBar::HandleCommand(char const *sender, char const *command, char const *argument)
{
    bool const error = strcasecmp(command, "ShowError") == 0;
    if (!error && strcasecmp(command, "ShowMessage") != 0)
        return Widget::HandleCommand(sender, command, argument);
    if (!argument || !*argument)
        ShowError("%s needs the text to show", error ? "ShowError" : "ShowMessage");
    else
        PostStatusMessage(argument, error);
    return CommandNothing();
}

void StatusBar::Advance()
{
    StatusMessage const &message = GetStatusMessage();
    if (message.text.empty())
        return;
    InputManager const *input = Service<InputManager>::Get();
    if (IsStatusMessageOver(GetHighResTime() - message.time, input && AnyKeyOrButtonReleased(*input)))
        ClearStatusMessage();
    else
        GetFramePacer().RequestWakeUpBy(message.time + kMessageMaxSeconds); // and is gone then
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
        return;
    }

    DrawFilledRect(Left(), Top(), Width(), Height(), colours.frame);
    // Blinks once a second.
    if (IsRecordingMacro())
        GetFramePacer().RequestWakeUpBy((std::floor(GetHighResTime() * 2.0) + 1.0) / 2.0);
    if (IsRecordingMacro() && int(std::floor(GetHighResTime() * 2.0)) % 2 == 1) {
        SetTextColour(kErrorRed);
        DrawString(font, Left() + kTextLeft, Top(), "RECORDING MACRO");
    }
    if (std::string const debugging = DebugStatusText(Service<DebugState>::Get()); !debugging.empty()) {
        SetTextColour(colours.textOnFrame);
        DrawString(font, Left(), Top(), debugging.c_str());
    }
    GuiManager *gui = Service<GuiManager>::Get();
    auto *source = gui ? dynamic_cast<DocumentStatusSource *>(gui->GetWidgetByName("CurrentDoc")) : nullptr;
    if (!source)
        return;
    SetTextColour(colours.textOnFrame);
    // Right-aligned, from the right end leftwards.
    int x = Left() + Width() - 1;
    for (std::string const &item : DocumentStatusItems(source->GetDocumentStatus()))
        x -= DrawStringRightF(font, x, Top(), "%s", item.c_str()) + kItemGap;
}
