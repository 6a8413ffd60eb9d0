// Drawing speed on a full-HD back buffer: a screen full of document text in the main font
// (what the document view may draw every frame) and full-screen rectangle fills.
#include "foundation/Bitmap.h"
#include "foundation/TextRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

TextRenderer const *MainFont()
{
    static std::unique_ptr<TextRenderer> const font = CreateTextRenderer("DejaVu Sans Mono", 10);
    return font.get();
}

TextRenderer const *SmoothFont()
{
    static std::unique_ptr<TextRenderer> const font = CreateTextRenderer("DejaVu Sans Mono", 10, true);
    return font.get();
}

// Lines of code-like text long enough to run past the right edge.
std::vector<std::string> ScreenOfText(int lineCount, bool mixed = false)
{
    // Accents, symbols, CJK (two cells, from a fallback font), a combining mark and a
    // stray Latin-1 byte.
    static char const *const mixedSamples[] = {
        "    caf\xC3\xA9 = na\xC3\xAFve(\xE2\x82\xAC 42) // \xE4\xB8\xAD\xE6\x96\x87 \xE6\xB3\xA8\xE9\x87\x8A",
        "// \xC3\x89t\xC3\xA9 \xE2\x86\x92 hiver: \xCE\xB1\xCE\xB2\xCE\xB3 e\xCC\x81 \xF0\x9D\x84\x9E stray \xE9 byte",
        "static std::string \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82(time_t t) const \xE2\x9C\x93",
        "        if (m_scrollY > \xE6\x9C\x80\xE5\xA4\xA7) return \xC2\xAB" "0\xC2\xBB; /* \xE2\x80\xA6 */",
    };
    static char const *const samples[] = {
        "    for (int index = 0; index < count; ++index) { total += values[index] * 3; }",
        "// Draws every visible line of the document, then the cursor and the selection.",
        "static std::string FormatFileDate(time_t modified, bool withSeconds) const",
        "        if (m_scrollY > maxScroll) m_scrollY = maxScroll; /* clamp */ return 0;",
    };
    std::vector<std::string> lines;
    for (int i = 0; i < lineCount; ++i) {
        std::string line;
        while (line.size() < 300)
            line += (mixed ? mixedSamples : samples)[(i + line.size()) % 4];
        lines.push_back(line);
    }
    return lines;
}

// Arguments: anti-aliased (0 or 1), mixed UTF-8 text (0 or 1).
void BM_FullScreenOfText(benchmark::State &state)
{
    TextRenderer const *font = state.range(0) ? SmoothFont() : MainFont();
    Bitmap screen(kScreenWidth, kScreenHeight);
    screen.Clear(MakePixel(255, 255, 255));
    int const lineHeight = font->GetCharHeight();
    std::vector<std::string> const lines = ScreenOfText(kScreenHeight / lineHeight, state.range(1) != 0);
    // The first frame rasterises the characters beyond the byte table.
    for (std::string const &line : lines)
        DrawTextInBitmap(font, screen, MakePixel(0, 0, 0), 0, 0, line.c_str(), int(line.size()));
    std::int64_t characters = 0;
    for (auto _ : state) {
        int y = 0;
        for (std::string const &line : lines) {
            characters += DrawTextInBitmap(font, screen, MakePixel(0, 0, 0), 0, y, line.c_str(),
                                           int(line.size())) /
                          font->GetMaxCharWidth();
            y += lineHeight;
        }
        benchmark::DoNotOptimize(screen.Pixels());
    }
    state.counters["chars/frame"] =
        benchmark::Counter(double(characters) / double(state.iterations()));
}
BENCHMARK(BM_FullScreenOfText)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"antialiased", "mixed"})
    ->Unit(benchmark::kMicrosecond);

// The same text through the clipped path: every line starts left of the clip rectangle,
// as when a document view is scrolled sideways.
void BM_FullScreenOfTextClipped(benchmark::State &state)
{
    TextRenderer const *font = MainFont();
    Bitmap screen(kScreenWidth, kScreenHeight);
    screen.Clear(MakePixel(255, 255, 255));
    screen.SetClipRect(20, 0, kScreenWidth - 40, kScreenHeight);
    int const lineHeight = font->GetCharHeight();
    std::vector<std::string> const lines = ScreenOfText(kScreenHeight / lineHeight);
    for (auto _ : state) {
        int y = 0;
        for (std::string const &line : lines) {
            DrawTextInBitmap(font, screen, MakePixel(0, 0, 0), 0, y, line.c_str(), int(line.size()));
            y += lineHeight;
        }
        benchmark::DoNotOptimize(screen.Pixels());
    }
}
BENCHMARK(BM_FullScreenOfTextClipped)->Unit(benchmark::kMicrosecond);

void BM_FullScreenRectFill(benchmark::State &state)
{
    Bitmap screen(kScreenWidth, kScreenHeight);
    Pixel const colour = MakePixel(30, 60, 90, unsigned(state.range(0)));
    for (auto _ : state) {
        screen.RectFill(0, 0, kScreenWidth, kScreenHeight, colour);
        benchmark::DoNotOptimize(screen.Pixels());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kScreenWidth) * kScreenHeight * 4);
}
BENCHMARK(BM_FullScreenRectFill)->Arg(255)->Arg(128)->ArgName("alpha")->Unit(benchmark::kMicrosecond);

} // namespace
