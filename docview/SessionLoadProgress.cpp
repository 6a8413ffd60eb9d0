/*
 * Reports session files being opened in a modal progress bar, created at the first file that
 * starts after the deadline; each call then draws one frame.
 */
#include "docview/SessionLoadProgress.h"

#include "docview/LoadProgress.h"
#include "foundation/HighResTime.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/ProgressBar.h"

SessionLoadProgress::SessionLoadProgress(int fileCount, double showAfterSeconds)
    : m_fileCount(fileCount), m_showAt(GetHighResTime() + showAfterSeconds)
{
}

SessionLoadProgress::~SessionLoadProgress()
{
    // Another widget may hold the modal place by now; only this bar is taken out, before it is
    // destroyed.
    if (GuiManager *gui = Service<GuiManager>::Get(); gui && m_bar && gui->GetModalWidget() == m_bar.get())
        gui->SetModalWidget(nullptr);
}

void SessionLoadProgress::Opening(std::string const &path, int index)
{
    if (!m_bar && GetHighResTime() < m_showAt)
        return;
    GuiManager *gui = Service<GuiManager>::Get();
    if (!m_bar)
        m_bar = std::make_unique<ProgressBar>(gui);
    // A large file's own progress box may have taken the modal place in between.
    if (gui)
        gui->SetModalWidget(m_bar.get());
    m_bar->ClearLines();
    m_bar->AddLine("Opening the files of the last session");
    m_bar->AddLine("%d of %d: %s", index + 1, m_fileCount, path.c_str());
    // Counts the files already done: the third of four has index 2 and shows 50.
    m_bar->SetPercentage(m_fileCount > 0 ? index * 100 / m_fileCount : 0);
    ShowProgressFrame(*m_bar);
}
