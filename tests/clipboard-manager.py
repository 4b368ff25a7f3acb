#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A minimal X11 clipboard manager for the tests.

It owns CLIPBOARD_MANAGER. When a program that owns the clipboard asks it to
SAVE_TARGETS (as Qt does while the application ends), it fetches the
clipboard's UTF8_STRING, takes the clipboard over and answers readers from
then on. Prints "ready" once it owns CLIPBOARD_MANAGER; runs until killed.
"""
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

d = display.Display()
screen = d.screen()
window = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth)

CLIPBOARD = d.intern_atom("CLIPBOARD")
MANAGER = d.intern_atom("CLIPBOARD_MANAGER")
SAVE_TARGETS = d.intern_atom("SAVE_TARGETS")
TARGETS = d.intern_atom("TARGETS")
UTF8_STRING = d.intern_atom("UTF8_STRING")
SAVED = d.intern_atom("_OSTAVEL_TEST_SAVED")

window.set_selection_owner(MANAGER, X.CurrentTime)
if d.get_selection_owner(MANAGER) != window:
    sys.exit("could not own CLIPBOARD_MANAGER")
print("ready", flush=True)

saved = None  # the text taken over, as bytes
saving = None  # the SAVE_TARGETS request being served


def answer(request, prop):
    request.requestor.send_event(
        event.SelectionNotify(
            time=request.time,
            requestor=request.requestor,
            selection=request.selection,
            target=request.target,
            property=prop,
        )
    )
    d.flush()


while True:
    e = d.next_event()
    if e.type == X.SelectionRequest:
        prop = e.property or e.target
        if e.selection == MANAGER and e.target == SAVE_TARGETS:
            saving = e
            window.convert_selection(CLIPBOARD, UTF8_STRING, SAVED, X.CurrentTime)
            d.flush()
        elif e.selection == CLIPBOARD and saved is not None and e.target == TARGETS:
            e.requestor.change_property(prop, Xatom.ATOM, 32, [TARGETS, UTF8_STRING])
            answer(e, prop)
        elif e.selection == CLIPBOARD and saved is not None and e.target == UTF8_STRING:
            e.requestor.change_property(prop, UTF8_STRING, 8, saved)
            answer(e, prop)
        else:
            answer(e, X.NONE)
    elif e.type == X.SelectionNotify and saving is not None:
        ok = e.property != X.NONE
        if ok:
            saved = window.get_full_property(SAVED, X.AnyPropertyType).value
            window.set_selection_owner(CLIPBOARD, X.CurrentTime)
        answer(saving, saving.property if ok else X.NONE)
        saving = None
    elif e.type == X.SelectionClear and e.atom == CLIPBOARD:
        saved = None
