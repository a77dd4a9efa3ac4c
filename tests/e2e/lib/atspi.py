#!/usr/bin/python3
"""The accessibility tree of one running program, read through AT-SPI.

  atspi.py dump PID            one line per node: depth, role, name, description, states
  atspi.py watch PID SECONDS   the property changes and value changes the
                               program sends meanwhile: event type, role, name
"""
import sys

import pyatspi
from gi.repository import GLib


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ")


def dump(node, depth=0):
    states = node.getState().getStates()
    names = sorted(pyatspi.stateToString(s) for s in states)
    print("\t".join([str(depth), node.getRoleName(), clean(node.name), clean(node.description), ",".join(names)]))
    for k in range(node.childCount):
        child = node.getChildAtIndex(k)
        if child is not None:
            dump(child, depth + 1)


def watch(pid, seconds):
    def heard(event):
        try:
            if event.host_application.get_process_id() != pid:
                return
            print("\t".join([event.type, event.source.getRoleName(), clean(event.source.name)]), flush=True)
        except Exception:  # the source may be gone already
            pass

    types = ["object:property-change:accessible-description", "object:property-change:accessible-value",
             "object:value-changed"]
    pyatspi.Registry.registerEventListener(heard, *types)
    print("listening", flush=True)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()


def main():
    what, pid = sys.argv[1], int(sys.argv[2])
    if what == "watch":
        watch(pid, float(sys.argv[3]))
        return 0
    app = application(pid)
    if app is None:
        print("no application of pid %d on the accessibility bus" % pid, file=sys.stderr)
        return 1
    dump(app)
    return 0


if __name__ == "__main__":
    sys.exit(main())
