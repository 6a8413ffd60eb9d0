// A session bus of the test's own (dbus-daemon), named to the process through
// DBUS_SESSION_BUS_ADDRESS while it lives, and the stand-in file-chooser portal on it
// (tests/support/portal_standin.py, run with the system's Python and its gi module).
#pragma once

#include "tests/support/Process.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <map>
#include <memory>
#include <string>

class TestDBusSession {
public:
    TestDBusSession() = default;
    ~TestDBusSession();

    // Starts the bus; false, with the reason, when dbus-daemon is missing or silent.
    bool Start(std::string &reason);
    std::string const &Address() const { return m_address; }

    // Starts the stand-in portal with its settings (PORTAL_RESPONSE, PORTAL_URIS,
    // PORTAL_HOLD) and waits until it owns its name.
    bool StartPortal(std::map<std::string, std::string> const &settings, std::string &reason);
    // The calls the portal got so far, one JSON object a line.
    std::string PortalLog() const;
    // Makes the stand-in portal change its colour scheme (0 none, 1 dark, 2 light) and
    // announce it; false when the call failed.
    bool SetPortalColourScheme(int value);

private:
    std::unique_ptr<ChildProcess> m_daemon;
    std::unique_ptr<ChildProcess> m_portal;
    std::unique_ptr<ScopedEnvironmentVariable> m_variable;
    std::string m_address;
    TempDir m_files;
};
