/*
 * Keeps a cached picture of text lines and maps between view positions and picture rows. Scrolling
 * shifts the pixels and their painted flags together, while edits, style changes and clearing only
 * drop flags. Update then repaints the rows whose flag is unset, so it has to run before such a
 * change shows in the picture.
 */
#include "docview/Minimap.h"

#include "platform/InputManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int Minimap::FirstLine(int lineCount, int rows, double top, double visible)
{
    if (rows <= 0 || lineCount <= rows)
        return 0;
    // At least 1, so a view taller than the text does not divide by zero or a negative.
    double const scrollable = std::max(1.0, static_cast<double>(lineCount) - visible);
    double const fraction = std::clamp(top / scrollable, 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * (lineCount - rows)));
}

double Minimap::TopForRow(int row, int rows, double visible, int lineCount)
{
    double const scrollable = std::max(0.0, lineCount - visible);
    double top = row - visible / 2.0;
    // Past its first rows the picture scrolls with the view (FirstLine): the top for which
    // the line under the row ends up in the middle of the view.
    if (lineCount > rows && rows > visible)
        top *= scrollable / (rows - visible);
    return std::clamp(top, 0.0, scrollable);
}

void Minimap::Update(int firstLine, int rows, int lineCount, Pixel background, RowPainter const &paint)
{
    m_paintedLastUpdate = 0;
    rows = std::max(rows, 0);
    int const rowHeight = kRowHeight;
    int const height = rows * rowHeight;
    // A new size, interface scale or background leaves no old pixel usable, so every flag starts
    // unset.
    if (!m_picture || m_picture->Height() != height || m_picture->Width() != kWidth || rowHeight != m_rowHeight ||
        background != m_background) {
        m_picture = std::make_unique<Bitmap>(kWidth, height);
        m_rowHeight = rowHeight;
        m_rowPainted.assign(static_cast<size_t>(rows), false);
        m_background = background;
    } else if (firstLine != m_firstLine) {
        // The rows both pictures show move; the others are painted below.
        int const shift = firstLine - m_firstLine;
        if (std::abs(shift) >= rows) {
            std::fill(m_rowPainted.begin(), m_rowPainted.end(), false);
        } else if (shift > 0) {
            std::memmove(m_picture->Row(0), m_picture->Row(shift * rowHeight),
                         static_cast<size_t>((rows - shift) * rowHeight) * m_picture->Pitch());
            std::move(m_rowPainted.begin() + shift, m_rowPainted.end(), m_rowPainted.begin());
            std::fill(m_rowPainted.end() - shift, m_rowPainted.end(), false);
        } else {
            int const down = -shift;
            std::memmove(m_picture->Row(down * rowHeight), m_picture->Row(0),
                         static_cast<size_t>((rows - down) * rowHeight) * m_picture->Pitch());
            // Moved from the end, since the ranges can overlap and a forward move would overwrite
            // flags before reading them.
            std::move_backward(m_rowPainted.begin(), m_rowPainted.end() - down, m_rowPainted.end());
            std::fill(m_rowPainted.begin(), m_rowPainted.begin() + down, false);
        }
    }
    // Set before TextChanged, which turns a line into a row by this value.
    m_firstLine = firstLine;
    // From the shorter of the two counts down, rows gain or lose a line.
    if (lineCount != m_lineCount)
        TextChanged(std::min(lineCount, m_lineCount));
    m_lineCount = lineCount;
    for (int row = 0; row < rows; ++row) {
        if (m_rowPainted[static_cast<size_t>(row)])
            continue;
        m_rowPainted[static_cast<size_t>(row)] = true;
        ++m_paintedLastUpdate;
        for (int y = 0; y < rowHeight; ++y)
            std::fill_n(m_picture->Row(row * rowHeight + y), m_picture->Width(), m_background);
        // Rows past the last line keep the bare background.
        if (firstLine + row < lineCount)
            PaintRow(row, firstLine + row, paint);
    }
}

// The line's characters, each widened to a square of CellSize() pixels at the row's top.
void Minimap::PaintRow(int row, int line, RowPainter const &paint)
{
    int const cell = CellSize();
    int const columns = Columns();
    Pixel *top = m_picture->Row(row * m_rowHeight);
    if (cell == 1) {
        paint(line, top + kMargin, columns);
        return;
    }
    m_cells.assign(static_cast<size_t>(columns), m_background);
    paint(line, m_cells.data(), columns);
    for (int column = 0; column < columns; ++column)
        std::fill_n(top + kMargin + column * cell, cell, m_cells[static_cast<size_t>(column)]);
    for (int y = 1; y < cell; ++y)
        std::memcpy(m_picture->Row(row * m_rowHeight + y), top, static_cast<size_t>(m_picture->Width()) * sizeof(Pixel));
}

void Minimap::TextChanged(int fromLine)
{
    int const from = std::max(fromLine - m_firstLine, 0);
    for (size_t row = static_cast<size_t>(from); row < m_rowPainted.size(); ++row)
        m_rowPainted[row] = false;
}

void Minimap::Clear()
{
    std::fill(m_rowPainted.begin(), m_rowPainted.end(), false);
}

void Minimap::SetStyle(std::uint64_t style)
{
    if (style != m_style)
        Clear();
    m_style = style;
}

bool Minimap::FollowPress(InputManager const &input, bool inside)
{
    bool const fired = m_press.Update(input, inside);
    return fired || m_press.IsArmed();
}
