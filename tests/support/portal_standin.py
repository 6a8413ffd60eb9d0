# A stand-in for the desktop portal on a test's own session bus, run with the system's
# Python (python3-gi): its file chooser and its appearance settings. It owns
# org.freedesktop.portal.Desktop, writes every call it gets to PORTAL_LOG as a line of JSON,
# and answers as the test says:
#   PORTAL_RESPONSE      the file chooser's response code (0 chosen, 1 cancelled, 2 failed)
#   PORTAL_URIS          the URIs chosen, one per line
#   PORTAL_HOLD=1        never answer a file chooser call (the caller must close the request)
#   PORTAL_COLOR_SCHEME  org.freedesktop.appearance color-scheme (0 none, 1 dark, 2 light);
#                        unset, reading it fails as it does for an unknown setting
# The test's own method org.codeplinket.Test.SetColourScheme(u) changes the colour scheme
# and announces it as the portal does (SettingChanged). It creates PORTAL_READY once it owns
# the name.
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

SETTINGS = Gio.DBusNodeInfo.new_for_xml("""
<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
</interface></node>""").interfaces[0]
TEST = Gio.DBusNodeInfo.new_for_xml("""
<node><interface name="org.codeplinket.Test">
  <method name="SetColourScheme"><arg type="u" direction="in"/></method>
</interface></node>""").interfaces[0]

log = open(os.environ["PORTAL_LOG"], "a", buffering=1)
scheme = {"value": os.environ.get("PORTAL_COLOR_SCHEME")}


def on_settings_call(connection, sender, path, interface, method, parameters, invocation):
    name_space, key = parameters.unpack()
    log.write(json.dumps({"method": method, "namespace": name_space, "key": key}) + "\n")
    if name_space != "org.freedesktop.appearance" or key != "color-scheme" or scheme["value"] is None:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
        return
    # As the portal's Read does it: the value in one more variant.
    inner = GLib.Variant("v", GLib.Variant("u", int(scheme["value"])))
    invocation.return_value(GLib.Variant("(v)", (inner,)))


def on_test_call(connection, sender, path, interface, method, parameters, invocation):
    (value,) = parameters.unpack()
    scheme["value"] = str(value)
    connection.emit_signal(None, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                           "SettingChanged", GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme",
                                                                    GLib.Variant("u", value))))
    invocation.return_value(None)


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
bus.register_object("/org/freedesktop/portal/desktop", SETTINGS, on_settings_call, None, None)
bus.register_object("/org/freedesktop/portal/desktop", TEST, on_test_call, None, None)
Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                               on_acquired, None)
GLib.MainLoop().run()
