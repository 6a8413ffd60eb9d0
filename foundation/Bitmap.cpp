/*
 * Draws points, lines, rectangles and images into pixel memory, cut to a clip rectangle. The free
 * Draw functions turn a Colour into a Pixel word and pass it to the bitmap in g_backBuffer, doing
 * nothing while that is null. CutRange reduces a request to the part inside the clip, and since
 * the clip itself stays within the image, the inner loops can write without checking each
 * position. Blit and MakeMagentaTransparent work on the bitmaps they are given instead.
 */
#include "foundation/Bitmap.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace {

// The part of [start, start + length) that lies inside [low, high), computed in 64 bits so
// that huge arguments cannot overflow. Returns false when nothing is left.
bool CutRange(int start, int length, int low, int high, int &first, int &end)
{
    // A negative length puts the end before the start, so it counts as nothing left. On success
    // both results lie between low and high, so they fit an int again.
    std::int64_t const from = std::max<std::int64_t>(start, low);
    std::int64_t const to = std::min<std::int64_t>(std::int64_t(start) + length, high);
    if (to <= from)
        return false;
    first = int(from);
    end = int(to);
    return true;
}

Bitmap *g_backBuffer = nullptr;

} // namespace

// The array size uses m_width and m_height after they are raised to 0, so both must stay declared
// before m_pixels. The new array has no defined contents until Clear fills it.
Bitmap::Bitmap(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(new Pixel[std::size_t(m_width) * std::size_t(m_height)])
{
    Clear(kOpaqueBlack);
    ResetClipRect();
}

void Bitmap::SetClipRect(int x, int y, int width, int height)
{
    // The first cut may already have stored its columns when the second fails, so all four edges
    // are zeroed together. On a 100 by 50 bitmap, (-10, 20, 30, 100) gives columns [0, 20) and
    // rows [20, 50).
    if (!CutRange(x, width, 0, m_width, m_clipLeft, m_clipRight) ||
        !CutRange(y, height, 0, m_height, m_clipTop, m_clipBottom)) {
        m_clipLeft = m_clipRight = m_clipTop = m_clipBottom = 0;
    }
}

ClipRect Bitmap::GetClipRect() const
{
    return ClipRect{m_clipLeft, m_clipTop, m_clipRight - m_clipLeft, m_clipBottom - m_clipTop};
}

void Bitmap::Clear(Pixel pixel)
{
    std::fill_n(m_pixels.get(), std::size_t(m_width) * std::size_t(m_height), pixel);
}

void Bitmap::PutPixelClipped(int x, int y, Pixel colour)
{
    if (x >= m_clipLeft && x < m_clipRight && y >= m_clipTop && y < m_clipBottom)
        PutPixel(x, y, colour);
}

Pixel Bitmap::GetPixelClipped(int x, int y) const
{
    if (x >= m_clipLeft && x < m_clipRight && y >= m_clipTop && y < m_clipBottom)
        return Row(y)[x];
    return kOpaqueBlack;
}

void Bitmap::FillRun(Pixel *run, int length, Pixel colour)
{
    if ((colour >> 24) == 255) {
        // Opaque fills are most of the pixels of every frame. Copied a block of eight at a
        // time they become wide stores; a plain loop stores one pixel per step.
        Pixel block[8];
        std::fill_n(block, 8, colour);
        int i = 0;
        for (; i + 8 <= length; i += 8)
            std::memcpy(run + i, block, sizeof block);
        // The zero to seven pixels left over: a run of 19 is two blocks and three single stores.
        for (; i < length; ++i)
            run[i] = colour;
        return;
    }
    for (int i = 0; i < length; ++i)
        run[i] = Blend(run[i], colour);
}

void Bitmap::HLine(int x, int y, int length, Pixel colour)
{
    if (y < m_clipTop || y >= m_clipBottom)
        return;
    int first, end;
    if (!CutRange(x, length, m_clipLeft, m_clipRight, first, end))
        return;
    FillRun(Row(y) + first, end - first, colour);
}

void Bitmap::VLine(int x, int y, int length, Pixel colour)
{
    if (x < m_clipLeft || x >= m_clipRight)
        return;
    int first, end;
    if (!CutRange(y, length, m_clipTop, m_clipBottom, first, end))
        return;
    // Column and rows are already inside the clip, so the unclipped PutPixel is enough.
    for (int row = first; row < end; ++row)
        PutPixel(x, row, colour);
}

void Bitmap::RectFill(int x, int y, int width, int height, Pixel colour)
{
    int left, right, top, bottom;
    if (!CutRange(x, width, m_clipLeft, m_clipRight, left, right) ||
        !CutRange(y, height, m_clipTop, m_clipBottom, top, bottom))
        return;
    for (int row = top; row < bottom; ++row)
        FillRun(Row(row) + left, right - left, colour);
}

void Blit(Bitmap &destination, int x, int y, Bitmap const &source)
{
    int left, right, top, bottom;
    if (!CutRange(x, source.Width(), destination.ClipLeft(), destination.ClipRight(), left,
                  right) ||
        !CutRange(y, source.Height(), destination.ClipTop(), destination.ClipBottom(), top,
                  bottom))
        return;
    for (int row = top; row < bottom; ++row) {
        // Translates destination positions into source ones. With x = -5 and a clip starting at
        // column 0, left - x is 5, so the first five source columns are skipped.
        Pixel const *from = source.Row(row - y) + (left - x);
        Pixel *to = destination.Row(row) + left;
        for (int i = 0; i < right - left; ++i) {
            if (from[i] >> 24)
                to[i] = from[i];
        }
    }
}

void MakeMagentaTransparent(Bitmap &bitmap)
{
    Pixel *pixel = bitmap.Pixels();
    Pixel *const end = pixel + std::size_t(bitmap.Width()) * std::size_t(bitmap.Height());
    for (; pixel != end; ++pixel) {
        // The whole word is compared, so magenta with any other alpha stays as it is.
        if (*pixel == kOpaqueMagenta)
            *pixel &= 0x00ffffffu;
    }
}

void SetBackBuffer(Bitmap *backBuffer)
{
    // Only the pointer is kept: install another bitmap or nullptr before the current one is
    // destroyed.
    g_backBuffer = backBuffer;
}

Bitmap *GetBackBuffer()
{
    return g_backBuffer;
}

void SetClipRect(int x, int y, int width, int height)
{
    if (g_backBuffer)
        g_backBuffer->SetClipRect(x, y, width, height);
}

ClipRect GetClipRect()
{
    return g_backBuffer ? g_backBuffer->GetClipRect() : ClipRect{};
}

void DrawPoint(int x, int y, Colour colour)
{
    if (g_backBuffer)
        g_backBuffer->PutPixelClipped(x, y, colour.ToPixel());
}

void DrawHLine(int x, int y, int length, Colour colour)
{
    if (g_backBuffer)
        g_backBuffer->HLine(x, y, length, colour.ToPixel());
}

void DrawVLine(int x, int y, int length, Colour colour)
{
    if (g_backBuffer)
        g_backBuffer->VLine(x, y, length, colour.ToPixel());
}

void DrawRectOutline(int x, int y, int width, int height, Colour colour)
{
    if (!g_backBuffer || width <= 0 || height <= 0)
        return;
    Pixel const pixel = colour.ToPixel();
    std::int64_t const right = std::int64_t(x) + width - 1;
    std::int64_t const bottom = std::int64_t(y) + height - 1;
    g_backBuffer->HLine(x, y, width, pixel);
    // A box one row high has its top and bottom in the same row; drawing it twice would blend a
    // translucent colour twice. An edge beyond INT_MAX cannot lie inside the clip, so it is
    // skipped.
    if (height > 1 && bottom <= INT_MAX)
        g_backBuffer->HLine(x, int(bottom), width, pixel);
    // The columns leave out the corners, which the rows have already blended. For heights 1 and 2
    // the length is 0 or less and VLine draws nothing.
    g_backBuffer->VLine(x, y + 1, height - 2, pixel);
    if (width > 1 && right <= INT_MAX)
        g_backBuffer->VLine(int(right), y + 1, height - 2, pixel);
}

void DrawFilledRect(int x, int y, int width, int height, Colour colour)
{
    if (g_backBuffer)
        g_backBuffer->RectFill(x, y, width, height, colour.ToPixel());
}

void DrawStipple(int x, int y, int width, int height, Colour colour)
{
    if (!g_backBuffer)
        return;
    Bitmap &bitmap = *g_backBuffer;
    Pixel const pixel = colour.ToPixel();
    // Only the part inside the clip is walked, so a huge rectangle costs no more than the
    // screen.
    std::int64_t const top = std::max<std::int64_t>(y, bitmap.ClipTop());
    std::int64_t const bottom = std::min<std::int64_t>(std::int64_t(y) + height, bitmap.ClipBottom());
    std::int64_t const left = std::max<std::int64_t>(x, bitmap.ClipLeft());
    std::int64_t const right = std::min<std::int64_t>(std::int64_t(x) + width, bitmap.ClipRight());
    for (std::int64_t row = top; row < bottom; ++row) {
        // Row y + i has pixels where (column - x) has the parity of i.
        std::int64_t column = left;
        // The pattern is anchored at (x, y), not at the clip, so partial redraws line up. With x =
        // 10, y = 5 and the clip starting at column 13, row 5 starts at 14 and row 6 at 13. The
        // difference can be negative, giving a remainder of -1, hence the test against 0.
        if (((column - x) - (row - y)) % 2 != 0)
            ++column;
        for (; column < right; column += 2)
            bitmap.PutPixel(int(column), int(row), pixel);
    }
}

void DrawBevelBox(int x, int y, int width, int height, Colour light, Colour dark)
{
    if (!g_backBuffer || width <= 0 || height <= 0)
        return;
    // Full alpha makes each line overwrite what is there, so the drawing order decides shared
    // pixels. In a box one pixel wide, the dark right column replaces the light left one.
    Pixel const lightPixel = light.ToPixel() | 0xff000000u;
    Pixel const darkPixel = dark.ToPixel() | 0xff000000u;
    std::int64_t const right = std::int64_t(x) + width - 1;
    std::int64_t const bottom = std::int64_t(y) + height - 1;
    // Lengths one short keep the bottom-right corner untouched: a 3 by 3 box at (0, 0) has its
    // right column in rows 0 and 1 and its bottom row in columns 0 and 1, leaving (2, 2).
    g_backBuffer->VLine(x, y, height - 1, lightPixel);
    g_backBuffer->HLine(x, y, width - 1, lightPixel);
    if (right <= INT_MAX)
        g_backBuffer->VLine(int(right), y, height - 1, darkPixel);
    if (bottom <= INT_MAX)
        g_backBuffer->HLine(x, int(bottom), width - 1, darkPixel);
}
