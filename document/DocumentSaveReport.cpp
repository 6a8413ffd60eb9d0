// The save and make-writable commands as the user sees them: the document does the work and
// says why it failed; this turns the outcome into the status-bar message or the box.
#include "document/DocumentCommands.h"

#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "document/DocumentServices.h"
#include "foundation/FileSystem.h"
#include "foundation/MessageBox.h"

#include <string>

namespace {

// The first cause that fits wins. An incomplete load is tested before anything on disk, because
// such a document is refused whatever state its file is in.
std::string SaveFailureText(Document const &doc)
{
    if (doc.GetLoadState() != LoadState::Complete)
        return "Couldn't save file - it was not loaded completely";
    bool const exists = doc.HasFile() && FileExists(doc.GetFullPath());
    if (exists && doc.IsReadOnly())
        return "Couldn't save file - it is read only";
    // Here exists is false for an untitled document as well as for a file that is not on disk; a
    // missing directory then explains why nothing could be written.
    if (!exists && !FileExists(doc.GetPath().Directory()))
        return "Couldn't save - does path exist?";
    // The system's reason comes first: it is what the user can act on.
    if (!doc.GetSaveReason().empty())
        return "Couldn't save file: " + doc.GetSaveReason() + "\n\n" + doc.GetSaveError();
    if (doc.GetSaveError().empty())
        return "Couldn't save file";
    return "Couldn't save file: " + doc.GetSaveError();
}

MessageBoxAnswer Ask(std::string const &text, MessageBoxButtons buttons)
{
    return ShowMessageBox("Code Plinket", text, buttons);
}

} // namespace

bool MayOverwriteFile(Document &doc)
{
    // Without a file there is nothing to overwrite; Document::Save then fails for want of a name,
    // and the caller reports that.
    if (!doc.HasFile())
        return true;
    if (doc.HasFileChangedSinceReadOrSaved() &&
        Ask("File has been externally modified since it was opened.\nDo you want to overwrite it?",
            MessageBoxButtons::YesNo) != MessageBoxAnswer::Yes)
        return false;
    std::string const &path = doc.GetFullPath();
    // A file that has been deleted needs no permission change: the save creates it anew.
    if (!FileExists(path) || !IsReadOnly(path))
        return true;
    if (Ask("File " + path + " is read only.\nMake it writable and save it?", MessageBoxButtons::YesNo) !=
        MessageBoxAnswer::Yes)
        return false;
    // This has to succeed before the save starts, since Document::Save refuses a read-only file.
    // If it fails, the error is already shown and the save is dropped.
    return MakeWritableAndReport(doc);
}

bool SaveDocumentAndReport(Document &doc, DocumentSaveOptions const &options)
{
    if (!MayOverwriteFile(doc))
        return false;
    // The clean-up edits the document before writing, so a failed write leaves those edits in the
    // text.
    if (doc.SaveWithCleanUp(options)) {
        ShowMessage("File saved");
        return true;
    }
    ShowMessageBox("Code Plinket", SaveFailureText(doc), MessageBoxButtons::Ok);
    return false;
}

bool SaveDocumentAndReport(Document &doc)
{
    return SaveDocumentAndReport(doc, DocumentSaveOptions::ForDocument(doc));
}

bool MakeWritableAndReport(Document &doc)
{
    if (doc.MakeWritable()) {
        ShowMessage("File is now writable");
        return true;
    }
    ShowError("Couldn't make file writable");
    return false;
}
