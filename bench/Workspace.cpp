// The workspace at full HD: one frame of the GUI with the file tree showing a project of
// 10,000 files (100 folders of 100, every folder expanded) and the tabs of 20 open
// documents, laid out, advanced and drawn. Target: under 2 ms a frame. Also the listing of
// the whole tree (every folder expanded at once), which opening a large project costs.
#include "docmanager/DocViewManager.h"
#include "docmanager/DocumentTabs.h"
#include "docmanager/FileUpdateWatcher.h"
#include "foundation/Bitmap.h"
#include "foundation/RunProgram.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/WidgetTree.h"
#include "platform/InputManager.h"
#include "search/FileTree.h"
#include "tests/support/TempDir.h"

#include "bench/ScreenOfText.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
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

class Workspace {
public:
    Workspace()
    {
        m_fonts.prop = CreateTextRenderer("DejaVu Sans", 8);
        m_fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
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
    std::string const &Root() const { return m_dir.Path(); }

private:
    Fonts m_fonts;
    ScopedService<Fonts> m_installedFonts{m_fonts};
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
