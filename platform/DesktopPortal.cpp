/*
 * Carries one portal request from call to response while the calling thread blocks.
 * CallPortalRequest opens a private connection, subscribes to the Response signal on a path it
 * predicts, makes the call, and then iterates a private main context until OnResponse fills the
 * Waiting record on its stack or the caller gives up. Subscribing comes before calling because a
 * quick response could otherwise pass unheard. Everything acquired on the way is released at the
 * end of the same function, except the results, which go to the caller.
 */
#include "platform/DesktopPortal.h"

#include <gio/gio.h>

#include <atomic>

char const *const kPortalBusName = "org.freedesktop.portal.Desktop";
char const *const kPortalObjectPath = "/org/freedesktop/portal/desktop";

// A connection of our own for each user, not GLib's shared one: it lives on one thread
// only, and a bus that has gone away since the last use is not held on to.
GDBusConnection *ConnectToSessionBus(std::string &error)
{
    // One error variable serves both steps, since the second runs only when the first succeeded.
    GError *failure = nullptr;
    gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
    GDBusConnection *bus = nullptr;
    if (address) {
        // The message bus flag makes the connection introduce itself to the bus and receive the
        // unique name that RequestPath needs.
        auto const flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        bus = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &failure);
        g_free(address);
    }
    if (!bus) {
        error = failure ? failure->message : "no session bus";
        g_clear_error(&failure);
    }
    return bus;
}

namespace {
constexpr int kCallTimeoutMs = 30000; // the method itself answers at once with its Request
// The longest a waiting thread sleeps before it asks abandoned() again.
constexpr guint kAbandonCheckMs = 50;

// The Request's object path the portal will use: the caller's unique name without ':' and
// with '.' as '_', then the token.
std::string RequestPath(GDBusConnection *bus, std::string const &token)
{
    // For the unique name ":1.42" and the token "plinket3" the path ends in
    // "/request/1_42/plinket3".
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':')
        sender.erase(0, 1);
    for (char &c : sender)
        if (c == '.')
            c = '_';
    return std::string(kPortalObjectPath) + "/request/" + sender + "/" + token;
}

// Picks out the errors that mean nobody offers the method, which CallPortalRequest reports as
// NotAvailable; a timeout or a refusal counts as Failed. The error must not be null.
bool MeansNotAvailable(GError const *error)
{
    return error->domain == G_DBUS_ERROR &&
           (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
            error->code == G_DBUS_ERROR_UNKNOWN_METHOD || error->code == G_DBUS_ERROR_UNKNOWN_INTERFACE ||
            error->code == G_DBUS_ERROR_UNKNOWN_OBJECT);
}

// Written by OnResponse and read by WaitForResponse, both on the calling thread, so it needs no
// lock. It owns results until they are handed over.
struct Waiting {
    bool answered = false;
    guint32 code = 2;
    GVariant *results = nullptr;
};

