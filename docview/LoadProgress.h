// A long load's progress shown on screen: the progress bar with the file's name and "Press
// Escape to cancel". The loader calls it between time slices; it pumps the window and draws
// a frame each time, since the frame loop waits for the load. Whatever the window shows is
// drawn in those frames too: the view being loaded, put in place by its owner, shows the
// top of the file from the first slice on. Given that view, the frames hand it the keys and
// the mouse (it is the modal widget, the bar drawn over it), so that what has loaded can be
// scrolled and read; its document refuses edits until the load ends.
#pragma once

#include "document/LoadMonitor.h"

#include <memory>

class ProgressBar;
class Widget;

class LoadProgress : public LoadMonitor {
public:
    explicit LoadProgress(Widget *loadingView = nullptr);
    ~LoadProgress() override;

    bool CancelRequested() override;
    void ShowProgress(std::string const &path, int percent) override;
    void HideProgress() override;
    // One frame of what the window shows, the loading view with the top of the file.
    void ShowFirstScreen() override;

    ProgressBar const *GetBar() const { return m_bar.get(); }

private:
    void ShowViewFrame();

    Widget *m_view = nullptr;
    bool m_escapeOnView = false;
    std::unique_ptr<ProgressBar> m_bar;
};

// A frame drawn while a job holds up the frame loop: the input read (Escape), the bar
// placed and the window drawn and shown.
void ShowProgressFrame(ProgressBar &bar);
