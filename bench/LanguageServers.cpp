// With clangd attached to a 5,000-line C file at full HD: a frame that types one character
// (the view's edit, the document sent to the server, the answers handled, the GUI advanced
// and drawn). Target: every frame under 16 ms, so the counters report the slowest one.
// Skipped when clangd is not installed.
#include "docmanager/DocViewManager.h"
#include "docmanager/FileUpdateWatcher.h"
#include "docmanager/LanguageServers.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Bitmap.h"
#include "foundation/HighResTime.h"
#include "foundation/RunProgram.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/WidgetTree.h"
#include "platform/InputManager.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unistd.h>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

std::string SourceDirectory()
{
    std::string const file = __FILE__;
    size_t const slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

// 5,000 lines of small functions that call each other.
std::string FiveThousandLines()
{
    std::string text = "#include <stdio.h>\n\n";
    for (int i = 0; text.size() < 200000 && i < 1000; ++i)
        text += "static int f" + std::to_string(i) + "(int x)\n{\n    return x * " + std::to_string(i) + " + 1;\n}\n\n";
    text += "int main(void)\n{\n    int total = 0;\n";
    int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    for (int i = 0; lines < 4990; ++i, ++lines)
        text += "    total += f" + std::to_string(i % 1000) + "(total);\n";
    text += "    printf(\"%d\\n\", total);\n    return 0;\n}\n";
    return text;
}

class ClangdWorld {
public:
    ClangdWorld()
    {
        m_fonts.prop = CreateTextRenderer("DejaVu Sans", 8);
        m_fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
        m_input.SetClientSize(kScreenWidth, kScreenHeight);
        SetBackBuffer(&m_backBuffer);
        BuildWidgetTree(m_gui);
        m_manager = InstallDocViewManager(m_gui, "");
        m_language = ReadSyntaxFile(SourceDirectory() + "/../data/syntax/c.syntax", nullptr);
        std::string const folder = m_dir.Path() + "/project";
        m_dir.Write("project/compile_commands.json", "[{\"directory\": \"" + folder +
                                                         "\", \"file\": \"big.c\", \"arguments\": [\"cc\", \"-c\", \"big.c\"]}]\n");
        int const index = m_manager->OpenDoc(m_dir.Write("project/big.c", FiveThousandLines()));
        m_view = m_manager->ViewAt(index);
        m_view->GetDocument().SetLanguage(m_language.get());
        LanguageServerEntry entry{"C", {"clangd"}, {"compile_commands.json"}};
        m_servers = std::make_unique<LanguageServers>(std::vector<LanguageServerEntry>{entry}, "");
        Document &doc = m_view->GetDocument();
        doc.SetCursor(0, doc.LineCount() - 3, false); // inside main
    }
    ~ClangdWorld()
    {
        m_servers.reset();
        SetBackBuffer(nullptr);
    }

    // Until the server has published its first diagnostics for the file (at most 60 s).
    bool WaitForServer()
    {
        double const end = GetHighResTime() + 60.0;
        while (GetHighResTime() < end) {
            Frame(nullptr);
            if (!m_servers->AllDiagnostics().empty())
                return true;
            usleep(5000);
        }
        return false;
    }

    void Frame(char const *typed)
    {
        m_now += 1.0 / 60.0;
        m_input.Publish(m_now);
        if (typed)
            m_view->HandleCommand("bench", "insert_text", typed);
        m_servers->Poll(GetHighResTime(), m_manager);
        m_gui.SetRect(0, 0, kScreenWidth, kScreenHeight);
        m_gui.Advance();
        m_gui.Render();
        benchmark::DoNotOptimize(m_backBuffer.Pixels());
    }

private:
    std::unique_ptr<HighlighterLanguage> m_language; // outlives the documents that use it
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
    DocView *m_view = nullptr;
    std::unique_ptr<LanguageServers> m_servers;
    double m_now = 0.0;
};

void BM_TypingFrameWithClangdAttached(benchmark::State &state)
{
    if (FindProgramOnPath("clangd").empty()) {
        state.SkipWithError("clangd is not installed");
        return;
    }
    ClangdWorld world;
    if (!world.WaitForServer()) {
        state.SkipWithError("clangd published nothing within 60 s");
        return;
    }
    std::string const typed = "total = total + f1(total); ";
    size_t next = 0;
    double slowest = 0.0;
    for (auto _ : state) {
        char const character[2] = {typed[next++ % typed.size()], 0};
        double const start = GetHighResTime();
        world.Frame(character);
        slowest = std::max(slowest, GetHighResTime() - start);
    }
    state.counters["slowest_ms"] = slowest * 1000.0;
}
BENCHMARK(BM_TypingFrameWithClangdAttached)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
