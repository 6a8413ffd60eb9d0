// The file dialogs of the desktop portal (org.freedesktop.portal.FileChooser): the desktop's
// own dialog, also inside a sandbox and where neither zenity nor kdialog is installed.
// Blocks until the user answers: call it on a worker thread.
#pragma once

#include "platform/FileDialog.h"

// NoDialogProgram when there is no session bus or no file-chooser portal on it.
FileDialogResult RunPortalFileChooser(FileDialogRequest const &request, std::string const &title,
                                      ProgramCancel *cancel);

// The local path a file:// URI names (percent-escapes decoded); empty for any other URI.
std::string PathFromFileUri(std::string const &uri);
