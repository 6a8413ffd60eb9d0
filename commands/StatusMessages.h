// Transient messages for the status bar: confirmations (ShowMessage) and problems with
// what the user asked for (ShowError). The status bar widget shows the latest one; until
// it exists they are only kept here (and echoed to DebugOut).
#pragma once

#include <string>
#include <vector>

void ShowMessage(char const *format, ...) __attribute__((format(printf, 1, 2)));
void ShowError(char const *format, ...) __attribute__((format(printf, 1, 2)));

// The text shown verbatim (not a format), as the "ShowMessage"/"ShowError" commands do.
void PostStatusMessage(std::string const &text, bool isError);

// A choice a message offers: its button on the status bar sends the command.
struct StatusAction {
    std::string label;
    std::string receiver;
    std::string command;
    std::string argument;
};

struct StatusMessage {
    std::string text;
    std::vector<StatusAction> actions; // none for a plain message
    bool isError = false;
    double time = -1.0;  // GetHighResTime() when posted; -1 when there is none
    unsigned serial = 0; // increases with every message posted
};

// A message with choices. It stays until one is chosen, another message replaces it, or it
// is older than a minute.
void PostStatusOffer(std::string const &text, std::vector<StatusAction> actions);

StatusMessage const &GetStatusMessage();
void ClearStatusMessage();
