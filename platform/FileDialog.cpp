/*
 * Asks the user for files or a folder through a dialog from outside the program, and returns the
 * paths or the reason there are none. RunFileDialog blocks: where the choice allows, it tries the
 * portal first, then zenity or kdialog as a child program whose output lines are the paths.
 * FileDialogRunner gives each such call a thread of its own, kept in a list under one mutex, and
 * joins it at a later Start or in the destructor. The callback therefore runs on the dialog's
 * thread.
 */
#include "platform/FileDialog.h"

#include "platform/PortalFileChooser.h"

#include <cstdlib>
#include <strings.h>
#include <list>
#include <mutex>
#include <thread>

namespace {

char const *DefaultTitle(FileDialogKind kind)
{
    switch (kind) {
    case FileDialogKind::Open:
        return "Open";
    case FileDialogKind::Save:
        return "Save As";
    case FileDialogKind::Folder:
        return "Choose a folder";
    }
    return "";
}

std::string DialogTitle(FileDialogRequest const &request)
{
    return request.title.empty() ? DefaultTitle(request.kind) : request.title;
}

// The path the dialog starts at: the folder (with a final "/" so that the dialog opens
// inside it), plus the suggested name for a save dialog.
std::string StartPath(FileDialogRequest const &request)
{
    // With the folder "/home/me/src" and the name "a.cpp", a save dialog starts at
    // "/home/me/src/a.cpp" and the others at "/home/me/src/". With no folder, a save dialog gets
    // the bare name.
    std::string start = request.folder;
    if (!start.empty() && start.back() != '/')
        start += '/';
    if (request.kind == FileDialogKind::Save)
        start += request.name;
    return start;
}

// A start path given as a separate argument must not read as an option.
std::string AsOperand(std::string path)
{
    // Turns "-x/" into "./-x/". Only kdialog needs this, since zenity gets its path inside
    // "--filename=".
    if (!path.empty() && path[0] == '-')
        path.insert(0, "./");
    return path;
}

std::vector<std::string> ZenityArguments(std::string const &title, FileDialogRequest const &request)
{
    std::vector<std::string> args = {"--file-selection", "--title=" + title};
    switch (request.kind) {
    case FileDialogKind::Open:
        // One path per line is what SplitLines expects; zenity's own separator is "|".
        args.insert(args.end(), {"--multiple", "--separator=\n"});
        break;
    case FileDialogKind::Save:
        args.insert(args.end(), {"--save", "--confirm-overwrite"});
        break;
    case FileDialogKind::Folder:
        args.push_back("--directory");
        break;
    }
    std::string const start = StartPath(request);
    if (!start.empty())
        args.push_back("--filename=" + start);
    return args;
}

std::vector<std::string> KdialogArguments(std::string const &title, FileDialogRequest const &request)
{
    std::vector<std::string> args = {"--title", title};
    switch (request.kind) {
    case FileDialogKind::Open:
        args.push_back("--getopenfilename");
        break;
    case FileDialogKind::Save:
        args.push_back("--getsavefilename");
        break;
    case FileDialogKind::Folder:
        args.push_back("--getexistingdirectory");
        break;
    }
    std::string const start = StartPath(request);
    // The start path is positional and follows the dialog option directly, so an empty one is
    // replaced by the current folder rather than left out.
    args.push_back(start.empty() ? std::string(".") : AsOperand(start));
    if (request.kind == FileDialogKind::Open)
        args.insert(args.end(), {"--multiple", "--separate-output"});
    return args;
}

std::vector<std::string> SplitLines(std::string const &output)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty lines are dropped. For "/a\n/b\n" the first pass takes 0 to 2, the second 3 to 5, and
    // start = 6 ends the loop, so the final newline adds no empty path.
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        if (end > start)
            lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

// Ignores case, and leaves choice untouched when the word is unknown, so a caller's default
// survives.
bool ParseFileDialogChoice(std::string const &word, FileDialogChoice &choice)
{
    static struct {
        char const *word;
        FileDialogChoice choice;
    } const words[] = {{"auto", FileDialogChoice::Auto},       {"portal", FileDialogChoice::Portal},
                       {"zenity", FileDialogChoice::Zenity},   {"kdialog", FileDialogChoice::Kdialog},
                       {"prompt", FileDialogChoice::Prompt}};
    for (auto const &entry : words)
        if (strcasecmp(word.c_str(), entry.word) == 0) {
            choice = entry.choice;
            return true;
        }
    return false;
}

std::optional<DialogProgram> FindFileDialogProgram(FileDialogChoice choice)
{
    // Neither choice names a program. This also ends RunFileDialog's fallback when the portal was
    // asked for by name and is not available.
    if (choice == FileDialogChoice::Prompt || choice == FileDialogChoice::Portal)
        return std::nullopt;
    // Takes the place of both real programs, even when kdialog was chosen, and is given zenity's
    // arguments. If it can't be found the search stops, so that no real dialog opens instead.
    if (char const *standIn = std::getenv("CODEPLINKET_FILE_DIALOG"); standIn && *standIn) {
        std::string const path = FindProgramOnPath(standIn);
        if (path.empty())
            return std::nullopt;
        return DialogProgram{path, DialogFlavour::Zenity};
    }
    // Auto passes both tests and so prefers zenity; a choice of one program never falls back to
    // the other.
    if (choice != FileDialogChoice::Kdialog)
        if (std::string const zenity = FindProgramOnPath("zenity"); !zenity.empty())
            return DialogProgram{zenity, DialogFlavour::Zenity};
    if (choice != FileDialogChoice::Zenity)
        if (std::string const kdialog = FindProgramOnPath("kdialog"); !kdialog.empty())
            return DialogProgram{kdialog, DialogFlavour::Kdialog};
    return std::nullopt;
}

std::vector<std::string> FileDialogArguments(DialogProgram const &program, FileDialogRequest const &request)
{
    std::string const title = DialogTitle(request);
    std::vector<std::string> args = program.flavour == DialogFlavour::Zenity ? ZenityArguments(title, request)
                                                                           : KdialogArguments(title, request);
    // The program's path goes in front as the first element, ahead of its options.
    args.insert(args.begin(), program.path);
    return args;
}

FileDialogResult RunFileDialog(FileDialogRequest const &request, ProgramCancel *cancel)
{
    FileDialogResult result;
    // The test's stand-in comes first, so that no desktop's portal answers a test.
    bool const standIn = std::getenv("CODEPLINKET_FILE_DIALOG") && *std::getenv("CODEPLINKET_FILE_DIALOG");
    if (!standIn && (request.choice == FileDialogChoice::Auto || request.choice == FileDialogChoice::Portal)) {
        result = RunPortalFileChooser(request, DialogTitle(request), cancel);
        // Only a missing portal leads on to the programs. A cancelled or failed portal dialog is
        // final, or the user would be shown a second one.
        if (result.outcome != FileDialogOutcome::NoDialogProgram)
            return result;
    }
    std::optional<DialogProgram> const program = FindFileDialogProgram(request.choice);
    if (!program) {
        result.outcome = FileDialogOutcome::NoDialogProgram;
        return result;
    }
    ProgramResult const ran = RunProgram(FileDialogArguments(*program, request), cancel);
    // A program that did not start was either cancelled beforehand or could not be launched; the
    // cancel object tells which.
    if (!ran.started) {
        result.outcome = cancel && cancel->IsCancelled() ? FileDialogOutcome::Cancelled
                                                         : FileDialogOutcome::NoDialogProgram;
        return result;
    }
    // Both programs exit with 1 when the user cancels; anything else but 0 is an error.
    if (cancel && cancel->IsCancelled()) {
        // Tested before the exit status, so a dialog ended by our own cancel is not reported as
        // failed.
        result.outcome = FileDialogOutcome::Cancelled;
    } else if (ran.exitStatus == 0) {
        result.paths = SplitLines(ran.output);
        // Only an open dialog may return several paths; for the other kinds the first one counts.
        if (request.kind != FileDialogKind::Open && result.paths.size() > 1)
            result.paths.resize(1);
        // A successful exit without a path is treated as a cancel, so Chosen always comes with at
        // least one path.
        result.outcome = result.paths.empty() ? FileDialogOutcome::Cancelled : FileDialogOutcome::Chosen;
    } else {
        result.outcome = ran.exitStatus == 1 ? FileDialogOutcome::Cancelled : FileDialogOutcome::Failed;
    }
    return result;
}

struct FileDialogRunner::State {
    struct Dialog {
        ProgramCancel cancel;
        std::thread thread;
        bool finished = false;
    };

