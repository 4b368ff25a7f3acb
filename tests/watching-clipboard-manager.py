#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A clipboard manager that watches the clipboard's owner, for the tests.

It behaves as xfce4-clipman does: it owns CLIPBOARD_MANAGER but never
answers SAVE_TARGETS. Instead, each time another program takes the
clipboard it fetches the clipboard's UTF8_STRING; each time the clipboard
is left without an owner it takes the clipboard itself and offers the text
it fetched last. It takes its own taking of the clipboard for the next
change of owner, whoever makes it, and does not fetch at that one. Prints
"ready" once it owns CLIPBOARD_MANAGER; runs until killed.
"""
import sys

from Xlib import X, Xatom, display
from Xlib.ext import xfixes
from Xlib.protocol import event

d = display.Display()
d.xfixes_query_version()
screen = d.screen()
window = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth)

CLIPBOARD = d.intern_atom("CLIPBOARD")
MANAGER = d.intern_atom("CLIPBOARD_MANAGER")
TARGETS = d.intern_atom("TARGETS")
UTF8_STRING = d.intern_atom("UTF8_STRING")
FETCHED = d.intern_atom("_OSTAVEL_TEST_FETCHED")

d.xfixes_select_selection_input(
    screen.root,
    CLIPBOARD,
    xfixes.XFixesSetSelectionOwnerNotifyMask
    | xfixes.XFixesSelectionWindowDestroyNotifyMask
    | xfixes.XFixesSelectionClientCloseNotifyMask,
)
window.set_selection_owner(MANAGER, X.CurrentTime)
if d.get_selection_owner(MANAGER) != window:
    sys.exit("could not own CLIPBOARD_MANAGER")
print("ready", flush=True)

# python-xlib makes XFixes events of classes of their own, by these names.
OWNER_CHANGES = {
    "SetSelectionOwnerNotify",
    "SelectionWindowDestroyNotify",
    "SelectionClientCloseNotify",
}
cache = None  # the text fetched last, as bytes
restoring = False  # this manager took the clipboard; skip the next change
later = []  # events that came while a fetch waited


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


def serve(e):
    prop = e.property or e.target
    if e.selection == CLIPBOARD and cache is not None and e.target == TARGETS:
        e.requestor.change_property(prop, Xatom.ATOM, 32, [TARGETS, UTF8_STRING])
        answer(e, prop)
    elif e.selection == CLIPBOARD and cache is not None and e.target == UTF8_STRING:
        e.requestor.change_property(prop, UTF8_STRING, 8, cache)
        answer(e, prop)
    elif e.selection != MANAGER:  # SAVE_TARGETS is never answered
        answer(e, X.NONE)


def fetch():
    window.convert_selection(CLIPBOARD, UTF8_STRING, FETCHED, X.CurrentTime)
    d.flush()
    while True:
        e = d.next_event()
        if e.type == X.SelectionNotify:
            if e.property == X.NONE:
                return None
            return window.get_full_property(FETCHED, X.AnyPropertyType).value
        if e.type == X.SelectionRequest:
            serve(e)
        else:
            later.append(e)


while True:
    e = later.pop(0) if later else d.next_event()
    if e.type == X.SelectionRequest:
        serve(e)
    elif type(e).__name__ in OWNER_CHANGES and e.selection == CLIPBOARD:
        owner = e.owner if isinstance(e.owner, int) else e.owner.id
        if owner != X.NONE:
            if restoring:
                restoring = False
            elif owner != window.id:
                fetched = fetch()
                if fetched is not None:
                    cache = fetched
        elif not restoring:
            restoring = True
            if cache is not None:
                window.set_selection_owner(CLIPBOARD, X.CurrentTime)
                d.flush()
