// The menu bar's frame: the Alt key, hovering and clicking titles, the keyboard while the
// bar has the focus, and the context menu.
#include "gui/MenuBar.h"

#include "foundation/Service.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

#include <cctype>

namespace {

constexpr int kLeftKey = 37;
constexpr int kUpKey = 38;
constexpr int kRightKey = 39;
constexpr int kDownKey = 40;

bool IsModifier(int code)
{
    return code == InputManager::kKeyShift || code == InputManager::kKeyCtrl || code == InputManager::kKeyAlt;
}

// A key other than Alt went down this frame or is held, or a button was pressed.
bool SomethingBesidesAlt(InputManager const &input)
{
    for (int code = 0; code < InputManager::kKeyCount; ++code) {
        if (code == InputManager::kKeyAlt)
            continue;
        if (input.WasKeyPressed(code) || (input.IsKeyHeld(code) && !IsModifier(code)))
            return true;
    }
    return input.IsButtonPressed(MouseButton::Left) || input.IsButtonPressed(MouseButton::Right) ||
           input.IsButtonPressed(MouseButton::Middle);
}

bool MouseMoved(InputManager const &input)
{
    return input.GetMouseDX() != 0 || input.GetMouseDY() != 0;
}

} // namespace

void MenuBar::Advance()
{
    SetPreferredHeight(GuiLineHeight() + ScaledPixels(1)); // the interface font may have been made anew
    InputManager const *input = Service<InputManager>::Get();
    if (!input)
        return;
    RefreshRecentFiles();
    UpdateAltState(*input);
    if (!input->IsWindowActive())
        CloseMenus();
    if (!m_current)
        AdvanceIdle(*input);
    else
        AdvanceCurrentMenu(*input, TitleAt(input->GetMouseX(), input->GetMouseY()));
    AdvanceContextMenu(*input);
    if (input->WasKeyReleased(InputManager::kKeyAlt))
        m_altState = AltState::Idle;
}

void MenuBar::UpdateAltState(InputManager const &input)
{
    if (input.IsKeyHeld(InputManager::kKeyAlt)) {
        if (m_altState == AltState::Idle)
            m_altState = AltState::Alone;
        if (SomethingBesidesAlt(input))
            m_altState = AltState::Combined;
    } else if (input.IsKeyHeld(InputManager::kKeyShift) || input.IsKeyHeld(InputManager::kKeyCtrl)) {
        CloseMenus();
    }
}

bool MenuBar::AltTapped(InputManager const &input) const
{
    return input.WasKeyReleased(InputManager::kKeyAlt) && m_altState == AltState::Alone;
}

// No title highlighted: an Alt tap highlights the first, the mouse the one it is over.
void MenuBar::AdvanceIdle(InputManager const &input)
{
    if (AltTapped(input) && !m_menus.empty()) {
        TakeFocus();
        m_current = m_menus.front().get();
        GetFramePacer().ResetCounter();
        return;
    }
    if (Menu *hover = TitleAt(input.GetMouseX(), input.GetMouseY())) {
        m_current = hover;
        GetFramePacer().ResetCounter();
    }
}

void MenuBar::FollowMouseAndArrows(InputManager const &input, Menu *hover)
{
    Menu *before = m_current;
    if (IsFocused()) {
        if (input.WasKeyPressed(kLeftKey) && !SubmenuTakesKey(kLeftKey))
            m_current = Neighbour(-1);
        else if (input.WasKeyPressed(kRightKey) && !SubmenuTakesKey(kRightKey))
            m_current = Neighbour(1);
        if (hover && MouseMoved(input))
            m_current = hover;
    } else if (hover != m_current && (!m_open || hover)) {
        m_current = hover;
    }
    if (m_current == before)
        return;
    // Drawn at once when the highlight moves, and only then: an open menu with the mouse
    // resting on it lets the frame loop rest.
    GetFramePacer().ResetCounter();
    if (before)
        before->CloseSubmenu();
    if (m_current) {
        if (m_open)
            m_current->SelectFirst();
        else
            m_current->SetSelected(-1);
    }
}

bool MenuBar::ShouldClose(InputManager const &input, Menu *hover) const
{
    if (IsFocused() && AltTapped(input))
        return true;
    // Escape closes an open submenu first.
    if (IsFocused() && input.WasKeyPressed(InputManager::kKeyEscape) && !(m_open && m_current->GetOpenSubmenu()))
        return true;
    if (!input.IsLeftButtonPressed())
        return false;
    bool const overPopup = m_open && m_current->IsOverPopup(input.GetMouseX(), input.GetMouseY());
    // A click outside the bar and the popup, or on the open menu's own title.
    return (!hover && !overPopup) || (m_open && hover == m_current);
}

void MenuBar::AdvanceCurrentMenu(InputManager const &input, Menu *hover)
{
    FollowMouseAndArrows(input, hover);
    if (ShouldClose(input, hover)) {
        CloseMenus();
        return;
    }
    if (AltTapped(input) && !IsFocused() && !m_menus.empty()) {
        TakeFocus();
        m_current = m_menus.front().get();
    }
    if (!m_current)
        return;
    if (m_open) {
        m_current->Advance();
        return;
    }
    if (input.IsLeftButtonPressed() && hover) {
        OpenMenu(hover, false);
        return;
    }
    if (IsFocused())
        OpenFromKeyboard(input);
}

// With a title highlighted: its first letter opens a menu, and so do Up, Down and Enter.
void MenuBar::OpenFromKeyboard(InputManager const &input)
{
    for (char const typed : input.GetCharacters()) {
        int const lower = std::tolower(static_cast<unsigned char>(typed));
        for (auto const &menu : m_menus) {
            if (std::tolower(static_cast<unsigned char>(menu->GetName()[0])) == lower) {
                OpenMenu(menu.get(), true);
                return;
            }
        }
    }
    if (input.WasKeyPressed(kUpKey) || input.WasKeyPressed(kDownKey) ||
        input.WasKeyPressed(InputManager::kKeyEnter))
        OpenMenu(m_current, true);
}

void MenuBar::AdvanceContextMenu(InputManager const &input)
{
    if (!m_contextMenu)
        return;
    if (IsFocused() && input.WasKeyPressed(InputManager::kKeyEscape) && !m_contextMenu->GetOpenSubmenu()) {
        CloseMenus();
        return;
    }
    bool const pressed = input.IsButtonPressed(MouseButton::Left) || input.IsButtonPressed(MouseButton::Right);
    if (!pressed)
        m_contextMenu->Advance();
    else if (!m_contextMenu->IsOverPopup(input.GetMouseX(), input.GetMouseY()))
        CloseMenus();
}
