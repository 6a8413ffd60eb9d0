// The document view at full HD (1920 x 1080) on highlighted C. Targets, each frame under
// 2 ms: drawing a screen (also with line numbers, blanks and indentation guides shown); paging down through a 100 MB file of 2 million lines, the frames
// at its end included (every frame's time is taken, and the slowest is reported); typing a
// character into a 10 MB line and drawing the frame after it.
//
// Wall and CPU time are both reported (the machine may be shared): "max_frame_ms" is wall
// time, as a user sees it.
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Bitmap.h"
#include "foundation/HighResTime.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "platform/InputManager.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "syntax/SyntaxFileReader.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

std::string SourceDirectory()
{
    std::string const file = __FILE__;
    size_t const slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

// C of many shapes: code, keywords, numbers, strings, line and block comments.
std::string CLine(int i)
{
    static char const *const lines[] = {
        "static int compute_total(const int *values, int count) /* sums */ {",
        "    for (int index = 0; index < count; ++index) total += values[index] * 3;",
        "    printf(\"%d items, %s\\n\", count, name); // report",
        "/* A block comment that opens here",
        "   and closes on the next line. */",
        "    if (m_scrollY > 4096) return -1; else { x = 0x1f; y = 3.25; }",
        "#include <stdio.h>",
        "    char const *message = \"a string with /* no comment */ inside\";",
        "",
        "}",
    };
    return lines[i % 10];
}

struct Screen {
    Fonts fonts;
    InputManager input;
    Bitmap backBuffer{kScreenWidth, kScreenHeight};
    std::unique_ptr<PrefsManager> prefs = std::make_unique<PrefsManager>();
    std::unique_ptr<HighlighterLanguage> language;
    std::unique_ptr<ScopedService<Fonts>> fontService;
    std::unique_ptr<ScopedService<InputManager>> inputService;
    std::unique_ptr<ScopedService<PrefsManager>> prefsService;
    std::unique_ptr<GuiManager> gui;
    std::unique_ptr<ScopedService<GuiManager>> guiService;
    std::unique_ptr<DocView> view;
    double now = 1000.0;

    Screen()
    {
        fonts.prop = CreateTextRenderer("DejaVu Sans", 8);
        fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
        fontService = std::make_unique<ScopedService<Fonts>>(fonts);
        RegisterDefaultSettings(*prefs);
        prefsService = std::make_unique<ScopedService<PrefsManager>>(*prefs);
        input.SetClientSize(kScreenWidth, kScreenHeight);
        inputService = std::make_unique<ScopedService<InputManager>>(input);
        SetBackBuffer(&backBuffer);
        gui = std::make_unique<GuiManager>();
        guiService = std::make_unique<ScopedService<GuiManager>>(*gui);
        language = ReadSyntaxFile(SourceDirectory() + "/../data/syntax/c.syntax", prefs.get());
        view = std::make_unique<DocView>(gui.get());
        view->SetClock([this] { return now; });
        view->SetRect(0, 0, kScreenWidth, kScreenHeight);
        gui->SetFocus(view.get());
    }
    ~Screen()
    {
        view.reset();
        SetBackBuffer(nullptr);
    }
    bool Load(std::string const &path)
    {
        bool const loaded = view->GetDocument().Load(path);
        view->GetDocument().SetLanguage(language.get());
        return loaded;
    }
    // One frame: input, the view's step, its drawing.
    void Frame()
    {
        now += 1.0 / 60.0;
        input.Publish(now);
        view->Advance();
        view->Render();
        benchmark::DoNotOptimize(backBuffer.Pixels());
    }
};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The slowest frame, in wall time and in processor time.
struct Slowest {
    double wall = 0.0;
    double cpu = 0.0;
    double wallStart = 0.0;
    double cpuStart = 0.0;
    void Start()
    {
        wallStart = GetHighResTime();
        cpuStart = ThreadCpuSeconds();
    }
    void Stop()
    {
        wall = std::max(wall, GetHighResTime() - wallStart);
        cpu = std::max(cpu, ThreadCpuSeconds() - cpuStart);
    }
    void Report(benchmark::State &state, char const *name) const
    {
        state.counters[std::string(name) + "_wall_ms"] = wall * 1e3;
        state.counters[std::string(name) + "_cpu_ms"] = cpu * 1e3;
    }
};

// The 100 MB file, made once per run.
std::string const &BigFile()
{
    static TempDir directory("plinket-bench");
    static std::string const path = [] {
        std::string const file = directory.File("big.c");
        FILE *out = std::fopen(file.c_str(), "wb");
        std::string chunk;
        for (int i = 0; i < 2000000; ++i) {
            chunk += CLine(i);
            chunk += "  // line\n"; // 50 bytes a line on average: 100 MB
            if (chunk.size() > (1 << 20)) {
                std::fwrite(chunk.data(), 1, chunk.size(), out);
                chunk.clear();
            }
        }
        std::fwrite(chunk.data(), 1, chunk.size(), out);
        std::fclose(out);
        return file;
    }();
    return path;
}

// Argument: the marks beside and on the text (line numbers, every blank and line end, the
// indentation guides) all on (1) or all off (0).
void BM_RenderScreenOfC(benchmark::State &state)
{
    Screen screen;
    int const marks = static_cast<int>(state.range(0));
    screen.prefs->SetInt("ShowLineNumbers", marks);
    screen.prefs->SetInt("ShowWhitespace", 2 * marks); // line ends too
    screen.prefs->SetInt("IndentGuides", marks);
    TempDir directory("plinket-bench");
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += CLine(i) + "\n";
    if (!screen.Load(directory.Write("screen.c", text)) || !screen.language) {
        state.SkipWithError("could not load the text or the C language");
        return;
    }
    screen.view->GetDocument().SetCursor(0, 2500, false);
    for (int i = 0; i < 200; ++i)
        screen.Frame(); // scrolled there and settled
    for (auto _ : state)
        screen.view->Render();
}
BENCHMARK(BM_RenderScreenOfC)->Arg(0)->Arg(1)->ArgName("marks")->Unit(benchmark::kMillisecond);

// Paging down, one PgDn and one frame per iteration, from the top to the end of the file
// and on from the top again.
void BM_PageDownThrough100MB(benchmark::State &state)
{
    Screen screen;
    if (!screen.Load(BigFile())) {
        state.SkipWithError("could not load the 100 MB file");
        return;
    }
    Document &doc = screen.view->GetDocument();
    Slowest slowest;
    Slowest atEnd;
    int passes = 0;
    int frameIndex = 0;
    int slowestFrame = 0;
    for (auto _ : state) {
        Slowest frame;
        frame.Start();
        if (doc.m_cursorY >= doc.LineCount() - 1) {
            doc.SetCursor(0, 0, false);
            ++passes;
        } else {
            screen.view->HandleCommand("bench", "PageDown", "");
        }
        screen.Frame();
        frame.Stop();
        if (frame.cpu > slowest.cpu)
            slowestFrame = frameIndex;
        ++frameIndex;
        slowest.wall = std::max(slowest.wall, frame.wall);
        slowest.cpu = std::max(slowest.cpu, frame.cpu);
        if (doc.m_cursorY > doc.LineCount() - 200) {
            atEnd.wall = std::max(atEnd.wall, frame.wall);
            atEnd.cpu = std::max(atEnd.cpu, frame.cpu);
        }
    }
    slowest.Report(state, "max_frame");
    atEnd.Report(state, "max_frame_at_end");
    state.counters["passes"] = passes;
    state.counters["slowest_frame_index"] = slowestFrame;
    state.counters["lines"] = doc.LineCount();
}
BENCHMARK(BM_PageDownThrough100MB)->Unit(benchmark::kMillisecond)->Iterations(40000);

// One typed character into a line of 10 MB, then the frame: at the line's end (arg 0) or
// in its middle (arg 1).
void BM_TypeIntoTenMegabyteLine(benchmark::State &state)
{
    Screen screen;
    TempDir directory("plinket-bench");
    std::string line;
    for (int i = 0; line.size() < 10u * 1000 * 1000; ++i)
        line += CLine(i % 8) + " ";
    if (!screen.Load(directory.Write("long.c", "int first;\n" + line + "\nint last;\n"))) {
        state.SkipWithError("could not load the long line");
        return;
    }
    Document &doc = screen.view->GetDocument();
    int const x = state.range(0) == 0 ? doc.LineLength(1) : doc.LineLength(1) / 2;
    doc.SetCursor(x, 1, false);
    for (int i = 0; i < 200; ++i)
        screen.Frame();
    Slowest slowest;
    for (auto _ : state) {
        slowest.Start();
        screen.view->HandleCommand("bench", "insert_text", "x");
        screen.Frame();
        slowest.Stop();
    }
    slowest.Report(state, "max_frame");
}
BENCHMARK(BM_TypeIntoTenMegabyteLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