void OnResponse(GDBusConnection *, gchar const *, gchar const *, gchar const *, gchar const *, GVariant *parameters,
                gpointer data)
{
    auto *waiting = static_cast<Waiting *>(data);
    // Only the first well-formed response counts; a second would overwrite results and leak the
    // first.
    if (waiting->answered || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
        return;
    // "@a{sv}" gives the dictionary as one value with its own reference, which stays valid after
    // the signal's parameters are gone.
    g_variant_get(parameters, "(u@a{sv})", &waiting->code, &waiting->results);
    waiting->answered = true;
}

void CloseRequest(GDBusConnection *bus, std::string const &path)
{
    // Errors are ignored, since the caller has given up by now; the short timeout keeps a silent
    // portal from holding it for long.
    GVariant *reply = g_dbus_connection_call_sync(bus, kPortalBusName, path.c_str(), "org.freedesktop.portal.Request",
                                                  "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
                                                  nullptr);
    if (reply)
        g_variant_unref(reply);
}

// Runs the thread's own main context until the response came or the caller gives up.
PortalAnswer WaitForResponse(GMainContext *context, GDBusConnection *bus, std::string const &requestPath,
                             Waiting &waiting, std::function<bool()> const &abandoned)
{
    // A blocking iteration returns only when some source is ready. Without this tick, abandoned()
    // would not be asked while the user leaves the dialog open.
    GSource *tick = g_timeout_source_new(kAbandonCheckMs);
    g_source_set_callback(tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(tick, context);
    PortalAnswer answer;
    // The answer is tested first, so a response that arrived during the last iteration wins over
    // giving up. With an empty abandoned function the wait has no time limit.
    while (!waiting.answered) {
        if (abandoned && abandoned()) {
            CloseRequest(bus, requestPath);
            answer.outcome = PortalOutcome::Abandoned;
            break;
        }
        g_main_context_iteration(context, TRUE);
    }
    g_source_destroy(tick);
    g_source_unref(tick);
    if (waiting.answered) {
        answer.outcome = PortalOutcome::Answered;
        answer.code = waiting.code;
        answer.results = waiting.results;
        // Ownership moves to the answer; left in place, the pointer would be released again by
        // CallPortalRequest's cleanup.
        waiting.results = nullptr;
    }
    return answer;
}

} // namespace

PortalAnswer CallPortalRequest(char const *interfaceName, char const *method,
                               std::function<GVariant *(std::string const &handleToken)> const &makeParameters,
                               std::function<bool()> const &abandoned)
{
    PortalAnswer answer;
    GDBusConnection *bus = ConnectToSessionBus(answer.error);
    if (!bus) {
        answer.outcome = PortalOutcome::NotAvailable;
        return answer;
    }
    // Atomic because worker threads may call at the same time: each call gets its own token,
    // beginning with "plinket1".
    static std::atomic<unsigned> requests{0};
    std::string const token = "plinket" + std::to_string(++requests);
    std::string requestPath = RequestPath(bus, token);

    // Signals go to the context that was the thread's default when subscribing.
    GMainContext *context = g_main_context_new();
    g_main_context_push_thread_default(context);
    Waiting waiting;
    guint subscription = g_dbus_connection_signal_subscribe(bus, nullptr, "org.freedesktop.portal.Request",
                                                            "Response", requestPath.c_str(), nullptr,
                                                            G_DBUS_SIGNAL_FLAGS_NONE, OnResponse, &waiting, nullptr);
    GError *failure = nullptr;
    // The synchronous call does not iterate this thread's context, so an early Response waits
    // there until WaitForResponse runs. A floating GVariant from makeParameters is consumed by the
    // call.
    GVariant *reply = g_dbus_connection_call_sync(bus, kPortalBusName, kPortalObjectPath, interfaceName, method,
                                                  makeParameters(token), G_VARIANT_TYPE("(o)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &failure);
    // A reply that is not a single object path also ends here, as Failed, because GDBus checks the
    // type it was told to expect.
    if (!reply) {
        answer.outcome = MeansNotAvailable(failure) ? PortalOutcome::NotAvailable : PortalOutcome::Failed;
        answer.error = failure->message;
        g_clear_error(&failure);
    } else {
        gchar const *handle = nullptr;
        g_variant_get(reply, "(&o)", &handle);
        if (requestPath != handle) {
            // A portal older than handle tokens: follow the path it gave.
            g_dbus_connection_signal_unsubscribe(bus, subscription);
            // Copied, because handle points into reply, which is released below.
            requestPath = handle;
            subscription = g_dbus_connection_signal_subscribe(bus, nullptr, "org.freedesktop.portal.Request",
                                                              "Response", requestPath.c_str(), nullptr,
                                                              G_DBUS_SIGNAL_FLAGS_NONE, OnResponse, &waiting, nullptr);
        }
        g_variant_unref(reply);
        answer = WaitForResponse(context, bus, requestPath, waiting, abandoned);
    }
    // Has to happen before this function returns, as the subscription holds the address of the
    // local waiting.
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    if (waiting.results)
        g_variant_unref(waiting.results);
    // The context must be popped by the thread that pushed it, and before the last reference is
    // dropped here.
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return answer;
}
