/*
 * Runs a private dbus-daemon, and on request a Python portal on it, as child processes. Start
 * comes first: it reads the address the daemon prints and exports it to this process, and the
 * portal and the gdbus calls are then given the same address. The bus socket, the portal's log and
 * its ready marker share one temporary directory.
 */
#include "tests/support/TestDBusSession.h"

#include "tests/support/BuildPaths.h"
#include "tests/support/XvfbSession.h"

#include <csignal>
#include <filesystem>

namespace {

// A child that ignores SIGTERM for five seconds is killed by Wait; a null pointer, from a child
// never started, is passed over.
void End(std::unique_ptr<ChildProcess> &process)
{
    if (process && process->Signal(SIGTERM)) {
        ProcessResult ignored;
        process->Wait(ignored, 5.0);
    }
    process.reset();
}

} // namespace

TestDBusSession::~TestDBusSession()
{
    // The portal is a client of the bus, so it ends first.
    End(m_portal);
    End(m_daemon);
}

bool TestDBusSession::Start(std::string &reason)
{
    std::string const daemon = FindProgram("dbus-daemon");
    if (daemon.empty()) {
        reason = "dbus-daemon is not installed (scripts/install-deps.sh installs it)";
        return false;
    }
    ProcessOptions options;
    options.timeoutSeconds = 600;
    // With --nofork the daemon stays this very child, so signals reach it, and its address arrives
    // on the standard output read below.
    m_daemon = std::make_unique<ChildProcess>(
        std::vector<std::string>{daemon, "--session", "--nofork", "--nopidfile", "--print-address=1",
                                 "--address=unix:dir=" + m_files.Path()},
        options);
    if (!m_daemon->ReadFirstOutputLine(m_address, 10.0) || m_address.empty()) {
        reason = "dbus-daemon gave no address: " + m_daemon->ErrorsSoFar();
        return false;
    }
    m_variable = std::make_unique<ScopedEnvironmentVariable>("DBUS_SESSION_BUS_ADDRESS", m_address);
    return true;
}

bool TestDBusSession::StartPortal(std::map<std::string, std::string> const &settings, std::string &reason)
{
    std::string const ready = m_files.File("portal-ready");
    ProcessOptions options;
    options.timeoutSeconds = 600;
    options.environment = settings;
    // Set after the caller's settings were copied, so these three win over equal names.
    options.environment["DBUS_SESSION_BUS_ADDRESS"] = m_address;
    options.environment["PORTAL_LOG"] = m_files.File("portal-log");
    options.environment["PORTAL_READY"] = ready;
    // The system's Python, which has the gi module; never one that happens to be first on PATH.
    m_portal = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", std::string(PLINKET_SOURCE_DIR) + "/tests/support/portal_standin.py"},
        options);
    if (!XvfbSession::WaitFor([&] { return std::filesystem::exists(ready); }, 20.0)) {
        reason = "the stand-in portal did not start: " + m_portal->ErrorsSoFar();
        return false;
    }
    return true;
}

std::string TestDBusSession::PortalLog() const
{
    return ReadFileBytes(m_files.File("portal-log"));
}

bool TestDBusSession::SetPortalColourScheme(int value)
{
    ProcessOptions options;
    options.environment["DBUS_SESSION_BUS_ADDRESS"] = m_address;
    // gdbus takes the argument as typed text: 1 is sent as "uint32 1".
    ProcessResult const result =
        RunProcess({FindProgram("gdbus"), "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                    "--object-path", "/org/freedesktop/portal/desktop", "--method",
                    "org.codeplinket.Test.SetColourScheme", "uint32 " + std::to_string(value)},
                   options);
    return result.exitStatus == 0;
}
