// Drawing speed on a full-HD back buffer: a screen full of document text in the main font
// (what the document view may draw every frame) and full-screen rectangle fills.
#include "foundation/Bitmap.h"
#include "foundation/TextRenderer.h"

#include "bench/ScreenOfText.h"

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
