#include "docview/LoadProgress.h"

#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/ProgressBar.h"
#include "platform/AppWindow.h"
#include "platform/InputManager.h"

LoadProgress::LoadProgress() = default;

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
            gui->SetModalWidget(m_bar.get());
    }
    m_bar->SetPercentage(percent);
    ShowProgressFrame(*m_bar);
}

void ShowProgressFrame(ProgressBar &bar)
{
    // One frame of our own: the user's keys (Escape) and a redraw.
    if (InputManager *input = Service<InputManager>::Get())
        input->Advance();
    bar.Advance();
    if (GuiManager *gui = Service<GuiManager>::Get())
        gui->Render();
    if (AppWindow *window = Service<AppWindow>::Get())
        window->Flip();
}

void LoadProgress::ShowFirstScreen()
{
    if (GuiManager *gui = Service<GuiManager>::Get())
        gui->Render();
    if (AppWindow *window = Service<AppWindow>::Get())
        window->Flip();
}

void LoadProgress::HideProgress()
{
    if (!m_bar)
        return;
    if (GuiManager *gui = Service<GuiManager>::Get(); gui && gui->GetModalWidget() == m_bar.get())
        gui->SetModalWidget(nullptr);
    m_bar.reset();
}
