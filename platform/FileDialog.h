// The desktop's file dialogs: the desktop portal's file chooser (over D-Bus), else zenity,
// else kdialog, run as separate programs with an argument vector, never a shell;
// CODEPLINKET_FILE_DIALOG names a stand-in that takes zenity's arguments (for tests), tried
// before all of them. With none of them the caller asks on its own prompt instead
// (NoDialogProgram). The "FileDialog" setting can name one of them, or the prompt.
//
// A dialog blocks until the user closes it, so the editor runs it on a worker thread
// (FileDialogRunner) and gets the answer back as a posted command.
#pragma once

#include "foundation/RunProgram.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class FileDialogKind { Open, Save, Folder };

// Which dialogs may be used: the first that works of portal, zenity, kdialog (Auto), only
// one of them, or none (Prompt: the editor's own command line).
enum class FileDialogChoice { Auto, Portal, Zenity, Kdialog, Prompt };
// The setting's words, compared without regard to case: "auto", "portal", "zenity",
// "kdialog", "prompt". False for anything else.
bool ParseFileDialogChoice(std::string const &word, FileDialogChoice &choice);

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string folder; // where the dialog starts; empty for its own default
    std::string name;   // the suggested file name of a save dialog
    std::string title;  // empty for the kind's own title
    FileDialogChoice choice = FileDialogChoice::Auto;
};

enum class FileDialogOutcome {
    Chosen,          // paths holds at least one path
    Cancelled,       // the user closed the dialog without choosing
    NoDialogProgram, // neither a stand-in nor zenity nor kdialog could be run
    Failed,          // the program ran but ended in an error
};

struct FileDialogResult {
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    std::vector<std::string> paths; // in the dialog's order
};

enum class DialogFlavour { Zenity, Kdialog };

struct DialogProgram {
    std::string path;
    DialogFlavour flavour = DialogFlavour::Zenity;
};

// CODEPLINKET_FILE_DIALOG when set (zenity's arguments), else zenity, else kdialog, as far
// as the choice allows them.
std::optional<DialogProgram> FindFileDialogProgram(FileDialogChoice choice = FileDialogChoice::Auto);
// The whole argument vector, the program first.
std::vector<std::string> FileDialogArguments(DialogProgram const &program, FileDialogRequest const &request);
// Runs the dialog and waits for it; call it on a worker thread.
FileDialogResult RunFileDialog(FileDialogRequest const &request, ProgramCancel *cancel = nullptr);

// Runs dialogs on threads of their own so the editor keeps drawing. Destroying the runner
// closes the dialogs still open and joins their threads; their callbacks then report
// Cancelled.
class FileDialogRunner {
public:
    FileDialogRunner();
    ~FileDialogRunner();
    FileDialogRunner(FileDialogRunner const &) = delete;
    FileDialogRunner &operator=(FileDialogRunner const &) = delete;

    // onDone runs on the dialog's thread: it may only post commands or take its own locks.
    void Start(FileDialogRequest request, std::function<void(FileDialogResult)> onDone);
    // Dialogs started and not yet finished.
    int RunningCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
