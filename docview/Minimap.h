// The minimap's model: which lines it shows, and a cached picture of them, a row of
// pixels per line with a pixel per character (a square of pixels at a larger interface
// scale). Its lines are the view's rows, so that a wrapped line takes several and the
// lines of a closed fold none. The picture is painted a line at a time through the
// caller's painter and kept: when the view scrolls the rows it still shows are moved
// rather than painted again, and an edit repaints only the rows from its line down. A
// frame copies the picture; it never walks the document.
#pragma once

#include "foundation/Bitmap.h"
#include "foundation/UiScale.h"
#include "gui/PressBehaviour.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class InputManager;

class Minimap {
public:
    static constexpr ScaledLength kWidth{90};    // pixels, the margin included
    static constexpr ScaledLength kMargin{4};    // blank pixels on the left of the picture
    static constexpr ScaledLength kRowHeight{2}; // pixels for each line: its pixels and a gap
    // The side of a character's square of pixels: half a row.
    static int CellSize() { return std::max(1, kRowHeight / 2); }
    // The characters a row shows.
    static int Columns() { return (kWidth - kMargin) / CellSize(); }

    // Paints the line's pixels into row, a pixel for each of `width` characters (the
    // background already there).
    using RowPainter = std::function<void(int line, Pixel *row, int width)>;

    // The first line shown for a document of lineCount lines in `rows` rows, when the view
    // shows `visible` lines from line `top`: 0 while all fit, else in proportion, so that
    // the top of the document is at the top and its end at the bottom.
    static int FirstLine(int lineCount, int rows, double top, double visible);
    // The view's top line for a press at row `row` of a minimap of `rows` rows: the line
    // under the press comes to the middle of the view (and, as the picture then follows
    // the view, stays under the mouse).
    static double TopForRow(int row, int rows, double visible, int lineCount);

    // Makes the picture `rows` rows from firstLine of a document of lineCount lines on
    // this background, painting only the rows it does not have.
    void Update(int firstLine, int rows, int lineCount, Pixel background, RowPainter const &paint);
    // The text changed from this line down (line counts may differ below it).
    void TextChanged(int fromLine);
    void Clear();
    // What the painter's pixels depend on besides the text (the language, the tab size, the
    // colours), folded into one number: a new one repaints every row.
    void SetStyle(std::uint64_t style);

    Bitmap const *Picture() const { return m_picture.get(); }
    int PictureFirstLine() const { return m_firstLine; }
    // Rows painted by the last Update (tests and benchmarks).
    int RowsPaintedLastUpdate() const { return m_paintedLastUpdate; }

    // Once a frame: a press inside arms the press and, while it is held (dragging, inside
    // or out) and in the frame it is released, answers true: the view follows the mouse.
    bool FollowPress(InputManager const &input, bool inside);

private:
    void PaintRow(int row, int line, RowPainter const &paint);

    std::unique_ptr<Bitmap> m_picture;
    int m_rowHeight = 0; // of the picture, at the scale it was made
    std::vector<Pixel> m_cells; // a row's characters before they are widened to squares
    std::vector<bool> m_rowPainted;
    int m_firstLine = 0;
    int m_lineCount = 0;
    Pixel m_background = 0;
    std::uint64_t m_style = 0;
    int m_paintedLastUpdate = 0;
    PressBehaviour m_press;
};
