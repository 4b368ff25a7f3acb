#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A minimal X11 clipboard manager for the tests.

It owns CLIPBOARD_MANAGER. When a program that owns the clipboard asks it to
SAVE_TARGETS (as Qt does while the application ends), it fetches the
clipboard's UTF8_STRING, takes the clipboard over and answers readers from
then on. Prints "ready" once it owns CLIPBOARD_MANAGER; runs until killed.
"""
import os
import sys

from Xlib import X

# A test run leaves no bytecode in the source tree. The shared part stands
# beside this script, whatever the working directory.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xselection import SelectionOwner  # noqa: E402

manager = SelectionOwner()
d = manager.display
window = manager.window

CLIPBOARD = manager.atom("CLIPBOARD")
MANAGER = manager.atom("CLIPBOARD_MANAGER")
SAVE_TARGETS = manager.atom("SAVE_TARGETS")
SAVED = manager.atom("_OSTAVEL_TEST_SAVED")

manager.own_and_announce(MANAGER, "CLIPBOARD_MANAGER")

saved = None  # the text taken over, as bytes
saving = None  # the SAVE_TARGETS request being served

while True:
    e = d.next_event()
    if e.type == X.SelectionRequest:
        if e.selection == MANAGER and e.target == SAVE_TARGETS:
            saving = e
            window.convert_selection(CLIPBOARD, manager.utf8, SAVED, X.CurrentTime)
            d.flush()
        elif e.selection == CLIPBOARD and saved is not None:
            manager.offer_text(e, saved)
        else:
            manager.answer(e, X.NONE)
    elif e.type == X.SelectionNotify and saving is not None:
        ok = e.property != X.NONE
        if ok:
            saved = window.get_full_property(SAVED, X.AnyPropertyType).value
            window.set_selection_owner(CLIPBOARD, X.CurrentTime)
        manager.answer(saving, saving.property if ok else X.NONE)
        saving = None
    elif e.type == X.SelectionClear and e.atom == CLIPBOARD:
        saved = None
