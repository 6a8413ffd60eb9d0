#include "docview/LoadProgress.h"

#include "bindings/KeyboardShortcuts.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/GuiShortcutFocus.h"
#include "gui/ProgressBar.h"
#include "platform/AppWindow.h"
#include "platform/InputManager.h"

#include <strings.h>

namespace {

// The keys while a file loads under its view: the view's own bindings, and of the global
// ones only those for the find bar, the view and scripts (the rest, opening or closing
// documents among them, wait for the end of the load; the document manager refuses what a
// script asks of it then).
class LoadingShortcutFocus : public GuiShortcutFocus {
public:
    using GuiShortcutFocus::GuiShortcutFocus;
    bool TakesGlobal(char const *object) override
    {
        return strcasecmp(object, "FindBar") == 0 || strcasecmp(object, "CurrentDoc") == 0 ||
               strcasecmp(object, "Script") == 0;
    }
};

void RenderAndShow(ProgressBar *over)
{
    if (GuiManager *gui = Service<GuiManager>::Get())
        gui->Render();
    if (over)
        over->Render();
    if (AppWindow *window = Service<AppWindow>::Get())
        window->Flip();
}

} // namespace

LoadProgress::LoadProgress(Widget *loadingView) : m_view(loadingView) {}

LoadProgress::~LoadProgress()
{
    HideProgress();
}

bool LoadProgress::CancelRequested()
{
    InputManager const *input = Service<InputManager>::Get();
    return m_escapeOnView || (input && input->WasKeyPressed(InputManager::kKeyEscape));
}

void LoadProgress::ShowProgress(std::string const &path, int percent)
{
    GuiManager *gui = Service<GuiManager>::Get();
    if (!m_bar) {
        m_bar = std::make_unique<ProgressBar>(gui);
        m_bar->AddLine("Opening '%s'", path.c_str());
        m_bar->AddLine("Press Escape to cancel");
        if (gui)
            gui->SetModalWidget(m_view ? m_view : m_bar.get());
    }
    m_bar->SetPercentage(percent);
    if (m_view)
        ShowViewFrame();
    else
        ShowProgressFrame(*m_bar);
}

void ShowProgressFrame(ProgressBar &bar)
{
    // One frame of our own: the user's keys (Escape) and a redraw.
    if (InputManager *input = Service<InputManager>::Get())
        input->Advance();
    bar.Advance();
    RenderAndShow(nullptr);
}

// A frame in which the loading view has the keys and the mouse, and the find bar once it
// is opened over the view; the bar is drawn over them.
void LoadProgress::ShowViewFrame()
{
    GuiManager *gui = Service<GuiManager>::Get();
    InputManager *input = Service<InputManager>::Get();
    if (input)
        input->Advance();
    // Escape on the view gives the load up, whatever else it is bound to; on the find bar
    // it closes the bar first.
    m_escapeOnView = input && gui && gui->GetFocus() == m_view && input->WasKeyPressed(InputManager::kKeyEscape);
    if (KeyboardShortcuts *shortcuts = Service<KeyboardShortcuts>::Get(); input && shortcuts && gui) {
        LoadingShortcutFocus focus(*gui);
        shortcuts->Process(*input, focus);
    }
    m_view->Advance();
    if (Widget *focus = gui ? gui->GetFocus() : nullptr; focus && focus != m_view && focus != gui)
        focus->Advance();
    m_bar->Advance();
    RenderAndShow(m_bar.get());
}

void LoadProgress::ShowFirstScreen()
{
    RenderAndShow(nullptr);
}

void LoadProgress::HideProgress()
{
    if (!m_bar)
        return;
    if (GuiManager *gui = Service<GuiManager>::Get();
        gui && (gui->GetModalWidget() == m_bar.get() || (m_view && gui->GetModalWidget() == m_view)))
        gui->SetModalWidget(nullptr);
    m_bar.reset();
}
