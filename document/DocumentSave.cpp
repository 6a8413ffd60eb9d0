// Saving a document and the document's view of its file.
#include "document/Document.h"

#include "foundation/FileRewriter.h"
#include "foundation/FileSystem.h"
#include "foundation/Service.h"

#include <sys/stat.h>

bool Document::CanWriteText() const
{
    // A document that was not read completely must never overwrite its file: that would
    // cut the file at the point where reading stopped.
    return m_loadState == LoadState::Complete;
}

bool Document::WriteLinesTo(std::function<bool(std::string_view)> const &write) const
{
    return m_lines.WriteText(GetLineBreak(), m_otherBreaks.Lines(), write);
}

bool Document::WriteLines(std::string const &path)
{
    m_saveError.clear();
    m_saveReason.clear();
    if (!CanWriteText()) {
        m_saveError = "The file was not loaded completely";
        return false;
    }
    FileRewriter rewriter(path);
    if (m_fileMode >= 0 && HasFile() && path == m_path.Full())
        rewriter.SetModeForNewFile(static_cast<mode_t>(m_fileMode));
    int64_t written = 0;
    bool const ok = rewriter.Begin() && WriteLinesTo([&](std::string_view bytes) {
                        written += static_cast<int64_t>(bytes.size());
                        return rewriter.Write(bytes);
                    }) && rewriter.Commit();
    if (!ok) {
        m_saveError = rewriter.Error();
        m_saveReason = rewriter.Reason();
        return false;
    }
    m_fileSize = written;
    m_fileMode = FilePermissions(rewriter.TargetPath());
    m_lastWritten = rewriter.CommittedStamp();
    return true;
}

// What this document now knows its file to be: the one it just wrote. Taken from the
// rewrite itself, so that another program writing the file a moment later is still seen
// as a change.
FileStamp Document::StampOfWrite(std::string const &path) const
{
    FileStamp stamp = m_lastWritten;
    if (!stamp.known)
        QueryFileStamp(path, stamp);
    return stamp;
}

bool Document::Save()
{
    m_saveError.clear();
    m_saveReason.clear();
    if (!HasFile()) {
        m_saveError = "The document has no file name";
        return false;
    }
    std::string const &path = m_path.Full();
    m_readOnly = ::IsReadOnly(path);
    // The rewrite replaces the file by renaming a new one over it, which a read-only file
    // would not stop: refuse here instead.
    if (m_readOnly) {
        m_saveError = "The file is read only";
        return false;
    }
    if (!WriteLines(path)) {
        m_readOnly = ::IsReadOnly(path);
        return false;
    }
    MarkSaved();
    m_modTime = StampOfWrite(path);
    if (FileWatch *watch = Service<FileWatch>::Get(); m_watching && watch)
        watch->RecordModTime(path, m_modTime);
    else
        StartWatching(m_modTime);
    return true;
}

bool Document::SaveAs(std::string const &newPath)
{
    m_saveError.clear();
    m_saveReason.clear();
    Path const target(newPath);
    if (target.Directory().empty()) {
        m_saveError = "No file name";
        return false;
    }
    if (::IsReadOnly(target.Full())) {
        m_saveError = "The file is read only";
        return false;
    }
    if (target.Full() != m_path.Full())
        ApplyEditorConfig(target.Full(), !HasFile() && m_savedFile == SavedFile::None);
    if (!WriteLines(target.Full()))
        return false;
    StopWatching();
    m_path = target;
    m_readOnly = ::IsReadOnly(target.Full());
    MarkSaved();
    m_modTime = StampOfWrite(target.Full());
    StartWatching(m_modTime);
    return true;
}

bool Document::SaveWithCleanUp(DocumentSaveOptions const &options)
{
    m_saveError.clear();
    m_saveReason.clear();
    if (!CanWriteText()) {
        m_saveError = "The file was not loaded completely";
        return false;
    }
    if (options.removeTrailingSpace)
        RemoveTrailingSpace();
    if (options.convertTabsToSpaces)
        ConvertTabsToSpaces(options.tabSize);
    int const last = LineCount() - 1;
    if (options.insertFinalNewline && LineLength(last) > 0) {
        ForceNewUndoRecord();
        Insert(LineLength(last), last, '\n');
    }
    return Save();
}

bool Document::HasChangedOnDisk() const
{
    FileWatch *watch = Service<FileWatch>::Get();
    if (!m_watching || !watch)
        return false;
    FileStamp const onDisk = watch->GetModTime(m_path.Full());
    // An unknown stamp counts as unchanged.
    return onDisk.known && onDisk != m_modTime;
}

bool Document::HasFileChangedSinceReadOrSaved() const
{
    if (!HasFile() || !m_modTime.known)
        return false;
    FileStamp now;
    return QueryFileStamp(m_path.Full(), now) && now != m_modTime;
}

bool Document::MakeWritable()
{
    std::string const &path = m_path.Full();
    struct stat status;
    // The mask drops the file type and keeps the permission bits: a regular file with mode 0100444
    // gives 0444, and adding S_IWUSR makes 0644.
    if (HasFile() && stat(path.c_str(), &status) == 0 && chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR) == 0 &&
        !::IsReadOnly(path)) {
        m_readOnly = false;
        return true;
    }
    return false;
}
