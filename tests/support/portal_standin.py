# A stand-in for the desktop portal's file chooser on a test's own session bus, run with the
# system's Python (python3-gi). It owns org.freedesktop.portal.Desktop, writes every call it
# gets to PORTAL_LOG as a line of JSON, and answers as the test says:
#   PORTAL_RESPONSE  the response code (0 chosen, 1 cancelled, 2 failed); default 0
#   PORTAL_URIS      the URIs chosen, one per line
#   PORTAL_HOLD=1    never answer (the caller must close the request)
# It creates PORTAL_READY once it owns the name.
import json
import os

from gi.repository import Gio, GLib

CHOOSER = Gio.DBusNodeInfo.new_for_xml("""
<node><interface name="org.freedesktop.portal.FileChooser">
  <method name="OpenFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="SaveFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
</interface></node>""").interfaces[0]
REQUEST = Gio.DBusNodeInfo.new_for_xml("""
<node><interface name="org.freedesktop.portal.Request">
  <method name="Close"/>
  <signal name="Response"><arg type="u"/><arg type="a{sv}"/></signal>
</interface></node>""").interfaces[0]

log = open(os.environ["PORTAL_LOG"], "a", buffering=1)


def plain(name, value):
    if name == "current_folder":  # bytes ending in a zero
        return bytes(value).rstrip(b"\0").decode("utf-8", "replace")
    return value


def on_request_call(connection, sender, path, interface, method, parameters, invocation):
    log.write(json.dumps({"method": method, "path": path}) + "\n")
    invocation.return_value(None)


def on_chooser_call(connection, sender, path, interface, method, parameters, invocation):
    parent, title, options = parameters.unpack()
    token = options.get("handle_token", "t")
    request = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender[1:].replace(".", "_"), token)
    log.write(json.dumps({"method": method, "title": title, "parent": parent,
                          "options": {k: plain(k, v) for k, v in options.items()}}) + "\n")
    connection.register_object(request, REQUEST, on_request_call, None, None)
    invocation.return_value(GLib.Variant("(o)", (request,)))
    if os.environ.get("PORTAL_HOLD") == "1":
        return
    uris = [u for u in os.environ.get("PORTAL_URIS", "").split("\n") if u]
    results = {"uris": GLib.Variant("as", uris)}
    connection.emit_signal(sender, request, "org.freedesktop.portal.Request", "Response",
                           GLib.Variant("(ua{sv})", (int(os.environ.get("PORTAL_RESPONSE", "0")), results)))


def on_acquired(connection, name):
    open(os.environ["PORTAL_READY"], "w").close()


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.register_object("/org/freedesktop/portal/desktop", CHOOSER, on_chooser_call, None, None)
Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                               on_acquired, None)
GLib.MainLoop().run()
