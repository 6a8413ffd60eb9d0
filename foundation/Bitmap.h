// 32-bit images with a clip rectangle, the drawing primitives, and the drawing calls that
// widgets make on the back buffer.
//
// Pixels are Pixel words (foundation/Colour.h), rows top to bottom with no padding, so the
// memory is SDL's ARGB8888 layout with a pitch of width * 4 bytes. Blending writes alpha 0
// into the pixel: present the back buffer without alpha blending.
#pragma once

#include "foundation/Colour.h"

#include <cstdint>
#include <memory>

struct ClipRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Bitmap {
public:
    // Negative sizes count as 0. The pixels start opaque black; the clip is the whole image.
    Bitmap(int width, int height);
    Bitmap(Bitmap const &) = delete;
    Bitmap &operator=(Bitmap const &) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Bytes from one row to the next.
    int Pitch() const { return m_width * int(sizeof(Pixel)); }
    Pixel *Pixels() { return m_pixels.get(); }
    Pixel const *Pixels() const { return m_pixels.get(); }
    Pixel *Row(int y) { return m_pixels.get() + std::size_t(y) * std::size_t(m_width); }
    Pixel const *Row(int y) const { return m_pixels.get() + std::size_t(y) * std::size_t(m_width); }

    // The clip rectangle: columns [ClipLeft, ClipRight), rows [ClipTop, ClipBottom).
    // Always inside the bitmap.
    int ClipLeft() const { return m_clipLeft; }
    int ClipRight() const { return m_clipRight; }
    int ClipTop() const { return m_clipTop; }
    int ClipBottom() const { return m_clipBottom; }
    // The rectangle cut to the bitmap (an empty clip when they do not meet).
    void SetClipRect(int x, int y, int width, int height);
    ClipRect GetClipRect() const;
    void ResetClipRect() { SetClipRect(0, 0, m_width, m_height); }

    // Fills every pixel with the word, ignoring the clip rectangle.
    void Clear(Pixel pixel);

    // Blends one pixel; no clipping: the caller guarantees the position.
    void PutPixel(int x, int y, Pixel colour)
    {
        Pixel &target = Row(y)[x];
        target = Blend(target, colour);
    }
    // PutPixel, skipped outside the clip rectangle.
    void PutPixelClipped(int x, int y, Pixel colour);
    // The pixel word, or opaque black outside the clip rectangle.
    Pixel GetPixelClipped(int x, int y) const;

    // Runs and rectangles, cut to the clip rectangle. Opaque colours overwrite, others blend.
    void HLine(int x, int y, int length, Pixel colour);
    void VLine(int x, int y, int length, Pixel colour);
    void RectFill(int x, int y, int width, int height, Pixel colour);

    // The blend rule: an opaque colour replaces the pixel. Otherwise, with a = alpha, each
    // of red, green and blue becomes (colour * a + pixel * (255 - a)) / 256 and alpha 0.
    static Pixel Blend(Pixel pixel, Pixel colour)
    {
        std::uint32_t const alpha = colour >> 24;
        if (alpha == 255)
            return colour;
        std::uint32_t const inverse = 255 - alpha;
        // Red and blue share one multiply: each product fits in its 16-bit half.
        std::uint32_t const redBlue =
            (((colour & 0xff00ffu) * alpha + (pixel & 0xff00ffu) * inverse) >> 8) & 0xff00ffu;
        std::uint32_t const green =
            (((colour & 0x00ff00u) * alpha + (pixel & 0x00ff00u) * inverse) >> 8) & 0x00ff00u;
        return redBlue | green;
    }

private:
    void FillRun(Pixel *run, int length, Pixel colour);

    int m_width;
    int m_height;
    int m_clipLeft = 0;
    int m_clipRight = 0;
    int m_clipTop = 0;
    int m_clipBottom = 0;
    std::unique_ptr<Pixel[]> m_pixels;
};

// A new bitmap as the constructor makes it.
inline std::unique_ptr<Bitmap> CreateBitmap(int width, int height)
{
    return std::make_unique<Bitmap>(width, height);
}

// Copies every source pixel whose alpha byte is not 0 onto the destination with the
// source's top-left corner at (x, y), inside the destination's clip rectangle. No blending.
void Blit(Bitmap &destination, int x, int y, Bitmap const &source);

// Makes every opaque magenta pixel transparent (alpha 0) so that Blit skips it.
void MakeMagentaTransparent(Bitmap &bitmap);

// The back buffer the widgets draw into. The window owns it and installs it here whenever
// it is created or replaced; nullptr (no window) makes every call below do nothing.
void SetBackBuffer(Bitmap *backBuffer);
Bitmap *GetBackBuffer();

// Drawing calls on the back buffer.
void SetClipRect(int x, int y, int width, int height);
ClipRect GetClipRect();
void DrawPoint(int x, int y, Colour colour);
void DrawHLine(int x, int y, int length, Colour colour);
void DrawVLine(int x, int y, int length, Colour colour);
// Top and bottom rows over the full width, left and right columns between them.
void DrawRectOutline(int x, int y, int width, int height, Colour colour);
void DrawFilledRect(int x, int y, int width, int height, Colour colour);
// A checkerboard: in row y + i the pixels x + j for j = i mod 2, i mod 2 + 2, ...
void DrawStipple(int x, int y, int width, int height, Colour colour);
// A 1-pixel frame drawn opaque whatever the colours' alpha: left column and top row in the
// light colour, right column and bottom row in the dark one; the bottom-right corner pixel
// is left alone.
void DrawBevelBox(int x, int y, int width, int height, Colour light, Colour dark);
