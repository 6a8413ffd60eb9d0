// The edit box's per-frame input: the blinking cursor, the remembered current text, and
// the mouse (placing the cursor, Shift-clicks, drags and double-click word selection).
#include "gui/EditBox.h"

#include "foundation/HighResTime.h"
#include "foundation/Service.h"
#include "foundation/TextCells.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/MenuBar.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "settings/WidgetHistory.h"

namespace {

constexpr double kBlinkSeconds = 0.5;
constexpr int kMenuKey = 93;

} // namespace

void EditBox::AdvanceInput()
{
    Widget const *owner = GetParent();
    if (owner && owner->IsFocused()) {
        OfferContextMenu();
        StepBlink();
        if (m_editedThisFrame)
            if (WidgetHistory *history = Service<WidgetHistory>::Get())
                history->SetText(m_history.Key().c_str(), GetText().c_str());
    }
    m_editedThisFrame = false;
    AdvanceMouse();
    // Only what the user selects while working in the box, never a box's starting selection.
    m_primaryOffer.Update(owner && owner->IsFocused() && m_text.HasSelection(),
                          {static_cast<long long>(m_text.SelectionStart()), static_cast<long long>(m_text.SelectionEnd()), 0, 0},
                          [&] { return std::string(m_text.SelectedText()); });
    KeepCursorInView();
}

// At the mouse for a right click, under the box's middle for the menu key.
void EditBox::OfferContextMenu()
{
    InputManager const *input = Service<InputManager>::Get();
    MenuBar *bar = FindMenuBar();
    if (!input || !bar)
        return;
    if (IsMouseOver() && input->IsButtonReleased(MouseButton::Right))
        m_contextMenu.SetRect(input->GetMouseX(), input->GetMouseY(), -1, -1);
    else if (input->WasKeyReleased(kMenuKey))
        m_contextMenu.SetRect(Left() + Width() / 2, Top() + Height() - 2, -1, -1);
    else
        return;
    bar->ShowContextMenu(m_contextMenu);
}

void EditBox::StepBlink()
{
    double const now = GetHighResTime();
    if (now >= m_blinkTime) {
        m_blinkVisible = !m_blinkVisible;
        m_blinkTime = now + kBlinkSeconds;
    }
    GetFramePacer().RequestWakeUpBy(m_blinkTime);
}

void EditBox::AdvanceMouse()
{
    InputManager const *input = Service<InputManager>::Get();
    if (!input)
        return;
    if (IsMouseOver() || m_dragging) {
        if (GuiManager *gui = Service<GuiManager>::Get())
            gui->SetCursorKind(CursorKind::TextBeam);
        if (m_pressIgnored) {
            // Until the button is let go.
        } else if (input->IsTripleClick() && IsMouseOver()) {
            SelectAll(); // the whole line a box holds
            m_dragging = false;
            m_pressIgnored = true;
        } else if (input->IsDoubleClick() && IsMouseOver()) {
            m_text.SelectRunAt(CharacterIndexAtMouse(false));
            m_dragging = false;
            m_pressIgnored = true;
            CursorMoved();
        } else if (input->IsLeftButtonClicked() && IsMouseOver()) {
            bool const extend = input->IsKeyHeld(InputManager::kKeyShift);
            m_text.MoveTo(CharacterIndexAtMouse(true), extend);
            m_dragging = true;
            CursorMoved();
        } else if (m_dragging && input->IsLeftButtonHeld()) {
            m_text.MoveTo(CharacterIndexAtMouse(true), true);
            CursorMoved();
        }
    }
    if (!input->IsLeftButtonHeld()) {
        m_dragging = false;
        m_pressIgnored = false;
    }
}

// The text as drawn, scrolled: nearestBoundary gives the gap between characters nearest
// to the mouse (where a click puts the cursor), else the character under it.
std::size_t EditBox::CharacterIndexAtMouse(bool nearestBoundary) const
{
    InputManager const *input = Service<InputManager>::Get();
    TextRenderer const *font = GetPropFont();
    std::string const &text = GetText();
    if (!input || !font)
        return 0;
    int const offset = input->GetMouseX() - TextLeft();
    int x = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t const next = TextCells::NextCharStart(text, at);
        int const width = TextWidth(font, text.c_str() + at, int(next - at));
        if (offset < x + (nearestBoundary ? width / 2 : width))
            return at;
        x += width;
        at = next;
    }
    return text.size();
}
