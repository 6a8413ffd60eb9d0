// The workspace at full HD: one frame of the GUI with the file tree showing a project of
// 10,000 files (100 folders of 100, every folder expanded) and the tabs of 20 open
// documents, laid out, advanced and drawn; and the same with the documents split side by
// side, both panes on the 100 MB file of C (the first at its top, the second in its middle)
// and the minimap shown beside each.
// Target: under 2 ms a frame. Also the listing of the whole tree (every folder expanded at
// once), which opening a large project costs.
#include "docmanager/DocumentTabs.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "docview/Minimap.h"
#include "foundation/RunProgram.h"
#include "search/FileTree.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "syntax/LanguageList.h"

#include "bench/CSource.h"
#include "bench/ManagerScreen.h"
#include "bench/ScreenOfText.h"
#include "bench/ViewScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kOpenDocuments = 20;

std::vector<std::string> AllFolders()
{
    std::vector<std::string> folders = {""};
    for (int f = 0; f < kFolders; ++f)
        folders.push_back("folder" + std::to_string(f));
    return folders;
}

// The settings and languages come first, so that the documents opened find them.
class WorkspaceSettings {
protected:
    WorkspaceSettings()
    {
        RegisterDefaultSettings(m_prefs);
        m_languages.Load(BenchSourceDirectory() + "/../data/syntax", &m_prefs);
    }

    PrefsManager m_prefs;
    ScopedService<PrefsManager> m_installedPrefs{m_prefs};
    LanguageList m_languages;
    ScopedService<LanguageList> m_installedLanguages{m_languages};
};

class Workspace : private WorkspaceSettings {
public:
    Workspace()
    {
        std::string text;
        for (std::string const &line : ScreenOfText(60))
            text += line + "\n";
        TempDir &dir = m_screen.Dir();
        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kFilesPerFolder; ++i)
                dir.Write("folder" + std::to_string(f) + "/file" + std::to_string(i) + ".cpp",
                          i < 1 && f < kOpenDocuments ? text : "");
        // A repository where every file is new: git's answer marks all of them.
        RunProgram({"git", "-C", dir.Path(), "init", "-q"});
        InstallDocumentTabs(m_screen.Gui(), Manager());
        m_tree = InstallFileTree(m_screen.Gui(), dir.Path());
        for (int f = 0; f < kOpenDocuments; ++f)
            Manager().OpenDoc(dir.File("folder" + std::to_string(f) + "/file0.cpp"));
        m_tree->Model().ExpandFolders(AllFolders());
        m_tree->FollowDiskNow();
    }

    void Frame() { m_screen.Frame(); }
    FileTree &Tree() { return *m_tree; }
    // Opens the 100 MB file of C, splits side by side and sends the second pane to the
    // middle of the file (the first, drawn a second time from the same view, stays at the
    // top); both show the minimap.
    bool SplitOnAHugeFile()
    {
        m_prefs.SetInt("ShowMinimap", 1);
        if (Manager().OpenDoc(BigCFile()) < 0 || !Manager().SplitPanes(SplitDirection::SideBySide).Succeeded())
            return false;
        Document &doc = Live().GetDocument();
        doc.SetCursor(0, doc.LineCount() / 2, false);
        doc.SetScrollHint(0.3f);
        for (int k = 0; k < 600; ++k)
            Frame();
        return Manager().Panes().IsMirrored(0) && Manager().DescribePanes().starts_with("side 2") &&
               Live().MinimapWidth() > 0 && Live().GetDocument().GetLanguage() != nullptr;
    }
    DocView &Live() { return *Manager().ViewAt(Manager().Current()); }
    // Distinct colours in a widget's rectangle: a drawn page of text has several.
    size_t ColoursIn(Widget const &widget)
    {
        std::set<Pixel> colours;
        for (int y = widget.Top(); y < widget.Top() + widget.Height(); y += 3)
            for (int x = widget.Left(); x < widget.Left() + widget.Width(); ++x)
                colours.insert(m_screen.BackBuffer().Row(y)[x]);
        return colours.size();
    }
    Widget &FirstPane() { return *Manager().PaneWidget(0); }
    std::string const &Root() { return m_screen.Dir().Path(); }

private:
    DocViewManager &Manager() { return m_screen.Manager(); }

    bench::ManagerScreen m_screen;
    FileTree *m_tree = nullptr;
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
