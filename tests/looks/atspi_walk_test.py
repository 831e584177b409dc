#!/usr/bin/env python3
"""The program as a screen reader meets it: the real AT-SPI tree of a running `varnel`
on the built-in virtual receiver, walked through python3-pyatspi. Names, roles, states
and values of the front panel, the memory list, the control bar, the step dialog, the
help, On the Air and the traffic monitor.

Run under a display and a session bus of its own, e.g.
  xvfb-run -a dbus-run-session -- python3 atspi_walk_test.py
with VARNEL_BUILD_DIR naming the build folder."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

BUILD = os.environ.get("VARNEL_BUILD_DIR", os.path.join(os.path.dirname(__file__), "../../build"))
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def wait_for(get, seconds=20.0):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = get()
        except Exception:  # the tree changes under the walk
            found = None
        if found:
            return found
        time.sleep(0.2)
    return None


def nodes(acc, depth=0):
    """Every node under acc, depth first."""
    yield acc
    if depth > 40:
        return
    for i in range(acc.childCount):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from nodes(child, depth + 1)


def has(acc, state):
    return acc.getState().contains(state)


def find(root, name=None, role=None, pattern=None):
    for n in nodes(root):
        try:
            if role is not None and n.getRole() != role:
                continue
            if name is not None and n.name != name:
                continue
            if pattern is not None and not re.search(pattern, n.name or ""):
                continue
            return n
        except Exception:
            continue
    return None


def value(acc):
    try:
        return acc.queryValue().currentValue
    except NotImplementedError:
        return None


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click", "Press", "toggle"):
            return action.doAction(i)
    return action.doAction(0)


# The roles of what the operator works with or reads: each must say what it is.
NAMED_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_DIAL, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TEXT, pyatspi.ROLE_PROGRESS_BAR,
    pyatspi.ROLE_LABEL, pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_SPIN_BUTTON,
}


def unnamed(root, where):
    for n in nodes(root):
        try:
            if n.getRole() in NAMED_ROLES and has(n, pyatspi.STATE_SHOWING) and \
                    not (n.name or "").strip():
                # A field inside a named control (the readouts' entry) goes by its owner.
                parent = n.parent
                if n.getRole() == pyatspi.ROLE_TEXT and parent is not None and parent.name:
                    continue
                failures.append("%s: a showing %s has no name" % (where, n.getRoleName()))
        except Exception:
            continue


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def inside(inner, outer):
    x, y, w, h = inner
    X, Y, W, H = outer
    return w > 0 and h > 0 and x >= X and y >= Y and x + w <= X + W and y + h <= Y + H


def menu_item(app, text):
    bar = find(app, role=pyatspi.ROLE_MENU_BAR)
    return find(bar, name=text, role=pyatspi.ROLE_MENU_ITEM) if bar else None


def main():
    # A call the program does not answer (a modal loop started from it) fails soon.
    Atspi.set_timeout(5000, 20000)
    home = tempfile.mkdtemp(prefix="varnel-atspi-")
    memory = os.path.join(home, "stations.rmf")
    subprocess.run([os.path.join(BUILD, "tests/looks/make_memory_file"), memory], check=True)
    with open(os.path.join(home, "varnel.ini"), "w") as f:
        f.write("[INTERFACE]\nCOMPORT=SIM\n"
                "[OPERATING STATUS]\nMEMORY FILE=%s\nVFO-A FREQUENCY=9.405\n"
                "[MEMORY WINDOW]\nVISIBLE=TRUE\n" % memory)
    bus = None
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if os.path.exists(launcher):
        # In a process group of its own: the bus it starts and the registry go with it,
        # and none keeps the test's output open.
        bus = subprocess.Popen([launcher, "--launch-immediately"], start_new_session=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
    program = subprocess.Popen([os.path.join(BUILD, "varnel")], cwd=home, env=env)
    try:
        walk()
    finally:
        program.kill()
        program.wait()
        if bus:
            os.killpg(bus.pid, 9)
            bus.wait()
        shutil.rmtree(home, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("the AT-SPI tree names, values and states every control it should")
    return 1 if failures else 0


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "varnel":
            return a
    return None


def walk():
    app = wait_for(application)
    if not check(app is not None, "the program never appeared on the accessibility bus"):
        return
    panel = wait_for(lambda: find(app, name="Radio Window", role=pyatspi.ROLE_FRAME))
    if not check(panel is not None, "no front panel"):
        return
    # The receiver's first readings reach the panel.
    vfo_a = wait_for(lambda: (lambda n: n if n and value(n) and abs(value(n) - 9.405) < 1e-9
                              else None)(find(panel, name="VFO A frequency")))
    if check(vfo_a is not None, "VFO A frequency: missing or not 9.405"):
        check(vfo_a.description.startswith("9.405000 MHz"),
              "VFO A says %r, not 9.405000 MHz" % vfo_a.description)
        check(has(vfo_a, pyatspi.STATE_FOCUSABLE), "VFO A cannot take the focus")
    check(find(panel, name="VFO B frequency") is not None, "no VFO B frequency")

    meter = find(panel, name="Signal strength")
    if check(meter is not None, "no signal meter"):
        check(meter.getRole() == pyatspi.ROLE_PROGRESS_BAR, "the meter is a %s" % meter.getRoleName())
        check(re.match(r"^S[0-9]( \+[0-9]+ dB)?(;|$)", meter.description) is not None,
              "the meter says %r, not an S reading" % meter.description)
        v = value(meter)
        check(v is not None and 0 <= v <= 19, "the meter's value %r is not in S units" % v)

    knob = find(panel, name="Tuning knob")
    if check(knob is not None, "no tuning knob"):
        check(knob.getRole() == pyatspi.ROLE_DIAL, "the knob is a %s" % knob.getRoleName())
        check(re.match(r"^9\.405000 MHz, step [0-9.]+ k?Hz", knob.description) is not None,
              "the knob says %r, not its frequency and step" % knob.description)
        check(abs((value(knob) or 0) - 9.405) < 1e-9, "the knob's value is %r" % value(knob))

    # Lit buttons are pressed in, the others not.
    am = find(panel, name="AM", role=pyatspi.ROLE_PUSH_BUTTON)
    usb = find(panel, name="USB", role=pyatspi.ROLE_PUSH_BUTTON)
    if check(am is not None and usb is not None, "no AM or USB button"):
        check(has(am, pyatspi.STATE_PRESSED) and has(am, pyatspi.STATE_CHECKED),
              "the lit AM button is not pressed and checked")
        check(not has(usb, pyatspi.STATE_PRESSED), "the unlit USB button is pressed")
    check(find(panel, pattern=r"^Mode: AM$", role=pyatspi.ROLE_LABEL) is not None,
          "the mode readout does not say \"Mode: AM\"")
    check(find(panel, pattern=r"^Station", role=pyatspi.ROLE_LABEL) is not None,
          "the station readout has no name")
    for name in ("Volume", "Line level"):
        n = find(panel, name=name, role=pyatspi.ROLE_SLIDER)
        check(n is not None and has(n, pyatspi.STATE_FOCUSABLE), "%s: no focusable slider" % name)
    unnamed(panel, "front panel")

    # The memory list: each station in words.
    memory = find(app, pattern=r"^Radio Memory", role=pyatspi.ROLE_FRAME)
    if check(memory is not None, "no memory window"):
        items = [n.name for n in nodes(memory) if n.getRole() == pyatspi.ROLE_LIST_ITEM]
        for spoken in ("Radio Kashmir, 9.595 MHz, AM, India",
                       "Voice of the Andes, 15.115 MHz, USB, Ecuador"):
            check(spoken in items, "the memory list has no item %r (it has %r)" % (spoken, items))
        check(not any("\t" in i for i in items), "memory items hold tab characters")
        unnamed(memory, "memory window")

    bar = find(app, name="Control Bar", role=pyatspi.ROLE_TOOL_BAR)
    if check(bar is not None, "no control bar"):
        buttons = [n for n in nodes(bar) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        check(len(buttons) >= 8, "the control bar has %d buttons" % len(buttons))
        for b in buttons:
            check(has(b, pyatspi.STATE_FOCUSABLE), "control bar %r cannot take the focus" % b.name)
        # A status text, named with what it says ("Receiver status: no reply").
        status = find(bar, pattern=r"^Receiver status")
        if check(status is not None, "no receiver status"):
            check(not has(status, pyatspi.STATE_EDITABLE), "the receiver status is editable")
            check(status.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC),
                  "the receiver status is a %s" % status.getRoleName())

    # The step dialog through its menu entry; its buttons and title are named.
    item = menu_item(app, "Tuning Step...")
    if check(item is not None, "no \"Tuning Step...\" in the menu"):
        press(item)
        dialog = wait_for(lambda: find(app, name="Tuning Step", role=pyatspi.ROLE_DIALOG))
        if check(dialog is not None, "the step dialog did not open or has no title"):
            unnamed(dialog, "step dialog")
            check(find(dialog, name="100 kHz", role=pyatspi.ROLE_PUSH_BUTTON) is not None,
                  "the step dialog has no 100 kHz button")
            cancel = find(dialog, name="Cancel", role=pyatspi.ROLE_PUSH_BUTTON)
            if check(cancel is not None, "the step dialog has no Cancel"):
                press(cancel)
                check(wait_for(lambda: find(app, name="Tuning Step", role=pyatspi.ROLE_DIALOG)
                               is None, 5) is not False, "the step dialog stayed")

    item = menu_item(app, "Receiver Controls")
    if check(item is not None, "no \"Receiver Controls\" in the menu"):
        press(item)
        helpwin = wait_for(lambda: find(application() or app, name="Varnel Control Panel Help"))
        if check(helpwin is not None, "the help did not open"):
            check(find(helpwin, name="Help text") is not None, "the help text has no name")

    item = menu_item(app, "On the Air")
    if check(item is not None, "no \"On the Air\" in the menu"):
        press(item)
        onair = wait_for(lambda: find(app, name="On the Air", role=pyatspi.ROLE_FRAME))
        if check(onair is not None, "On the Air did not open"):
            # The bridge names a drop-down list by its choice of the moment.
            combo = find(onair, role=pyatspi.ROLE_COMBO_BOX)
            if check(combo is not None, "no S-level choice"):
                check(find(combo, name="S readings", role=pyatspi.ROLE_LIST) is not None,
                      "On the Air's S-level list has no name")

    item = menu_item(app, "Traffic Monitor")
    if check(item is not None, "no \"Traffic Monitor\" in the menu"):
        press(item)
        monitor = wait_for(lambda: (lambda m: m if m and has(m, pyatspi.STATE_SHOWING) else None)(
            find(application() or app, name="Traffic Monitor", role=pyatspi.ROLE_FRAME)))
        if check(monitor is not None, "the traffic monitor did not open"):
            time.sleep(0.5)
            frame = extents(monitor)
            for n in nodes(monitor):
                if n is monitor or not has(n, pyatspi.STATE_SHOWING):
                    continue
                # The dock's own title buttons are not the monitor's.
                if n.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LIST) and \
                        n.name not in ("Close", "Float"):
                    check(has(n, pyatspi.STATE_FOCUSABLE),
                          "traffic monitor %r cannot take the focus" % n.name)
                    check(inside(extents(n), frame), "traffic monitor %r at %r lies outside "
                          "its frame %r" % (n.name, extents(n), frame))


if __name__ == "__main__":
    sys.exit(main())
