/*
 * Measures how far a glyph's runs and blends reach along one axis, and moves them by adding an
 * offset to each; nothing here clips or changes the advance.
 */
#include "foundation/GlyphInk.h"

#include <algorithm>

namespace {

constexpr int kFar = 1 << 30;

// The span of the ink across the columns or down the rows.
InkSpan SpanOf(Glyph const &glyph, bool columns)
{
    // Starts inverted so the first run or blend sets both ends: a run at x 3 of length 4 spans
    // columns 3 to 7.
    InkSpan ink{kFar, -kFar};
    for (GlyphRun const &run : glyph.runs) {
        int const first = columns ? run.x : run.y;
        ink.first = std::min(ink.first, first);
        ink.end = std::max(ink.end, first + (columns ? run.length : 1));
    }
    for (GlyphBlend const &blend : glyph.blends) {
        int const first = columns ? blend.x : blend.y;
        ink.first = std::min(ink.first, first);
        ink.end = std::max(ink.end, first + 1);
    }
    // Without ink the sentinels remain, so callers get 0 to 0 instead.
    return ink.Empty() ? InkSpan{} : ink;
}

} // namespace

InkSpan InkRowsOf(Glyph const &glyph)
{
    return SpanOf(glyph, false);
}

InkSpan InkColumnsOf(Glyph const &glyph)
{
    return SpanOf(glyph, true);
}

void ShiftRows(Glyph &glyph, int rows)
{
    for (GlyphRun &run : glyph.runs)
        run.y += rows;
    for (GlyphBlend &blend : glyph.blends)
        blend.y += rows;
}

void ShiftColumns(Glyph &glyph, int columns)
{
    for (GlyphRun &run : glyph.runs)
        run.x += columns;
    for (GlyphBlend &blend : glyph.blends)
        blend.x += columns;
}
