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

from Xlib import X, Xatom, display
from Xlib.protocol import event

mode = sys.argv[1]
d = display.Display()
screen = d.screen()
window = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth)
SELECTION = d.intern_atom(sys.argv[2] if len(sys.argv) > 2 else "CLIPBOARD")
TARGETS = d.intern_atom("TARGETS")
UTF8_STRING = d.intern_atom("UTF8_STRING")
INCR = d.intern_atom("INCR")
TEXT = b"pasted text"
PIECE = 4

window.set_selection_owner(SELECTION, X.CurrentTime)
if d.get_selection_owner(SELECTION) != window:
    sys.exit("could not own the selection")
print("ready", flush=True)

transfers = {}  # (requestor id, property) -> [requestor, bytes still to send]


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
    if e.type == X.SelectionRequest and e.selection == SELECTION:
        prop = e.property or e.target
        if e.target == TARGETS:
            e.requestor.change_property(prop, Xatom.ATOM, 32, [TARGETS, UTF8_STRING, Xatom.STRING])
            answer(e, prop)
        elif e.target in (UTF8_STRING, Xatom.STRING):
            if mode == "dies":
                os._exit(0)
            if mode == "unwritten":
                answer(e, prop)
            if mode in ("stalls-incr", "delivers-incr"):
                e.requestor.change_attributes(event_mask=X.PropertyChangeMask)
                e.requestor.change_property(prop, INCR, 32, [len(TEXT)])
                answer(e, prop)
                if mode == "delivers-incr":
                    transfers[(e.requestor.id, prop)] = [e.requestor, e.target, TEXT]
            # targets-only: no answer at all
        else:
            answer(e, X.NONE)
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
