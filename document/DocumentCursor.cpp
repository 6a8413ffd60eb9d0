// Cursor and selection, display columns, words and text extraction.
#include "document/Document.h"

#include "document/EditorConfig.h"

#include "foundation/TextCells.h"

#include <algorithm>
#include <cctype>
#include <climits>

// Judges a single byte. The cast is needed because isalnum is undefined for negative values, which
// a plain char above 127 can give. The word functions below judge whole characters through
// TextCells instead.
bool Document::IsWordChar(int c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The document's own settings, read from its EditorConfig, win over those of its language.
// Presence decides, not the value, so an own setting of 0 still wins.
int Document::GetSetting(char const *name) const
{
    auto const own = m_ownSettings.find(std::string_view(name));
    return own != m_ownSettings.end() ? own->second : GetDocumentSetting(name, m_language);
}

void Document::ApplyEditorConfig(std::string const &fullPath, bool newFile)
{
    EditorConfigSettings config = ReadEditorConfig(fullPath);
    m_ownSettings = std::move(config.settings);
    m_editorConfigError = std::move(config.error);
    // Only a new file takes its line breaks from the configuration; an existing one keeps those it
    // has.
    if (newFile && config.lineEnding)
        SetLineEnding(*config.lineEnding);
}

// A setting of 0 or less counts as 1, since column arithmetic such as x % tabSize needs a positive
// width.
int Document::GetTabSize() const
{
    return std::max(1, GetSetting("TabSize"));
}

// The line is settled first because x is measured against it; the document must have at least one
// line. With a line of 10 bytes, x = 15 becomes 10 outside column mode and stays 15 in it, while
// INT_MAX becomes 10 in both.
void Document::ClampPosition(int &x, int &y) const
{
    y = std::clamp(y, 0, LineCount() - 1);
    if (x < 0)
        x = 0;
    int const length = LineLength(y);
    // In column mode x may lie beyond the end of the line, except that the largest int
    // always means "the end of the line".
    if (x > length && (!m_columnMode || x == INT_MAX))
        x = length;
    // The cursor never stands inside a character.
    if (x > 0 && x < length && y >= 0)
        x = static_cast<int>(TextCells::CharStart(GetLine(y), static_cast<size_t>(x)));
}

Selection Document::ClampedSelection(Selection selection) const
{
    auto clamp = [this](TextPosition &at) {
        // The index is wider than int, so it is limited before the cast, which could otherwise
        // change its value. Anything too large becomes INT_MAX, which ClampPosition takes as the
        // end of the line.
        int x = static_cast<int>(std::clamp<int64_t>(at.index, 0, INT_MAX));
        int y = at.line;
        ClampPosition(x, y);
        at = TextPosition{y, x};
    };
    clamp(selection.anchor);
    clamp(selection.head);
    selection.column = m_columnMode;
    return selection;
}

void Document::SetSelections(Selections const &selections)
{
    std::vector<Selection> items;
    items.reserve(selections.Count());
    for (Selection const &selection : selections)
        items.push_back(ClampedSelection(selection));
    // Clamping keeps the number and order of the items, so the primary index still names the same
    // selection.
    m_selections = Selections(std::move(items), selections.PrimaryIndex());
}

void Document::AddSelection(Selection const &selection)
{
    m_selections.Add(ClampedSelection(selection));
}

void Document::SetPrimarySelection(Selection const &selection)
{
    m_selections.SetPrimary(ClampedSelection(selection));
}

void Document::KeepPrimarySelection()
{
    m_selections.KeepPrimary();
}

void Document::RememberStepSelections(int firstRecord, int lastRecord, Selections const &before,
                                      Selections const &after, int runKind)
{
    // Steps from this record on were undone and dropped; the oldest go past a limit.
    constexpr size_t kKeptSteps = 1000;
    // With steps stored at records 3, 5 and 9, a new step at 5 drops 5 and 9, whose records no
    // longer exist in that form.
    m_stepSelections.erase(m_stepSelections.lower_bound(firstRecord), m_stepSelections.end());
    if (m_stepSelections.size() >= kKeptSteps)
        m_stepSelections.erase(m_stepSelections.begin());
    m_stepSelections[firstRecord] = StepSelectionsEntry{lastRecord, before, after, runKind};
}

// Gives the first record of the newest step if another change may join it, else -1. The step must
// end the undo history with nothing undone, have the same nonzero run kind, and have left exactly
// the present selections. A save at this point also ends the run, so that undo can still stop at
// the saved state.
int Document::ContinuableStep(Selections const &now, int runKind) const
{
    if (m_stepSelections.empty() || runKind == 0)
        return -1;
    auto const &[first, step] = *m_stepSelections.rbegin();
    bool const last = step.lastRecord == m_undoIndex && m_undoIndex == UndoRecordCount() - 1;
    if (!last || step.runKind != runKind || m_savedUndoIndex == m_undoIndex || !(step.after == now))
        return -1;
    return first;
}

// Both ends must match, as an entry with another last record describes a different step. The
// pointer leads into m_stepSelections, so use it before RememberStepSelections runs again.
Selections const *Document::StepSelections(int firstRecord, int lastRecord, bool after) const
{
    auto const found = m_stepSelections.find(firstRecord);
    if (found == m_stepSelections.end() || found->second.lastRecord != lastRecord)
        return nullptr;
    return after ? &found->second.after : &found->second.before;
}

// Leaves one selection whatever the number before; extending keeps the primary selection's anchor
// and drops the others.
void Document::SetCursor(int x, int y, bool extend)
{
    ClampPosition(x, y);
    Selection selection = m_selections.Primary();
    selection.head = TextPosition{y, x};
    if (!extend)
        selection.anchor = selection.head;
    selection.column = m_columnMode;
    m_selections = Selections(selection);
}

void Document::SetSelection(int anchorX, int anchorY, int x, int y)
{
    m_selections = Selections(ClampedSelection(Selection{{anchorY, anchorX}, {y, x}, m_columnMode}));
}

void Document::SetAnchor(int x, int y)
{
    ClampPosition(x, y);
    Selection selection = m_selections.Primary();
    selection.anchor = TextPosition{y, x};
    m_selections.SetPrimary(selection);
}

bool Document::GetSelection(int &x0, int &y0, int &x1, int &y1) const
{
    Selection const &selection = m_selections.Primary();
    if (selection.IsEmpty())
        return false;
    x0 = static_cast<int>(selection.Start().index);
    y0 = selection.Start().line;
    x1 = static_cast<int>(selection.End().index);
    y1 = selection.End().line;
    if (m_columnMode) {
        int const tabSize = GetTabSize();
        int const c0 = CharToColumn(x0, y0, tabSize);
        int const c1 = CharToColumn(x1, y1, tabSize);
        if (c1 < c0) {
            x0 = ColumnToChar(c1, y0, tabSize);
            x1 = ColumnToChar(c0, y1, tabSize);
        }
    }
    return true;
}

bool Document::IsColumnCursor() const
{
    // The anchor and the cursor stand in the same display column: the same byte index
    // on lines of different characters would not line up on screen.
    if (!IsSelecting() || !m_columnMode)
        return false;
    int const tabSize = GetTabSize();
    return CharToColumn(CursorX(), CursorY(), tabSize) == CharToColumn(AnchorX(), AnchorY(), tabSize);
}

int Document::CharToColumn(int x, int y, int tabSize) const
{
    return TextCells::ByteToColumn(GetLine(std::clamp(y, 0, LineCount() - 1)), x, tabSize);
}

int Document::ColumnToChar(int column, int y, int tabSize, int *intoTab) const
{
    std::string_view const line = GetLine(std::clamp(y, 0, LineCount() - 1));
    long long const byteX = TextCells::ColumnToByte(line, column, tabSize, intoTab);
    // Stops one short of INT_MAX, because ClampPosition reads that value as the end of the line
    // rather than as a place in virtual space.
    return static_cast<int>(std::min<long long>(byteX, INT_MAX - 1));
}

char Document::GetChar(int x, int y) const
{
    if (x < 0 || y < 0 || y >= LineCount() || x >= LineLength(y))
        return 0;
    return m_lines.CharAt(x, y);
}

// Expects y0 <= y1 and leaves out the character at x1. A negative coordinate or a line outside the
// document gives an empty string, but an x past a line's end is cut to its length.
std::string Document::GetText(int x0, int y0, int x1, int y1) const
{
    if (x0 < 0 || y0 < 0 || x1 < 0 || y1 < 0 || y0 >= LineCount() || y1 >= LineCount())
        return std::string();
    auto part = [](std::string_view line, int from, int to) {
        size_t const start = std::min(static_cast<size_t>(from), line.size());
        size_t const end = std::clamp(static_cast<size_t>(std::max(to, 0)), start, line.size());
        return line.substr(start, end - start);
    };
    if (y0 == y1)
        return std::string(part(GetLine(y0), x0, x1));
    std::string text(part(GetLine(y0), x0, INT_MAX));
    for (int y = y0 + 1; y < y1; ++y)
        text += GetLine(y);
    text += part(GetLine(y1), 0, x1);
    return text;
}

namespace {

// Word moves run over characters of one kind; any other character is a word of its own.
enum class CharKind { Word, Space, Other };

CharKind KindAt(std::string_view line, size_t byteX)
{
    if (TextCells::IsWordCharAt(line, byteX))
        return CharKind::Word;
    return TextCells::IsSpaceCharAt(line, byteX) ? CharKind::Space : CharKind::Other;
}

} // namespace

// Returns -1 off the text, the line's end included. In "foo  bar" index 6 gives 5, and index 4, a
// space, gives 3.
int Document::WordStart(int x, int y) const
{
    if (y < 0 || y >= LineCount() || x < 0 || x >= LineLength(y))
        return -1;
    std::string_view const line = GetLine(y);
    size_t at = TextCells::CharStart(line, static_cast<size_t>(x));
    CharKind const kind = KindAt(line, at);
    if (kind == CharKind::Other)
        return static_cast<int>(at);
    while (at > 0) {
        size_t const before = TextCells::PrevCharStart(line, at);
        if (KindAt(line, before) != kind)
            break;
        at = before;
    }
    return static_cast<int>(at);
}

// The result is one past the last character: index 6 in "foo  bar" gives 8. A character of kind
// Other gives its own start, as in WordStart, so GetWordAtCursor returns an empty string there.
int Document::WordEnd(int x, int y) const
{
    if (y < 0 || y >= LineCount() || x < 0 || x >= LineLength(y))
        return -1;
    std::string_view const line = GetLine(y);
    size_t at = TextCells::CharStart(line, static_cast<size_t>(x));
    CharKind const kind = KindAt(line, at);
    if (kind == CharKind::Other)
        return static_cast<int>(at);
    while (at < line.size() && KindAt(line, at) == kind)
        at = TextCells::NextCharStart(line, at);
    return static_cast<int>(at);
}

std::string Document::GetWordAtCursor(int x, int y) const
{
    int const start = WordStart(x, y);
    int const end = WordEnd(x, y);
    if (start < 0 || end < 0)
        return std::string();
    return std::string(GetLine(y).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}