    // Guards the list and each finished flag.
    mutable std::mutex lock;
    // A list, because each thread keeps a reference to its Dialog: adding or splicing others does
    // not move it in memory.
    std::list<Dialog> dialogs;

    // Joins the threads whose dialogs have ended (their threads are about to return).
    void ReapFinished()
    {
        // Finished dialogs are moved here under the lock and joined after it is released, so other
        // users of the list need not wait for the joins.
        std::list<Dialog> done;
        {
            std::lock_guard<std::mutex> hold(lock);
            for (auto it = dialogs.begin(); it != dialogs.end();) {
                // Taken before the splice, after which the iterator belongs to done and would step
                // through that list.
                auto const next = std::next(it);
                if (it->finished)
                    done.splice(done.end(), dialogs, it);
                it = next;
            }
        }
        for (Dialog &dialog : done)
            dialog.thread.join();
    }
};

FileDialogRunner::FileDialogRunner() : m_state(std::make_unique<State>())
{
}

FileDialogRunner::~FileDialogRunner()
{
    {
        // All are cancelled before the first join, so they wind down together. The lock must be
        // free again while joining, because each thread takes it to set finished. Callbacks can
        // still run during this, so whatever they use must outlive the runner.
        std::lock_guard<std::mutex> hold(m_state->lock);
        for (State::Dialog &dialog : m_state->dialogs)
            dialog.cancel.Cancel();
    }
    // Only the destructor removes unfinished dialogs, so the list is stable while joining.
    for (State::Dialog &dialog : m_state->dialogs)
        dialog.thread.join();
}

void FileDialogRunner::Start(FileDialogRequest request, std::function<void(FileDialogResult)> onDone)
{
    // Done before locking, as ReapFinished takes the same mutex, which is not recursive.
    m_state->ReapFinished();
    // Held until the thread object is stored: a very short dialog can't mark itself finished, and
    // be reaped, before there is a thread to join.
    std::lock_guard<std::mutex> hold(m_state->lock);
    State::Dialog &dialog = m_state->dialogs.emplace_back();
    State *state = m_state.get();
    dialog.thread = std::thread([state, &dialog, request = std::move(request), onDone = std::move(onDone)] {
        FileDialogResult const result = RunFileDialog(request, &dialog.cancel);
        // Called without the lock and before finished is set, so the callback may itself call
        // Start: its own dialog is not reaped, and its thread does not try to join itself.
        if (onDone)
            onDone(result);
        std::lock_guard<std::mutex> hold(state->lock);
        dialog.finished = true;
    });
}

// Counts a dialog until its callback has returned; ended ones still waiting to be joined are left
// out.
int FileDialogRunner::RunningCount() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    int running = 0;
    for (State::Dialog const &dialog : m_state->dialogs)
        running += dialog.finished ? 0 : 1;
    return running;
}
