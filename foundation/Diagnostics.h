// Diagnostics: developer output, warnings the user sees, and fatal stops.
//
// DebugOut      - timings and traces for developers, written to standard error.
// ReleaseWarning - suspicious user data: a "Warning" message box, then carry on.
// ReleaseAssert  - a broken invariant or unreadable essential data: a "Serious Error"
//                  message box, then the process ends with status 255.
//
// User-caused problems (a bad regex, a missing file) never come here: they go to the
// status bar through ShowError (commands/StatusMessages.h).
#pragma once

#include <cstdarg>
#include <string>

void DebugOut(char const *format, ...) __attribute__((format(printf, 1, 2)));
void ReleaseWarning(bool condition, char const *format, ...) __attribute__((format(printf, 2, 3)));
void ReleaseAssert(bool condition, char const *format, ...) __attribute__((format(printf, 2, 3)));

// The exit status of a fatal stop.
constexpr int kFatalExitStatus = 255;

// printf into a std::string of any length.
std::string FormatString(char const *format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(char const *format, va_list args);
