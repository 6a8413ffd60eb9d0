#include "docview/LoadProgress.h"

#include "bindings/KeyboardShortcuts.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/GuiShortcutFocus.h"
#include "gui/ProgressBar.h"
#include "platform/AppWindow.h"
#include "platform/InputManager.h"

namespace {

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
    return input && input->WasKeyPressed(InputManager::kKeyEscape);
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

// A frame in which the loading view has the keys and the mouse: only the shortcuts bound
// to it reach it (the global ones wait, as under any modal widget), and the bar is drawn
// over it.
void LoadProgress::ShowViewFrame()
{
    GuiManager *gui = Service<GuiManager>::Get();
    InputManager *input = Service<InputManager>::Get();
    if (input)
        input->Advance();
    if (KeyboardShortcuts *shortcuts = Service<KeyboardShortcuts>::Get(); input && shortcuts && gui) {
        GuiShortcutFocus focus(*gui);
        shortcuts->Process(*input, focus);
    }
    m_view->Advance();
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
