// The files of the last session being opened at start-up: once it takes longer than a
// moment, a box in the middle of the window says which file of how many is being opened,
// so the empty document area is never all there is to see. A quick start shows nothing.
#pragma once

#include <memory>
#include <string>

class ProgressBar;

class SessionLoadProgress {
public:
    explicit SessionLoadProgress(int fileCount, double showAfterSeconds = 0.25);
    ~SessionLoadProgress();
    SessionLoadProgress(SessionLoadProgress const &) = delete;
    SessionLoadProgress &operator=(SessionLoadProgress const &) = delete;

    // Before the file of this place in the list (from 0) is opened.
    void Opening(std::string const &path, int index);
    ProgressBar const *GetBar() const { return m_bar.get(); }

private:
    int m_fileCount;
    double m_showAt;
    std::unique_ptr<ProgressBar> m_bar;
};
