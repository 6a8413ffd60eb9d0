// The GUI manager's per-frame work: laying the tree out to the window, input and focus,
// the exit check, and drawing the tree with the focus box, the menu bar and the hint on top.
#include "foundation/Service.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"

#include "bindings/KeyboardShortcuts.h"
#include "foundation/Bitmap.h"
#include "foundation/HighResTime.h"
#include "foundation/Profiler.h"
#include "gui/DocumentArea.h"
#include "gui/GuiShortcutFocus.h"
#include "gui/MenuBar.h"
#include "gui/WidgetDrawing.h"
#include "platform/AppWindow.h"
#include "platform/ExitRequest.h"
#include "platform/InputManager.h"

namespace {

// A window this low (minimised, or squeezed by the user) keeps the layout it had.
constexpr ScaledLength kMinimumLayoutHeight{100};

} // namespace

void GuiManager::Advance()
{
    ProfileScope section("GuiManagerAdvance");
    if (AppWindow const *window = Service<AppWindow>::Get(); window && window->GetHeight() > kMinimumLayoutHeight)
        SetRect(window->GetLeft(), window->GetTop(), window->GetWidth(), window->GetHeight());
    KeyboardShortcuts *shortcuts = Service<KeyboardShortcuts>::Get();
    if (InputManager *keys = Service<InputManager>::Get(); keys && shortcuts) {
        GuiShortcutFocus focus(*this);
        shortcuts->Process(*keys, focus);
    }

    m_exitLatched = TakeAppExitRequest();
    InputManager const *input = Service<InputManager>::Get();
    if (input && input->IsLeftButtonReleased())
        m_mouseOwner = nullptr;
    if (!m_mouseOwner)
        m_cursorKind = CursorKind::Arrow;

    if (m_modal)
        m_modal->Advance();
    else
        AdvanceWidgets(input);
    if (m_overlay && !m_overlay->IsHidden())
        m_overlay->Advance();

    // Whatever has the focus (a modal box, the menu bar), an exit asks about unsaved work.
    if (m_exitLatched)
        CheckExit();
    if (input)
        m_hint.Upkeep(*input, GuiLineHeight(), GetHighResTime());
}

void GuiManager::AdvanceWidgets(InputManager const *input)
{
    if (!m_focus || m_focus->IsHidden())
        SetFocus(DocumentFocus());
    if (input)
        FocusByClick(*input);
    if (m_documentArea)
        m_documentArea->Upkeep();
    if (m_focus && m_focus != this && m_focus->HasName("MenuBar"))
        m_focus->Advance();
    else if (m_mainContainer)
        m_mainContainer->Advance();
}

// A press of the left or right button gives the focus to the focusable widget under the
// mouse, unless it lands on a menu's popup.
void GuiManager::FocusByClick(InputManager const &input)
{
    if (!input.IsButtonPressed(MouseButton::Left) && !input.IsButtonPressed(MouseButton::Right))
        return;
    if (MenuBar const *bar = FindMenuBar(); bar && bar->IsOverPopup(input.GetMouseX(), input.GetMouseY()))
        return;
    Widget *clicked = GetWidgetAt(input.GetMouseX(), input.GetMouseY());
    if (clicked && clicked->IsFocusable())
        SetFocus(clicked);
}

void GuiManager::CheckExit()
{
    if (!m_documentArea)
        return;
    switch (m_documentArea->CheckUnsavedDocuments()) {
    case ExitDecision::GoAhead:
        m_documentArea->SaveOpenedFiles();
        break;
    case ExitDecision::Cancel:
        m_exitLatched = false;
        break;
    case ExitDecision::Defer:
        m_exitLatched = false;
        RequestAppExit();
        break;
    }
}

void GuiManager::Render()
{
    ProfileScope section("GuiManagerRender");
    DrawHLine(0, 0, Width(), m_colours.frameLine);
    DrawVLine(0, 0, Height(), m_colours.frameLine);
    if (m_mainContainer)
        m_mainContainer->Render();
    if (m_overlay && !m_overlay->IsHidden())
        m_overlay->Render();

    SetClipRect(0, 0, Width(), Height());
    DrawFocusBox();
    RenderMenuBar();
    if (m_modal)
        m_modal->Render();
    // No hint over an open menu.
    InputManager const *input = Service<InputManager>::Get();
    if (input && !(m_focus && m_focus->HasName("MenuBar")))
        m_hint.Render(*input, m_colours, GetHighResTime());
    ApplyCursor();
}

bool GuiManager::RenderOnly(Widget &widget)
{
    bool const menus = m_menuBar && (m_menuBar->IsOpen() || m_menuBar->GetContextMenu() || m_focus == m_menuBar);
    bool const covered = menus || (m_overlay && !m_overlay->IsHidden()) || m_modal || m_hint.Text()[0] != '\0';
    if (covered || widget.Width() <= 0 || widget.Height() <= 0)
        return false;
    Widget const *ancestor = &widget;
    while (ancestor && ancestor != m_mainContainer && !ancestor->IsHidden())
        ancestor = ancestor->GetParent();
    if (ancestor != m_mainContainer || m_mainContainer->IsHidden())
        return false;
    ProfileScope section("GuiManagerRenderOnly");
    {
        ScopedClip clip(widget.Left(), widget.Top(), widget.Width(), widget.Height());
        widget.Render();
    }
    ApplyCursor();
    return true;
}

void GuiManager::DrawFocusBox()
{
    InputManager const *input = Service<InputManager>::Get();
    bool const active = !input || input->IsWindowActive();
    if (!active || !m_focus || m_focus == this || m_focus->HasName("MenuBar"))
        return;
    Widget const &f = *m_focus;
    DrawRectOutline(f.Left() - 2, f.Top() - 2, f.Width() + 4, f.Height() + 4, m_colours.frameEdge);
    DrawRectOutline(f.Left() - 1, f.Top() - 1, f.Width() + 2, f.Height() + 2, m_colours.focusBox);
}

// Drawn last, so that its open menus lie over everything else.
void GuiManager::RenderMenuBar()
{
    Widget *menuBar = m_mainContainer ? m_mainContainer->GetWidgetByName("MenuBar") : nullptr;
    if (!menuBar || menuBar->IsHidden() || menuBar->Width() <= 0 || menuBar->Height() <= 0)
        return;
    DrawWidgetFrame(menuBar->Left(), menuBar->Top(), menuBar->Width(), menuBar->Height() - 2);
    menuBar->Render();
}
