// With clangd attached to a 5,000-line C file at full HD:
// - a frame that types one character (the view's edit, the change sent to the server, the
//   answers handled, the GUI advanced and drawn). Target: every frame under 16 ms, so the
//   counters report the slowest one.
// - a diagnostic drawn after the server publishes it: from the moment its message wakes
//   the resting frame loop to the end of the frame that draws it (an error line typed in,
//   then taken out again). Target: at most 50 ms; the time is that latency, the counters
//   its slowest.
// Skipped when clangd is not installed.
#include "docmanager/LanguageServers.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/FrameLoopWaker.h"
#include "foundation/HighResTime.h"
#include "foundation/RunProgram.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"

#include "bench/ManagerScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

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

// Stands in for the window system's wait: the frame loop rests here until a thread wakes
// it (the language server's reader, when a message came), and the time of the first wake
// since the last rest is kept.
class RestingLoop : public FrameLoopWaker {
public:
    void WakeFrameLoop() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_woken) {
            m_woken = true;
            m_wokenAt = GetHighResTime();
        }
        m_wake.notify_one();
    }
    // Rests until woken; the wake's time, or a negative number after the time-out.
    double Rest(double timeoutSeconds)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_wake.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] { return m_woken; }))
            return -1.0;
        m_woken = false;
        return m_wokenAt;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_woken = false;
    double m_wokenAt = 0.0;
};

class ClangdWorld {
public:
    ClangdWorld()
    {
        TempDir &dir = m_screen.Dir();
        m_language = ReadSyntaxFile(SourceDirectory() + "/../data/syntax/c.syntax", nullptr);
        std::string const folder = dir.Path() + "/project";
        dir.Write("project/compile_commands.json",
                  "[{\"directory\": \"" + folder + "\", \"file\": \"big.c\", \"arguments\": [\"cc\", \"-c\", \"big.c\"]}]\n");
        int const index = m_screen.Manager().OpenDoc(dir.Write("project/big.c", FiveThousandLines()));
        m_view = m_screen.Manager().ViewAt(index);
        m_view->GetDocument().SetLanguage(m_language.get());
        LanguageServerEntry entry{"C", {"clangd"}, {"compile_commands.json"}};
        m_servers = std::make_unique<LanguageServers>(std::vector<LanguageServerEntry>{entry}, "");
        Document &doc = m_view->GetDocument();
        doc.SetCursor(0, doc.LineCount() - 3, false); // inside main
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
        if (typed)
            m_view->HandleCommand("bench", "insert_text", typed);
        m_servers->Poll(GetHighResTime(), &m_screen.Manager());
        m_screen.Frame();
    }
    DocView &View() { return *m_view; }

private:
    std::unique_ptr<HighlighterLanguage> m_language; // outlives the documents that use it
    bench::ManagerScreen m_screen;
    DocView *m_view = nullptr;
    std::unique_ptr<LanguageServers> m_servers;
};

bool ReadyClangd(benchmark::State &state, ClangdWorld &world)
{
    if (FindProgramOnPath("clangd").empty()) {
        state.SkipWithError("clangd is not installed");
        return false;
    }
    if (!world.WaitForServer()) {
        state.SkipWithError("clangd published nothing within 60 s");
        return false;
    }
    return true;
}

void BM_TypingFrameWithClangdAttached(benchmark::State &state)
{
    ClangdWorld world;
    if (!ReadyClangd(state, world))
        return;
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

void BM_DiagnosticDrawnAfterClangdPublishesIt(benchmark::State &state)
{
    RestingLoop loop;
    ScopedService<FrameLoopWaker> installedLoop(loop);
    ClangdWorld world;
    if (!ReadyClangd(state, world))
        return;
    Document &doc = world.View().GetDocument();
    int const y = doc.m_cursorY;
    char const error[] = "int broken = undefined_name;\n";
    auto showsError = [&] {
        auto const &marks = world.View().GetDiagnostics();
        return std::any_of(marks.begin(), marks.end(), [](DiagnosticMark const &mark) {
            return mark.message.find("undefined_name") != std::string::npos;
        });
    };
    bool withError = false;
    double slowest = 0.0;
    for (auto _ : state) {
        withError = !withError;
        doc.SetCursor(0, y, false);
        if (withError)
            world.Frame(error);
        else
            doc.DeleteChars(0, y, static_cast<long long>(sizeof error - 1));
        world.Frame(nullptr); // the change goes to the server
        double latency = -1.0;
        while (latency < 0.0) {
            double const woken = loop.Rest(60.0);
            if (woken < 0.0)
                break;
            world.Frame(nullptr);
            if (showsError() == withError)
                latency = GetHighResTime() - woken;
        }
        if (latency < 0.0) {
            state.SkipWithError("clangd published nothing for the change within 60 s");
            return;
        }
        state.SetIterationTime(latency);
        slowest = std::max(slowest, latency);
    }
    state.counters["slowest_ms"] = slowest * 1000.0;
}
BENCHMARK(BM_DiagnosticDrawnAfterClangdPublishesIt)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
