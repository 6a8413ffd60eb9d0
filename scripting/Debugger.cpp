/*
 * Turns the user's debugger commands into calls on the "Script" receiver and keeps what it answers
 * as the attached, running and program-counter state. HandleCommand acts at once, while Poll
 * refreshes that state at intervals during an attached run. AskPc stores the position and ShowPc
 * opens and shows the stored one, so AskPc has to come first.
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

CommandResult AskScript(char const *command, char const *argument = nullptr)
{
    return CommandResult(SendCommand(kSender, "Script", command, argument));
}

} // namespace

bool ParseProgramCounter(std::string const &answer, std::string &file, int &line)
{
    // Paths may hold "@"; the line number never does.
    size_t const at = answer.rfind('@');
    // Refuses an answer without "@", without a file before it or without anything after it.
    if (at == std::string::npos || at == 0 || at + 1 >= answer.size())
        return false;
    // strtol would also take leading blanks and a sign, so the first character must be a digit.
    char const *digits = answer.c_str() + at + 1;
    if (*digits < '0' || *digits > '9')
        return false;
    errno = 0;
    char *end = nullptr;
    long const value = std::strtol(digits, &end, 10);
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

char *Debugger::HandleCommand(char const *, char const *command, char const *argument)
{
    auto is = [command](char const *name) { return strcasecmp(command, name) == 0; };
    if (is("Run")) {
        // A run not yet attached gets its breakpoints before "Run", so they are set when the
        // program starts. Run during a running program sends nothing.
        if (!m_attached) {
            Attach();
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
        // Assumed here without asking; the next due Poll replaces it with the script's answer.
        m_running = true;
    } else if (is("Attach")) {
        Attach();
    } else if (is("Detach")) {
        // Nothing runs under the debugger any more, and no program counter is shown.
        m_attached = false;
        m_running = false;
        // The empty file alone makes HasPc false, so m_pcLine may keep its old number.
        m_pcFile.clear();
        AskScript("Detach");
    } else if (is("Pause")) {
        AskScript("Pause");
        m_running = AskIsRunning();
        AskPc();
        ShowPc();
    } else if (is("Go")) {
        AskScript("Go");
    } else if (is("Step")) {
        // "over" steps over calls; without it a step goes into them.
        AskScript("Step", argument);
        AskPc();
        ShowPc();
    } else {
        return nullptr;
    }
    return CommandNothing();
}

void Debugger::Poll(double now)
{
    if (!m_attached)
        return;
    if (now >= m_nextPoll) {
        ProfileScope section("Debugger");
        // With now at 10.0 the next questions come at 11.0; frames in between only repeat the
        // wake-up request.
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
    CommandResult const answer = AskScript("IsRunning");
    // Only the first character counts, and an empty answer means not running.
    return answer.Text().rfind('1', 0) == 0;
}

bool Debugger::AskPc()
{
    CommandResult const answer = AskScript("GetPc");
    // An answer that does not parse leaves the last known position in place.
    return ParseProgramCounter(answer.Text(), m_pcFile, m_pcLine);
}

void Debugger::ShowPc()
{
    if (!HasPc())
        return;
    // The file must be opened before "GotoLine", which goes to whichever document is current.
    CommandResult const opened(SendCommand(kSender, "DocViewManager", "Open", m_pcFile.c_str()));
    std::string const index = opened.Text();
    if (index.empty() || index[0] == '-') {
        ShowError("Couldn't open file containing PC ('%s')", m_pcFile.c_str());
        return;
    }
    // Stored lines count from 0 and "GotoLine" from 1, so 41 is sent as "42".
    std::string const line = std::to_string(m_pcLine + 1);
    SendCommandAndFree(kSender, "CurrentDoc", "GotoLine", line.c_str());
}
