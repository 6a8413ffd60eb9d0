// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in the terminal, the terminal closing) end
// the program without asking anything: whoever sends them will not wait for an answer, and
// a logout follows with SIGKILL. The frame loop takes the signal in its next frame, keeps
// every unsaved document for the next run and ends with status 0.
//
// While the main thread waits in a question box the frame loop cannot take it, so the
// handler itself ends the process then (see BlockingQuestion.h): the box's owner put the
// unsaved work on disk before showing it.
#pragma once

void InstallCloseSignalHandlers();

// True once for each time a close signal arrived since the last call.
bool TakeCloseSignal();
// Whether a close signal has ever arrived: from then on nobody waits for an answer, so no
// box is shown (its text goes to standard error with the safest answer).
bool HasCloseSignalArrived();

// While on, a close signal ends the process at once with status 0. Turning it on when a
// signal has already arrived (and not been taken) ends the process there and then.
void SetEndAtOnceOnCloseSignal(bool on);
