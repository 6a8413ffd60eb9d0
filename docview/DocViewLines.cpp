// Columns of the document's lines. Short lines are walked from their start; long ones
// through an index kept for the few long lines the view met lately.
#include "docview/DocView.h"

#include "document/Document.h"
#include "foundation/TextCells.h"

#include <algorithm>
#include <climits>

namespace {

// Enough for every long line of a screen.
constexpr size_t kMaxIndexedLines = 256;

} // namespace

// Null means the line is short or does not exist, and callers then walk the text directly. Use the
// pointer before asking for another line, because that call may empty the map.
LineIndex *DocView::IndexFor(int y)
{
    if (y < 0 || y >= m_document->LineCount() ||
        static_cast<size_t>(m_document->LineLength(y)) < LineIndex::kMinLength)
        return nullptr;
    auto found = m_lineIndexes.find(y);
    if (found != m_lineIndexes.end())
        return &found->second;
    // Only a line not yet in the map gets here, so lines already indexed never cause the clearing;
    // the 257th distinct one drops all the others.
    if (m_lineIndexes.size() >= kMaxIndexedLines)
        m_lineIndexes.clear();
    return &m_lineIndexes[y];
}

int DocView::CharToColumn(int x, int y)
{
    // A line outside the document is taken as the nearest one. This needs a document of at least
    // one line.
    y = std::clamp(y, 0, m_document->LineCount() - 1);
    int const tabSize = m_document->GetTabSize();
    if (LineIndex *index = IndexFor(y))
        return index->ByteToColumn(m_document->GetLine(y), x, tabSize);
    return TextCells::ByteToColumn(m_document->GetLine(y), x, tabSize);
}

int DocView::ColumnToChar(int column, int y, int *intoChar)
{
    y = std::clamp(y, 0, m_document->LineCount() - 1);
    int const tabSize = m_document->GetTabSize();
    long long byteX = 0;
    if (LineIndex *index = IndexFor(y))
        byteX = index->ColumnToByte(m_document->GetLine(y), column, tabSize, intoChar);
    else
        byteX = TextCells::ColumnToByte(m_document->GetLine(y), column, tabSize, intoChar);
    // The byte position is computed as long long. The cap is one below INT_MAX, so adding 1 to the
    // result still fits.
    return static_cast<int>(std::min<long long>(byteX, INT_MAX - 1));
}

int DocView::LineColumns(int y)
{
    // A long line gives an estimate and a short one the exact count, so exact positions must come
    // from CharToColumn. Unlike there, y is not clamped here.
    if (LineIndex *index = IndexFor(y))
        return index->EstimatedColumns(m_document->GetLine(y));
    return TextCells::LineColumns(m_document->GetLine(y), m_document->GetTabSize());
}

HighlightState DocView::StateAfterLine(int y, HighlightState before)
{
    HighlighterLanguage const *language = m_document->GetLanguage();
    // Without a language the state passes through unchanged.
    if (!language)
        return before;
    if (LineIndex *index = IndexFor(y))
        return index->StateAfter(*language, m_document->GetLine(y), before);
    AdvanceStateOverLine(*language, m_document->GetLine(y), before);
    return before;
}

HighlightState DocView::StateAtLine(int y)
{
    // The cache calls back for the lines it has to work out, with the same function as
    // WarmSyntaxStates, so both ways lead to the same states.
    return m_syntaxStates.StateAt(*m_document, y,
                                  [this](int line, HighlightState before) { return StateAfterLine(line, before); });
}
