// A long load's progress shown on screen: the progress bar, modal while it is up, with the
// file's name and "Press Escape to cancel". The loader calls it between time slices; it
// pumps the window and draws a frame each time, since the frame loop waits for the load.
#pragma once

#include "document/LoadMonitor.h"

#include <memory>

class ProgressBar;

class LoadProgress : public LoadMonitor {
public:
    LoadProgress();
    ~LoadProgress() override;

    bool CancelRequested() override;
    void ShowProgress(std::string const &path, int percent) override;
    void HideProgress() override;

    ProgressBar const *GetBar() const { return m_bar.get(); }

private:
    std::unique_ptr<ProgressBar> m_bar;
};
