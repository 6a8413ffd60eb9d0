// When the X server goes away under the running editor (the desktop session ends, the
// server crashes, a forwarded connection drops), Xlib calls its I/O-error handler, whose
// default calls exit(); exit would run teardown that waits on the dead connection for
// ever. The program's own handler instead does display-free work only: it writes the
// unsaved documents for the next run (KeepUnsavedWorkNow), says so on standard error and
// ends the process with _exit, never returning into Xlib.
#pragma once

// The line written on standard error, and the process's exit status then.
constexpr char kDisplayLostMessage[] = "Lost the connection to the display";
constexpr int kDisplayLostExitStatus = 1;

// Installs the handler on the X library that SDL loaded. Does nothing under other video
// drivers (no X library in the process).
void InstallDisplayLossHandler();
