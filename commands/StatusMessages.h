// Transient messages for the status bar: confirmations (ShowMessage) and problems with
// what the user asked for (ShowError). The status bar widget shows the latest one; until
// it exists they are only kept here (and echoed to DebugOut).
#pragma once

#include <string>

void ShowMessage(char const *format, ...) __attribute__((format(printf, 1, 2)));
void ShowError(char const *format, ...) __attribute__((format(printf, 1, 2)));

// The text shown verbatim (not a format), as the "ShowMessage"/"ShowError" commands do.
void PostStatusMessage(std::string const &text, bool isError);

struct StatusMessage {
    std::string text;
    bool isError = false;
    double time = -1.0;  // GetHighResTime() when posted; -1 when there is none
    unsigned serial = 0; // increases with every message posted
};

StatusMessage const &GetStatusMessage();
void ClearStatusMessage();
