// The desktop's portals (org.freedesktop.portal.Desktop) over the user's session bus, through
// GDBus: the one D-Bus client of the program. A portal method that waits for the user
// answers at once with a Request object and later with that object's Response signal;
// CallPortalRequest does both and hands back the response. It blocks until then: worker
// threads only. GLib's types stay inside platform/.
#pragma once

#include <functional>
#include <string>

typedef struct _GVariant GVariant;
typedef struct _GDBusConnection GDBusConnection;

// A connection of its own to the user's session bus (g_object_unref it), or nullptr with the
// reason. Each user keeps its connection on one thread.
GDBusConnection *ConnectToSessionBus(std::string &error);

extern char const *const kPortalBusName; // org.freedesktop.portal.Desktop
extern char const *const kPortalObjectPath; // /org/freedesktop/portal/desktop

enum class PortalOutcome {
    Answered,     // the portal answered: see code and results
    NotAvailable, // no session bus, no portal, or the portal lacks the interface
    Failed,       // the call or the wait went wrong (error says how)
    Abandoned,    // the caller gave up waiting; the request was closed
};

struct PortalAnswer {
    PortalOutcome outcome = PortalOutcome::Failed;
    unsigned code = 2;            // the portal's response: 0 done, 1 cancelled by the user, 2 other
    GVariant *results = nullptr;  // a{sv}, owned: g_variant_unref when not null
    std::string error;
};

// Calls interfaceName.method on the portal with the parameters that makeParameters builds
// (given the handle_token to put in its options, so that the Request's path is known before
// the call), then waits for the Response; gives up when abandoned() says so (checked
// about every 50 ms).
PortalAnswer CallPortalRequest(char const *interfaceName, char const *method,
                               std::function<GVariant *(std::string const &handleToken)> const &makeParameters,
                               std::function<bool()> const &abandoned);
