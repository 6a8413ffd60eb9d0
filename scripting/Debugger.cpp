/*
 * Turns debugging commands into calls of the "Script" receiver and keeps a copy of the answers, so
 * that readers of the state need not ask. A command enters through HandleCommand, is found in
 * kCommands, and its handler makes the script calls. AskIsRunning and AskPc then fetch the state
 * back, and ShowPc takes the editor to the stored position. Poll repeats both questions while
 * attached, so a program that stops by itself is noticed too.
 */
#include "scripting/Debugger.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "document/LineMarks.h"
#include "foundation/Profiler.h"
#include "platform/FramePacer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr char const *kSender = "Debugger";
constexpr double kPollInterval = 1.0;

CommandValue AskScript(char const *command, char const *argument = nullptr)
{
    return SendCommand(kSender, "Script", command, argument);
}

} // namespace

bool ParseProgramCounter(std::string const &answer, std::string &file, int &line)
{
    // Paths may hold "@"; the line number never does.
    size_t const at = answer.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 >= answer.size())
        return false;
    char const *digits = answer.c_str() + at + 1;
    // strtol would skip blanks and take a sign, so the first character must be a digit.
    if (*digits < '0' || *digits > '9')
        return false;
    errno = 0;
    char *end = nullptr;
    long const value = std::strtol(digits, &end, 10);
    // Where long is wider than int, a number too big for int raises no ERANGE, hence the second
    // limit.
    if (*end != '\0' || errno == ERANGE || value > INT_MAX)
        return false;
    file = answer.substr(0, at);
    line = static_cast<int>(value);
    return true;
}

Debugger::Debugger(LineMarks const &breakpoints) : CommandReceiver("Debugger"), m_breakpoints(breakpoints)
{
    RegisterCommandReceiver(this);
}

Debugger::~Debugger()
{
    UnregisterCommandReceiver(this);
}

Command<Debugger> const Debugger::kCommands[] = {
    {"Run", "Run the program under the debugger (or carry on)", [](Debugger &d, char const *) { d.Run(); }},
    {"Attach", "Attach the debugger", [](Debugger &d, char const *) { d.Attach(); }},
    {"Detach", "Detach the debugger",
     [](Debugger &d, char const *) {
         // Nothing runs under the debugger any more, and no program counter is shown.
         d.m_attached = false;
         d.m_running = false;
         // HasPc looks only at the file, so m_pcLine may keep its old value.
         d.m_pcFile.clear();
         AskScript("Detach");
     }},
    {"Pause", "Pause the program",
     [](Debugger &d, char const *) {
         AskScript("Pause");
         d.m_running = d.AskIsRunning();
         d.AskPc();
         d.ShowPc();
     }},
    {"Go", "Let the program carry on", [](Debugger &, char const *) { AskScript("Go"); }},
    // "over" steps over calls; without it a step goes into them.
    {"Step", "Step a line (\"over\" steps over calls)",
     [](Debugger &d, char const *a) {
         AskScript("Step", a);
         d.AskPc();
         d.ShowPc();
     },
     0, MayTake("over")},
};

std::vector<CommandInfo> Debugger::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue Debugger::HandleCommand(char const *, char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}

void Debugger::Run()
{
    if (!m_attached) {
        Attach();
        // Breakpoints go out after attaching but before "Run", so they are in place when the
        // program starts.
        for (MarkFile const &file : m_breakpoints.Files()) {
            for (int line : file.lines) {
                std::string const location = file.path + ":" + std::to_string(line);
                AskScript("SetBreakpoint", location.c_str());
            }
        }
        AskScript("Run");
    } else if (!m_running) {
        // Stopped at a breakpoint or after a step: Run carries on, as every debugger's
        // run key does, instead of only claiming the program runs.
        AskScript("Go");
    }
    // Taken as running without asking; the next due Poll replaces this with the script's answer.
    m_running = true;
}

void Debugger::Poll(double now)
{
    if (!m_attached)
        return;
    if (now >= m_nextPoll) {
        ProfileScope section("Debugger");
        m_nextPoll = now + kPollInterval;
        m_running = AskIsRunning();
        AskPc();
    }
    // An idle editor still looks in on the program once a second.
    GetFramePacer().RequestWakeUpBy(m_nextPoll);
}

void Debugger::Attach()
{
    m_attached = true;
    AskScript("Attach");
    m_running = AskIsRunning();
    if (!m_running) {
        AskPc();
        ShowPc();
    }
}

bool Debugger::AskIsRunning()
{
    CommandValue const answer = AskScript("IsRunning");
    // Looks at the first character only: "1" and "1\n" mean running, "0" and an empty answer do
    // not.
    return answer.ToText().rfind('1', 0) == 0;
}

bool Debugger::AskPc()
{
    CommandValue const answer = AskScript("GetPc");
    // An answer that can't be parsed leaves the previous position in place.
    return ParseProgramCounter(answer.ToText(), m_pcFile, m_pcLine);
}

void Debugger::ShowPc()
{
    if (!HasPc())
        return;
    // Opening comes first because "GotoLine" acts on whichever document is current.
    CommandValue const opened = SendCommand(kSender, "DocViewManager", "Open", m_pcFile.c_str());
    if (!opened.Succeeded()) {
        ShowError("Couldn't open file containing PC ('%s')", m_pcFile.c_str());
        return;
    }
    // The stored line is 0-based: 11 is sent as "12".
    std::string const line = std::to_string(m_pcLine + 1);
    SendCommandAndFree(kSender, "CurrentDoc", "GotoLine", line.c_str());
}
