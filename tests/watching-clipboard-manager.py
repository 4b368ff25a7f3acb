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
import os
import sys

from Xlib import X
from Xlib.ext import xfixes

# A test run leaves no bytecode in the source tree. The shared part stands
# beside this script, whatever the working directory.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xselection import SelectionOwner  # noqa: E402

manager = SelectionOwner()
d = manager.display
d.xfixes_query_version()
window = manager.window

CLIPBOARD = manager.atom("CLIPBOARD")
MANAGER = manager.atom("CLIPBOARD_MANAGER")
FETCHED = manager.atom("_OSTAVEL_TEST_FETCHED")

d.xfixes_select_selection_input(
    manager.screen.root,
    CLIPBOARD,
    xfixes.XFixesSetSelectionOwnerNotifyMask
    | xfixes.XFixesSelectionWindowDestroyNotifyMask
    | xfixes.XFixesSelectionClientCloseNotifyMask,
)
manager.own_and_announce(MANAGER, "CLIPBOARD_MANAGER")

# python-xlib makes XFixes events of classes of their own, by these names.
OWNER_CHANGES = {
    "SetSelectionOwnerNotify",
    "SelectionWindowDestroyNotify",
    "SelectionClientCloseNotify",
}
cache = None  # the text fetched last, as bytes
restoring = False  # this manager took the clipboard; skip the next change
later = []  # events that came while a fetch waited


def serve(e):
    if e.selection == CLIPBOARD and cache is not None:
        manager.offer_text(e, cache)
    elif e.selection != MANAGER:  # SAVE_TARGETS is never answered
        manager.answer(e, X.NONE)


def fetch():
    window.convert_selection(CLIPBOARD, manager.utf8, FETCHED, X.CurrentTime)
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
