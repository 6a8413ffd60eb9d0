// What a long load shows while it runs. The GUI implements it with a progress bar that it
// pumps and redraws; loading itself needs no window.
#pragma once

#include <string>

class LoadMonitor {
public:
    virtual ~LoadMonitor() = default;

    // Asked between time slices: true once the user pressed Escape this frame.
    virtual bool CancelRequested() = 0;
    // Called every 0.2 s once the load has run for 0.2 s. The first call shows the bar
    // ("Opening '<path>'", "Press Escape to cancel"); each call sets its value, pumps the
    // window messages and renders one frame.
    virtual void ShowProgress(std::string const &path, int percent) = 0;
    // Called once at the end when ShowProgress was called: removes the bar.
    virtual void HideProgress() = 0;
    // Called once after the first short slice of a load that goes on: the top of the file
    // is in, and may be shown while the rest loads.
    virtual void ShowFirstScreen() {}
};
