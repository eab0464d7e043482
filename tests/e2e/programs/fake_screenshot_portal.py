"""A stand-in for the desktop portal's Screenshot call on a private session bus, for the
tests: it answers every request with the PNG file named on its command line (or refuses
each one with --refuse), as the real portal answers once the user allows it."""

import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Screenshot">
    <method name="Screenshot">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
  </interface>
</node>
"""


def main():
    picture = sys.argv[1]
    refuse = "--refuse" in sys.argv[2:]
    loop = GLib.MainLoop()

    def call(connection, sender, _path, _interface, _method, parameters, invocation):
        _parent, options = parameters.unpack()
        token = options.get("handle_token", "t")
        handle = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender[1:].replace(".", "_"), token)
        invocation.return_value(GLib.Variant("(o)", (handle,)))
        results = {} if refuse else {"uri": GLib.Variant("s", "file://" + picture)}
        connection.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response",
                               GLib.Variant("(ua{sv})", (1 if refuse else 0, results)))

    def acquired(connection, _name):
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        connection.register_object("/org/freedesktop/portal/desktop", info.interfaces[0], call, None, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                     acquired, lambda *_: print("ready", flush=True), lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
