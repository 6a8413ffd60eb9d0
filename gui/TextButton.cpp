/*
 * Draws a labelled push button and turns a completed click into a command to its parent, the
 * command being the button's own name. The constructor registers the Alt hotkey with the same
 * target and command, so both routes end in the owner's command handling. Advance feeds the press
 * state from the mouse, and Render only reads it.
 */
#include "gui/TextButton.h"

#include "commands/CommandSender.h"
#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/ShadedBox.h"
#include "gui/SmallWidgetHotkey.h"
#include "platform/InputManager.h"

namespace {
Colour const kBlack(0, 0, 0);
Colour const kWhite(255, 255, 255);
} // namespace

TextButton::TextButton(char const *name, Widget *owner, char const *label, int hotkeyIndex, char const *hint)
    : Widget(name, owner, 20), m_label(label), m_hint(hint), m_hotkeyIndex(hotkeyIndex)
{
    // For "Save" the indexes 0 to 3 are kept; anything else becomes -1, so Render never measures
    // past the label's end.
    if (hotkeyIndex < 0 || size_t(hotkeyIndex) >= m_label.size())
        m_hotkeyIndex = -1;
    else if (owner)
        RegisterAltHotkey(m_label[size_t(hotkeyIndex)], owner->GetName(), GetName(), owner->GetName());
}

void TextButton::Advance()
{
    InputManager const *input = Service<InputManager>::Get();
    if (!input)
        return;
    bool const over = IsMouseOver();
    if (m_press.Update(*input, over))
        if (Widget *owner = GetParent())
            SendCommandAndFree("TextButton", owner->GetName(), GetName(), nullptr);
    // The hint is passed as an argument to "%s", so a percent sign in it is shown as it is.
    if (over && m_hint)
        if (GuiManager *gui = Service<GuiManager>::Get())
            gui->SetHintAtMouse(Left(), Top(), Width(), Height(), kWhite, "%s", m_hint);
}

void TextButton::Render()
{
    ProfileScope section("TextButton");
    DrawBarBoxH(Left(), Top(), Width(), Height());
    TextRenderer const *font = GetPropFont();
    int const lineHeight = GuiLineHeight();
    // A pressed look shifts the label one pixel right and down; the underline follows because it
    // is placed from x and y.
    int const sunk = m_press.LooksPressed(IsMouseOver()) ? 1 : 0;
    int const x = Left() + (Width() - TextWidth(font, m_label.c_str())) / 2 + sunk;
    int const y = Top() + (Height() - lineHeight) / 2 + sunk;
    SetTextColour(kBlack);
    DrawString(font, x, y, m_label.c_str());
    if (m_hotkeyIndex >= 0) {
        // The width of the characters before the hotkey letter is the underline's offset: for
        // index 2, the first two characters.
        int const before = TextWidth(font, m_label.c_str(), m_hotkeyIndex);
        DrawHLine(x + before, y + lineHeight - 1, TextWidth(font, m_label.c_str() + m_hotkeyIndex, 1), kBlack);
    }
}
