/*
 * Hooks a probe into the editor by appending to its key and start-up files, then tells a fresh
 * answer from older ones by counting lines in one output file. Start comes first, since key
 * presses need the window it focuses.
 */
#include "tests/e2e/ProbedEditor.h"

#include <algorithm>
#include <fstream>

bool ProbedEditor::Start(std::string &reason, std::vector<std::string> const &arguments,
                         std::vector<std::pair<std::string, std::string>> const &environment)
{
    if (!m_session.Prepare(reason))
        return false;
    // Set before the window wait, so when Start returns false this separates a failure from a
    // skip.
    m_prepared = true;
    std::ofstream(m_session.DataDirectory() + "/config_keys.txt", std::ios::app)
        << "\nkey=F12 object=Script command=Probe focus=global\n";
    std::ofstream(m_session.DataDirectory() + "/startup.py", std::ios::app)
        << "\ndef Probe():\n"
           "    with open('" << m_output.File("probe.txt") << "', 'a') as f:\n"
           "        f.write(str(" << m_expression << ") + '\\n')\n";
    m_editor = m_session.StartEditor(arguments, environment);
    unsigned long const window = m_session.WaitForWindow();
    if (window == 0) {
        reason = "no window appeared\n" + m_editor->ErrorsSoFar();
        return false;
    }
    m_session.Xdotool({"windowfocus", "--sync", std::to_string(window)});
    return true;
}

std::string ProbedEditor::Probe()
{
    std::string const file = m_output.File("probe.txt");
    // Counts newlines rather than bytes, so a half-written line is not yet an answer.
    auto const lines = [&] {
        std::string const text = ReadFileBytes(file);
        return std::count(text.begin(), text.end(), '\n');
    };
    auto const before = lines();
    Key("F12");
    if (!XvfbSession::WaitFor([&] { return lines() > before; }, 10.0))
        return m_lastProbe = std::string();
    std::string text = ReadFileBytes(file);
    // Without the final newline, rfind finds the break before the last line: "1\n2\n" gives "2".
    text.pop_back();
    m_lastProbe = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    return m_lastProbe;
}

bool ProbedEditor::ProbeUntil(std::string const &wanted, double timeoutSeconds)
{
    // Each try presses F12 again, and an unanswered one alone takes up to 10 seconds.
    return XvfbSession::WaitFor([&] { return Probe() == wanted; }, timeoutSeconds);
}

int ProbedEditor::Quit()
{
    if (!m_editor)
        return -1;
    Key("ctrl+q");
    ProcessResult result;
    if (!m_editor->Wait(result, 15.0))
        return -1;
    return result.exitStatus;
}
