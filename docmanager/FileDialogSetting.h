// The "FileDialog" setting: which file dialogs the editor uses ("auto", "portal", "zenity",
// "kdialog" or "prompt"; see platform/FileDialog.h). A word it does not know counts as
// "auto", so a typo never leaves the user without a dialog.
#pragma once

#include "platform/FileDialog.h"

FileDialogChoice FileDialogChoiceSetting();
