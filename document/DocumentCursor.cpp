// Cursor and selection, display columns, words and text extraction.
#include "document/Document.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool Document::IsWordChar(int c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

int Document::GetTabSize() const
{
    return std::max(1, GetSetting("TabSize"));
}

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
}

void Document::SetCursor(int x, int y, bool extend)
{
    ClampPosition(x, y);
    if (!m_selecting && extend) {
        m_anchorX = m_cursorX;
        m_anchorY = m_cursorY;
    }
    m_selecting = extend;
    m_cursorX = x;
    m_cursorY = y;
    if (m_cursorX == m_anchorX && m_cursorY == m_anchorY)
        m_selecting = false;
}

bool Document::GetSelection(int &x0, int &y0, int &x1, int &y1) const
{
    if (!m_selecting || (m_anchorX == m_cursorX && m_anchorY == m_cursorY))
        return false;
    bool const anchorFirst = m_anchorY < m_cursorY || (m_anchorY == m_cursorY && m_anchorX < m_cursorX);
    x0 = anchorFirst ? m_anchorX : m_cursorX;
    y0 = anchorFirst ? m_anchorY : m_cursorY;
    x1 = anchorFirst ? m_cursorX : m_anchorX;
    y1 = anchorFirst ? m_cursorY : m_anchorY;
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
    return m_selecting && m_columnMode && m_cursorX == m_anchorX;
}

int Document::CharToColumn(int x, int y, int tabSize) const
{
    tabSize = std::max(tabSize, 1);
    std::string_view const line = GetLine(std::clamp(y, 0, LineCount() - 1));
    int const walk = std::clamp(x, 0, static_cast<int>(line.size()));
    int column = 0;
    for (int i = 0; i < walk; ++i)
        column = line[static_cast<size_t>(i)] == '\t' ? column + tabSize - column % tabSize : column + 1;
    if (x > walk)
        column += x - walk;
    return column;
}

int Document::ColumnToChar(int column, int y, int tabSize, int *intoTab) const
{
    tabSize = std::max(tabSize, 1);
    column = std::max(column, 0);
    std::string_view const line = GetLine(std::clamp(y, 0, LineCount() - 1));
    if (intoTab)
        *intoTab = 0;
    int c = 0;
    int const length = static_cast<int>(line.size());
    for (int i = 0; i < length; ++i) {
        if (c == column)
            return i;
        if (line[static_cast<size_t>(i)] == '\t') {
            int const next = c + tabSize - c % tabSize;
            if (column < next) {
                if (intoTab)
                    *intoTab = column - c;
                return i;
            }
            c = next;
        } else {
            ++c;
        }
    }
    return length + (column - c);
}

char Document::GetChar(int x, int y) const
{
    if (x < 0 || y < 0 || y >= LineCount() || x >= LineLength(y))
        return 0;
    return m_lines.CharAt(x, y);
}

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

CharKind KindOf(char c)
{
    if (Document::IsWordChar(static_cast<unsigned char>(c)))
        return CharKind::Word;
    return IsSpace(c) ? CharKind::Space : CharKind::Other;
}

} // namespace

int Document::WordStart(int x, int y) const
{
    if (y < 0 || y >= LineCount() || x < 0 || x >= LineLength(y))
        return -1;
    std::string_view const line = GetLine(y);
    CharKind const kind = KindOf(line[static_cast<size_t>(x)]);
    if (kind == CharKind::Other)
        return x;
    while (x > 0 && KindOf(line[static_cast<size_t>(x - 1)]) == kind)
        --x;
    return x;
}

int Document::WordEnd(int x, int y) const
{
    if (y < 0 || y >= LineCount() || x < 0 || x >= LineLength(y))
        return -1;
    std::string_view const line = GetLine(y);
    CharKind const kind = KindOf(line[static_cast<size_t>(x)]);
    if (kind == CharKind::Other)
        return x;
    int const length = static_cast<int>(line.size());
    while (x < length && KindOf(line[static_cast<size_t>(x)]) == kind)
        ++x;
    return x;
}

std::string Document::GetWordAtCursor(int x, int y) const
{
    int const start = WordStart(x, y);
    int const end = WordEnd(x, y);
    if (start < 0 || end < 0)
        return std::string();
    return std::string(GetLine(y).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}
