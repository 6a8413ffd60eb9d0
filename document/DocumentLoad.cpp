// Loading a document from its file in time slices.
#include "document/Document.h"

#include "document/DocumentLoader.h"
#include "document/LoadMonitor.h"
#include "foundation/FileSystem.h"
#include "foundation/HighResTime.h"

#include <algorithm>

namespace {

// Longest time one ReadChunk spends reading.
double g_chunkTime = 0.1;
// Delay before the progress display appears, and between two of its updates.
double g_progressInterval = 0.2;
// The first slice of a load.
constexpr double kFirstSliceSeconds = 0.01;

} // namespace

void SetLoadTimingForTesting(double chunkTime, double progressInterval)
{
    g_chunkTime = chunkTime;
    g_progressInterval = progressInterval;
}

bool Document::BeginLoad(std::string const &path)
{
    StopWatching();
    m_loader.reset();
    m_lines.RemoveAll();
    m_otherBreaks.Clear();
    m_recordOtherBreaks.clear();
    NoteChange(0, 0);
    m_savedFile = SavedFile::None;
    for (auto const &listener : m_changeListeners)
        listener->TextReset();
    m_undoRecords.clear();
    m_undoIndex = -1;
    m_savedUndoIndex = -1;
    m_forceNewUndoRecord = true;
    m_undoGroupDepth = 0;
    m_commandUndoGroups = 0;
    m_saveDeclined = false;
    m_loadError.clear();
    m_modTime = FileStamp();
    m_path.Set(path);
    ApplyEditorConfig(m_path.Full(), false);

    // Read the file that saving will write: the normalised full path, not the text as
    // passed, so that the two can never name different files.
    std::string const &fullPath = m_path.Full();
    m_loader = std::make_unique<DocumentLoader>();
    if (!m_loader->Open(fullPath)) {
        m_loadError = m_loader->Error();
        m_loader.reset();
        m_loadState = LoadState::Failed;
        // Keep the one-line invariant; the text is marked incomplete and cannot be saved.
        m_lines.InsertLine(0, std::string_view());
        return false;
    }
    m_readOnly = ::IsReadOnly(fullPath);
    m_fileMode = FilePermissions(fullPath);
    m_fileSize = m_loader->Stamp().size;
    m_loadState = LoadState::Loading;
    return true;
}

LoadState Document::ReadChunk()
{
    return ReadChunkFor(g_chunkTime);
}

LoadState Document::ReadChunkFor(double seconds)
{
    if (!m_loader)
        return m_loadState;
    DocumentLoader::Step const step = m_loader->ReadLines(m_lines, GetHighResTime() + seconds);
    if (step == DocumentLoader::Step::MoreToCome)
        return LoadState::Loading;

    if (step == DocumentLoader::Step::Failed) {
        m_loadError = m_loader->Error();
        m_loader.reset();
        m_loadState = LoadState::Failed;
        if (LineCount() == 0)
            m_lines.InsertLine(0, std::string_view());
        return m_loadState;
    }

    m_lineEnding = m_loader->LineEnding();
    if (m_loader->HasMixedBreaks())
        FindOtherLineBreaks();
    m_savedFile = SavedFile::Read;
    m_fileSize = m_loader->BytesRead();
    // The status seen when the file was opened: a change made while it was being read
    // shows up as a change on disk.
    m_modTime = m_loader->Stamp();
    m_loader.reset();
    m_lines.Compact();
    if (LineCount() == 0)
        m_lines.InsertLine(0, std::string_view());
    StartWatching(m_modTime);
    m_loadState = LoadState::Complete;
    return m_loadState;
}

void Document::CancelLoad()
{
    if (!m_loader)
        return;
    m_loader.reset();
    m_loadState = LoadState::Cancelled;
    m_loadError = "Loading cancelled";
    if (LineCount() == 0)
        m_lines.InsertLine(0, std::string_view());
}

int Document::GetLoadProgress() const
{
    if (m_loader)
        return m_loader->Progress();
    return m_loadState == LoadState::Complete ? 100 : 0;
}

bool Document::Load(std::string const &path, LoadMonitor *monitor)
{
    if (!BeginLoad(path))
        return false;
    double nextUpdate = GetHighResTime() + g_progressInterval;
    bool shown = false;
    // A short first slice, enough for a screen of text: a large file shows its top at once.
    LoadState state = ReadChunkFor(std::min(g_chunkTime, kFirstSliceSeconds));
    if (monitor && state == LoadState::Loading)
        monitor->ShowFirstScreen();
    while (state == LoadState::Loading) {
        if (monitor && monitor->CancelRequested()) {
            CancelLoad();
            state = m_loadState;
            break;
        }
        if (monitor && GetHighResTime() > nextUpdate) {
            monitor->ShowProgress(path, GetLoadProgress());
            shown = true;
            nextUpdate = GetHighResTime() + g_progressInterval;
        }
        state = ReadChunk();
    }
    if (shown)
        monitor->HideProgress();
    if (state != LoadState::Complete)
        return false;
    m_language = ChooseLanguageForPath(GetFullPath());
    return true;
}
