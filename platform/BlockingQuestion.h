// A question box that holds the main thread: SDL's message box waits for the user, and the
// frame loop waits with it. One of these lives around each such box:
// - the unsaved work goes to disk before the box is shown, since nothing else writes it
//   while the box is up (the program says how with SetUnsavedWorkKeeper);
// - a close signal while the box is up ends the program at once (CloseSignals.h): the
//   work is on disk already;
// - a process that the box's library forks to draw the box dies with the editor
//   (PR_SET_PDEATHSIG), so a killed editor leaves neither the box nor, through the
//   connection the child shares, its main window on the screen.
#pragma once

#include <functional>

// How the unsaved work is written: every modified document now, waiting for the writes.
// Runs on the thread that sets it (the main thread) only.
void SetUnsavedWorkKeeper(std::function<void()> keeper);
// Runs the keeper, when there is one and this is its thread; never twice at once.
void KeepUnsavedWorkNow();

class BlockingQuestion {
public:
    BlockingQuestion();
    ~BlockingQuestion();
    BlockingQuestion(BlockingQuestion const &) = delete;
    BlockingQuestion &operator=(BlockingQuestion const &) = delete;
};
