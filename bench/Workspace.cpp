// The workspace at full HD: one frame of the GUI with the file tree showing a project of
// 10,000 files (100 folders of 100, every folder expanded) and the tabs of 20 open
// documents, laid out, advanced and drawn. Target: under 2 ms a frame. Also the listing of
// the whole tree (every folder expanded at once), which opening a large project costs.
#include "docmanager/DocumentTabs.h"
#include "foundation/RunProgram.h"
#include "search/FileTree.h"

#include "bench/ManagerScreen.h"
#include "bench/ScreenOfText.h"

#include <benchmark/benchmark.h>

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

class Workspace {
public:
    Workspace()
    {
        TempDir &dir = m_screen.Dir();
        std::string text;
        for (std::string const &line : ScreenOfText(60))
            text += line + "\n";
        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kFilesPerFolder; ++i)
                dir.Write("folder" + std::to_string(f) + "/file" + std::to_string(i) + ".cpp",
                          i < 1 && f < kOpenDocuments ? text : "");
        // A repository where every file is new: git's answer marks all of them.
        RunProgram({"git", "-C", dir.Path(), "init", "-q"});
        InstallDocumentTabs(m_screen.Gui(), m_screen.Manager());
        m_tree = InstallFileTree(m_screen.Gui(), dir.Path());
        for (int f = 0; f < kOpenDocuments; ++f)
            m_screen.Manager().OpenDoc(dir.File("folder" + std::to_string(f) + "/file0.cpp"));
        m_tree->Model().ExpandFolders(AllFolders());
        m_tree->FollowDiskNow();
    }

    void Frame() { m_screen.Frame(); }
    FileTree &Tree() { return *m_tree; }
    std::string const &Root() { return m_screen.Dir().Path(); }

private:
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
