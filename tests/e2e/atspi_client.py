#!/usr/bin/python3
"""A screen reader's view of the running program, through the AT-SPI bus (pyatspi): finds the wind bar, reads
it, sets it, and hears its changes. Keys are sent and the window is looked at with xdotool and ImageMagick.

Usage: atspi_client.py WINDOW_ID WORK_DIR
Prints one line per step; exits 1 with "FAIL: ..." at the first step that does not hold."""

import math
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

window, work = sys.argv[1], sys.argv[2]
events = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def on_event(event):
    events.append((event.type, event.source, event.detail1, event.any_data))


def pump_until(check, seconds, what):
    """Serves the bus until check() holds, for up to `seconds`."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            fail("%s within %d s" % (what, seconds))
        context.iteration(False)
        time.sleep(0.01)


def find_slider():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name != "brasa":
            continue
        for frame in app:
            if frame.getRole() != pyatspi.ROLE_FRAME or frame.name != "Brasa":
                continue
            for child in frame:
                if child.getRole() == pyatspi.ROLE_SLIDER and child.name == "Wind":
                    return child
    return None


def thumb_x():
    """Centre x of the thumb on the bar's row (577) of the window's picture: the span of its near-black
    outline (xFF202020), which nothing else on that row is drawn with; -1 when it is not there."""
    shot = work + "/shot.png"
    subprocess.run(["import", "-window", window, shot], check=True)
    text = subprocess.run(["convert", shot, "-crop", "454x1+0+577", "+repage", "-depth", "8", "txt:-"],
                          check=True, capture_output=True, text=True).stdout
    xs = []
    for line in text.splitlines()[1:]:
        where, _, rest = line.partition(":")
        r, g, b = [int(v) for v in rest.split("(")[1].split(")")[0].split(",")[:3]]
        if max(abs(r - g), abs(g - b)) <= 3 and 26 <= r <= 40:
            xs.append(int(where.split(",")[0]))
    return (min(xs) + max(xs)) // 2 if xs else -1


def geometry():
    out = subprocess.run(["xdotool", "getwindowgeometry", window], check=True, capture_output=True,
                         text=True).stdout
    pos = out.split("Position: ")[1].split()[0].split(",")
    return int(pos[0]), int(pos[1])


slider = pump_until(find_slider, 30, 'no slider "Wind" in frame "Brasa" of application "brasa"')
print('found: application "brasa" / frame "Brasa" / slider "Wind"')

# A screen reader walking the tree by index is told of exactly what is there: the application holds its one frame.
application = slider.parent.parent
names = [application.getChildAtIndex(i).name for i in range(application.childCount)]
if names != ["Brasa"]:
    fail('application "brasa" has children %r, expected just the frame "Brasa"' % names)
description = slider.description
if "0 is full left" not in description or "5 calm" not in description or "10 full right" not in description:
    fail("the description says %r" % description)

value = slider.queryValue()
read = (value.currentValue, value.minimumValue, value.maximumValue, value.minimumIncrement)
if read != (5.0, 0.0, 10.0, 1.0):
    fail("value, minimum, maximum, increment read %r, expected (5, 0, 10, 1)" % (read,))
print("read: value %g in %g..%g, step %g" % read)

states = slider.getState()
for state, name in ((pyatspi.STATE_FOCUSABLE, "focusable"), (pyatspi.STATE_ENABLED, "enabled"),
                    (pyatspi.STATE_SHOWING, "showing")):
    if not states.contains(state):
        fail("the slider is not %s" % name)
if states.contains(pyatspi.STATE_FOCUSED):
    fail("the slider is focused before anything gave it the keyboard")

# The bar's rectangle on the screen: x 60 to 394, y 568 to 587 of the client area.
x0, y0 = geometry()
extents = slider.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
got = (extents.x, extents.y, extents.width, extents.height)
if got != (x0 + 60, y0 + 568, 334, 19):
    fail("extents %r, expected %r" % (got, (x0 + 60, y0 + 568, 334, 19)))
print("extents on the screen: %r, the window at %d,%d" % (got, x0, y0))

pyatspi.Registry.registerEventListener(on_event, "object:value-changed", "object:property-change:accessible-value",
                                       "object:state-changed:focused", "focus:")

# 7.5 puts the thumb's centre at 60 + 9.5 + 31.5 * 7.5 = 305.25, drawn at 305.
value.currentValue = 7.5
pump_until(lambda: value.currentValue == 7.5, 10, "the value set to 7.5 does not read back")
x = pump_until(lambda: (lambda t: t if 304 <= t <= 306 else None)(thumb_x()), 30,
               "the thumb does not move to 305 after setting 7.5 (last at %d)" % thumb_x())
print("set 7.5: reads 7.5, thumb drawn at x=%d" % x)

# Not a number: refused, the value stays. Out of range: clamped to the ends.
for bad in (float("nan"), float("inf")):
    try:
        value.currentValue = bad
    except Exception:
        pass
    if value.currentValue != 7.5:
        fail("setting %r changed the value to %r" % (bad, value.currentValue))
print("set NaN, infinity: refused, still 7.5")
for wanted, expected in ((42.0, 10.0), (-3.0, 0.0)):
    value.currentValue = wanted
    pump_until(lambda: value.currentValue == expected, 10,
               "setting %g does not give %g (reads %r)" % (wanted, expected, value.currentValue))
print("set 42: 10; set -3: 0")

# Tab gives the slider the keyboard, and the focus event.
del events[:]
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
subprocess.run(["xdotool", "key", "Tab"], check=True)


def focus_heard():
    return any(source == slider and (kind.startswith("focus") or (kind == "object:state-changed:focused" and d1 == 1))
               for kind, source, d1, _ in events)


pump_until(focus_heard, 30, "no focus event for the slider after Tab (heard %r)" % [e[0] for e in events])
if not slider.getState().contains(pyatspi.STATE_FOCUSED):
    fail("the slider is not focused after the focus event")
print("Tab: focus event heard, the slider is focused")

# End: a value-changed event with 10.
del events[:]
subprocess.run(["xdotool", "key", "End"], check=True)


def value_heard():
    for kind, source, _, data in events:
        if source == slider and kind in ("object:value-changed", "object:property-change:accessible-value"):
            if value.currentValue == 10.0:
                return kind
    return None


kind = pump_until(value_heard, 30, "no value-changed event with 10 after End (heard %r)" % [e[0] for e in events])
print("End: heard %s, value %g" % (kind, value.currentValue))
print("PASS")
