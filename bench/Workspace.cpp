// The workspace at full HD: one frame of the GUI with the file tree showing a project of
// 10,000 files (100 folders of 100, every folder expanded) and the tabs of 20 open
// documents, laid out, advanced and drawn; and the same with the documents split side by
// side, both panes on one 100 MB file (the first at its top, the second in its middle)
// and the minimap shown beside each.
// Target: under 2 ms a frame. Also the listing of the whole tree (every folder expanded at
// once), which opening a large project costs.
#include "docmanager/DocViewManager.h"
#include "docmanager/DocumentTabs.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "docview/Minimap.h"
#include "docmanager/FileUpdateWatcher.h"
#include "foundation/Bitmap.h"
#include "foundation/RunProgram.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/WidgetTree.h"
#include "platform/InputManager.h"
#include "search/FileTree.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "syntax/LanguageList.h"
#include "tests/support/TempDir.h"

#include "bench/CSource.h"
#include "bench/ScreenOfText.h"
#include "bench/ViewScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kOpenDocuments = 20;
constexpr size_t kHugeFileBytes = 100u * 1000 * 1000;

// Lines of C, 50 bytes on average, to at least kHugeFileBytes.
void WriteHugeFile(std::string const &path)
{
    static char const *const lines[] = {
        "static int compute_total(const int *values, int n) {\n",
        "    for (int k = 0; k < n; ++k) total += values[k];\n",
        "    printf(\"%d items, %s\\n\", count, name); // report\n",
        "/* A block comment that opens and closes here. */\n",
        "    if (m_scrollY > 4096) return -1; else x = 0x1f;\n",
        "}\n",
    };
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return;
    std::string chunk;
    size_t written = 0;
    for (int i = 0; written < kHugeFileBytes; ++i) {
        chunk += lines[i % 6];
        if (chunk.size() >= (1u << 20)) {
            written += std::fwrite(chunk.data(), 1, chunk.size(), out);
            chunk.clear();
        }
    }
    std::fclose(out);
}

std::vector<std::string> AllFolders()
{
    std::vector<std::string> folders = {""};
    for (int f = 0; f < kFolders; ++f)
        folders.push_back("folder" + std::to_string(f));
    return folders;
}

class Workspace {
public:
    Workspace()
    {
        m_fonts.prop = CreateTextRenderer("DejaVu Sans", 8);
        m_fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
        RegisterDefaultSettings(m_prefs);
        m_languages.Load(BenchSourceDirectory() + "/../data/syntax", &m_prefs);
        m_input.SetClientSize(kScreenWidth, kScreenHeight);
        SetBackBuffer(&m_backBuffer);
        std::string text;
        for (std::string const &line : ScreenOfText(60))
            text += line + "\n";
        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kFilesPerFolder; ++i)
                m_dir.Write("folder" + std::to_string(f) + "/file" + std::to_string(i) + ".cpp",
                            i < 1 && f < kOpenDocuments ? text : "");
        // A repository where every file is new: git's answer marks all of them.
        RunProgram({"git", "-C", m_dir.Path(), "init", "-q"});
        BuildWidgetTree(m_gui);
        m_manager = InstallDocViewManager(m_gui, "");
        InstallDocumentTabs(m_gui, *m_manager);
        m_tree = InstallFileTree(m_gui, m_dir.Path());
        for (int f = 0; f < kOpenDocuments; ++f)
            m_manager->OpenDoc(m_dir.File("folder" + std::to_string(f) + "/file0.cpp"));
        m_tree->Model().ExpandFolders(AllFolders());
        m_tree->FollowDiskNow();
    }
    ~Workspace() { SetBackBuffer(nullptr); }

    void Frame()
    {
        m_now += 1.0 / 60.0;
        m_input.Publish(m_now);
        m_gui.SetRect(0, 0, kScreenWidth, kScreenHeight);
        m_gui.Advance();
        m_gui.Render();
        benchmark::DoNotOptimize(m_backBuffer.Pixels());
    }
    FileTree &Tree() { return *m_tree; }
    // Opens a 100 MB file, splits side by side and sends the second pane to the middle of
    // the file (the first, drawn a second time from the same view, stays at the top); both
    // show the minimap.
    bool SplitOnAHugeFile()
    {
        m_prefs.SetInt("ShowMinimap", 1);
        std::string const path = m_dir.File("huge.c");
        WriteHugeFile(path);
        if (m_manager->OpenDoc(path) < 0 || !m_manager->SplitPanes(SplitDirection::SideBySide).Succeeded())
            return false;
        Document &doc = m_manager->ViewAt(m_manager->Current())->GetDocument();
        doc.SetCursor(0, doc.LineCount() / 2, false);
        doc.SetScrollHint(0.3f);
        for (int k = 0; k < 600; ++k)
            Frame();
        return m_manager->Panes().IsMirrored(0) && m_manager->DescribePanes().starts_with("side 2") &&
               Live().MinimapWidth() > 0 && Live().GetDocument().GetLanguage() != nullptr;
    }
    DocView &Live() { return *m_manager->ViewAt(m_manager->Current()); }
    // Distinct colours in a widget's rectangle: a drawn page of text has several.
    size_t ColoursIn(Widget const &widget) const
    {
        std::set<Pixel> colours;
        for (int y = widget.Top(); y < widget.Top() + widget.Height(); y += 3)
            for (int x = widget.Left(); x < widget.Left() + widget.Width(); ++x)
                colours.insert(m_backBuffer.Row(y)[x]);
        return colours.size();
    }
    Widget &FirstPane() { return *m_manager->PaneWidget(0); }
    std::string const &Root() const { return m_dir.Path(); }

