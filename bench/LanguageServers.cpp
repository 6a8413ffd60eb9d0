// With clangd attached to a 5,000-line C file at full HD:
// - a frame that types one character (the view's edit, the change sent to the server, the
//   answers handled, the GUI advanced and drawn). Target: every frame under 16 ms, so the
//   counters report the slowest one.
// - a diagnostic drawn after the server publishes it: from the moment its message wakes
//   the resting frame loop (paced as the program's, at most 60 frames a second) to the end
//   of the frame that draws it (an error line typed in, then taken out again). Target: at
//   most 50 ms; the time is that latency, the counters its slowest.
// Skipped when clangd is not installed.
#include "docmanager/LanguageServers.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/FrameLoopWaker.h"
#include "foundation/HighResTime.h"
#include "foundation/RunProgram.h"
#include "platform/FramePacer.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"

#include "bench/ManagerScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>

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
// it (the language server's reader, when a message came) or its time is up, and the time
// of the earliest wake not yet taken is kept.
class RestingLoop : public FrameLoopWaker {
public:
    void WakeFrameLoop() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_wokenAt < 0.0)
            m_wokenAt = GetHighResTime();
        m_woken = true;
        m_wake.notify_one();
    }
    // True when a wake ended the rest (or came before it).
    bool Rest(double seconds)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_woken; });
        return std::exchange(m_woken, false);
    }
    // The time of the earliest wake since the last call, or a negative number.
    double TakeWakeTime()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_wokenAt, -1.0);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_woken = false;
    double m_wokenAt = -1.0;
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
        Advance(typed);
        m_screen.Render();
    }
    // The frame's update: the typed text, the servers' answers, the GUI.
    void Advance(char const *typed)
    {
        if (typed)
            m_view->HandleCommand("bench", "insert_text", typed);
        m_servers->Poll(GetHighResTime(), &m_screen.Manager());
        m_screen.Advance();
    }
    void Render() { m_screen.Render(); }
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

// The program's frame loop as it runs: rests until the pacer's next frame is due or a
// wake-up comes, updates, and draws when the pacer lets it (never faster than 60 Hz).
// Returns the time from the wake that brought the diagnostics to the end of the frame that
// drew them, or a negative number when none came within a minute.
double DiagnosticLatency(ClangdWorld &world, RestingLoop &loop, std::function<bool()> const &shown)
{
    FramePacer &pacer = GetFramePacer();
    double const end = GetHighResTime() + 60.0;
    double arrived = -1.0; // the wake before the update that took the diagnostics
    while (GetHighResTime() < end) {
        if (double const rest = pacer.TakeRestSeconds(GetHighResTime()); rest > 0.0)
            pacer.RestEnded(loop.Rest(std::min(rest, 1.0)), GetHighResTime());
        double const woken = loop.TakeWakeTime();
        world.Advance(nullptr);
        if (arrived < 0.0 && shown())
            arrived = woken >= 0.0 ? woken : GetHighResTime();
        if (pacer.ShouldDraw(GetHighResTime(), false)) {
            pacer.FrameDrawn(GetHighResTime());
            world.Render();
            if (arrived >= 0.0) {
                pacer.FrameEnded();
                return GetHighResTime() - arrived;
            }
        }
        pacer.FrameEnded();
    }
    return -1.0;
}

void BM_DiagnosticDrawnAfterClangdPublishesIt(benchmark::State &state)
{
    RestingLoop loop;
    ScopedService<FrameLoopWaker> installedLoop(loop);
    ClangdWorld world;
    if (!ReadyClangd(state, world))
        return;
    Document &doc = world.View().GetDocument();
    int const y = doc.CursorY();
    char const error[] = "int broken = undefined_name;\n";
    bool withError = false;
    auto shown = [&] {
        auto const &marks = world.View().GetDiagnostics();
        return withError == std::any_of(marks.begin(), marks.end(), [](DiagnosticMark const &mark) {
            return mark.message.find("undefined_name") != std::string::npos;
        });
    };
    double slowest = 0.0;
    for (auto _ : state) {
        withError = !withError;
        doc.SetCursor(0, y, false);
        if (withError)
            world.Frame(error);
        else
            doc.DeleteChars(0, y, static_cast<long long>(sizeof error - 1));
        world.Frame(nullptr); // the change goes to the server
        double const latency = DiagnosticLatency(world, loop, shown);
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
