#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An X11 clipboard owner that never answers, for the tests.

It takes the CLIPBOARD selection, prints "ready" and then reads every
request without ever answering one, as a hung program would. Runs until
killed.
"""
from Xlib import X, display

d = display.Display()
screen = d.screen()
window = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth)
CLIPBOARD = d.intern_atom("CLIPBOARD")
window.set_selection_owner(CLIPBOARD, X.CurrentTime)
if d.get_selection_owner(CLIPBOARD) != window:
    raise SystemExit("could not own CLIPBOARD")
print("ready", flush=True)
while True:
    d.next_event()