private:
    Fonts m_fonts;
    ScopedService<Fonts> m_installedFonts{m_fonts};
    PrefsManager m_prefs;
    ScopedService<PrefsManager> m_installedPrefs{m_prefs};
    LanguageList m_languages;
    ScopedService<LanguageList> m_installedLanguages{m_languages};
    InputManager m_input;
    ScopedService<InputManager> m_installedInput{m_input};
    FileUpdateWatcher m_watcher;
    ScopedService<FileWatch> m_installedWatcher{m_watcher};
    Bitmap m_backBuffer{kScreenWidth, kScreenHeight};
    GuiManager m_gui;
    ScopedService<GuiManager> m_installedGui{m_gui};
    TempDir m_dir{"plinket-bench"};
    DocViewManager *m_manager = nullptr;
    FileTree *m_tree = nullptr;
    double m_now = 0.0;
};

void BM_FrameWithTheTreeOfTenThousandFilesAndTabs(benchmark::State &state)
{
    Workspace world;
    if (world.Tree().Model().Rows().size() != size_t(1 + kFolders + kFolders * kFilesPerFolder)) {
        state.SkipWithError("the tree does not show every file");
        return;
    }
    world.Frame();
    for (auto _ : state)
        world.Frame();
    state.counters["rows"] = double(world.Tree().Model().Rows().size());
}
BENCHMARK(BM_FrameWithTheTreeOfTenThousandFilesAndTabs)->Unit(benchmark::kMillisecond);

void BM_FrameWithTheTreeTabsTwoPanesAndTheMinimapOnA100MBFile(benchmark::State &state)
{
    Workspace world;
    if (!world.SplitOnAHugeFile()) {
        state.SkipWithError("the file did not open in two panes with the minimap, in C");
        return;
    }
    for (auto _ : state)
        world.Frame();
    state.counters["lines"] = double(world.Live().GetDocument().LineCount());
    state.counters["paneTopLine"] = world.Live().Scroll().m_scrollY / world.Live().LineHeight();
    state.counters["firstPaneColours"] = double(world.ColoursIn(world.FirstPane()));
    state.counters["minimapWidth"] = double(world.Live().MinimapWidth());
    state.counters["minimapRowsPainted"] = double(world.Live().GetMinimap().RowsPaintedLastUpdate());
}
BENCHMARK(BM_FrameWithTheTreeTabsTwoPanesAndTheMinimapOnA100MBFile)->Unit(benchmark::kMillisecond);

// The same while the second pane pages down, a page every 20 frames: its minimap moves
// its picture and paints the rows that come in. Reported: the slowest frame.
void BM_FrameWithTheTreeTabsTwoPanesAndTheMinimapPagingDown(benchmark::State &state)
{
    Workspace world;
    if (!world.SplitOnAHugeFile()) {
        state.SkipWithError("the file did not open in two panes with the minimap, in C");
        return;
    }
    bench::Slowest slowest;
    int frame = 0;
    int painted = 0;
    for (auto _ : state) {
        if (++frame % 20 == 0)
            world.Live().HandleCommand("bench", "PageDown", "");
        slowest.Start();
        world.Frame();
        slowest.Stop();
        painted = std::max(painted, world.Live().GetMinimap().RowsPaintedLastUpdate());
    }
    slowest.Report(state, "max_frame");
    state.counters["maxMinimapRowsPainted"] = painted;
}
BENCHMARK(BM_FrameWithTheTreeTabsTwoPanesAndTheMinimapPagingDown)->Unit(benchmark::kMillisecond);

void BM_ListTheWholeTree(benchmark::State &state)
{
    Workspace world;
    for (auto _ : state) {
        FileTreeModel model;
        std::string reason;
        model.SetRoot(world.Root(), reason);
        model.ExpandFolders(AllFolders());
        benchmark::DoNotOptimize(model.Rows().data());
    }
}
BENCHMARK(BM_ListTheWholeTree)->Unit(benchmark::kMillisecond);

} // namespace
