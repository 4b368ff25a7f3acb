#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An X11 selection owner that offers text and then fails to deliver it.

Usage: undelivering-clipboard-owner.py MODE [CLIPBOARD|PRIMARY]

It takes the selection, prints "ready", and answers TARGETS with
UTF8_STRING and STRING. Then, by MODE, asked for the text:
  targets-only    it never answers, as a program hung after its list would;
  stalls-incr     it starts a piece-by-piece (INCR) transfer and never sends
                  a piece;
  dies            it exits without answering;
  unwritten       it says the text is in place but writes nothing, as when
                  the server refused a property too large for it;
  delivers-incr   it hands the text "pasted text" over in pieces of four
                  bytes, as it should (the control case).
Runs until killed, or until it dies by design.
"""
import os
import sys

from Xlib import X, Xatom

# A test run leaves no bytecode in the source tree. The shared part stands
# beside this script, whatever the working directory.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xselection import SelectionOwner, answer_property  # noqa: E402

mode = sys.argv[1]
owner = SelectionOwner()
d = owner.display
SELECTION = owner.atom(sys.argv[2] if len(sys.argv) > 2 else "CLIPBOARD")
TARGETS = owner.targets
UTF8_STRING = owner.utf8
INCR = owner.atom("INCR")
TEXT = b"pasted text"
PIECE = 4

owner.own_and_announce(SELECTION, "the selection")

transfers = {}  # (requestor id, property) -> [requestor, target, bytes still to send]


while True:
    e = d.next_event()
    if e.type == X.SelectionRequest and e.selection == SELECTION:
        prop = answer_property(e)
        if e.target == TARGETS:
            owner.offer_targets(e, [TARGETS, UTF8_STRING, Xatom.STRING])
        elif e.target in (UTF8_STRING, Xatom.STRING):
            if mode == "dies":
                os._exit(0)
            if mode == "unwritten":
                owner.answer(e, prop)
            if mode in ("stalls-incr", "delivers-incr"):
                e.requestor.change_attributes(event_mask=X.PropertyChangeMask)
                e.requestor.change_property(prop, INCR, 32, [len(TEXT)])
                owner.answer(e, prop)
                if mode == "delivers-incr":
                    transfers[(e.requestor.id, prop)] = [e.requestor, e.target, TEXT]
            # targets-only: no answer at all
        else:
            owner.answer(e, X.NONE)
    elif e.type == X.PropertyNotify and e.state == X.PropertyDelete:
        key = (e.window.id, e.atom)
        if key in transfers:
            requestor, target, rest = transfers[key]
            requestor.change_property(e.atom, target, 8, rest[:PIECE])
            d.flush()
            if rest:
                transfers[key][2] = rest[PIECE:]
            else:
                del transfers[key]
