# SPDX-License-Identifier: MIT
"""What the test programs that own an X11 selection share (python-xlib).

A window of their own to own selections with, the announcement the tests
wait for, and the answers a selection owner sends to the programs that ask
it for the selection.
"""
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event


class SelectionOwner:
    def __init__(self):
        self.display = display.Display()
        self.screen = self.display.screen()
        self.window = self.screen.root.create_window(0, 0, 1, 1, 0, self.screen.root_depth)
        self.targets = self.atom("TARGETS")
        self.utf8 = self.atom("UTF8_STRING")

    def atom(self, name):
        return self.display.intern_atom(name)

    def own_and_announce(self, selection, name):
        """Takes `selection` and prints "ready"; exits when it cannot own it."""
        self.window.set_selection_owner(selection, X.CurrentTime)
        if self.display.get_selection_owner(selection) != self.window:
            sys.exit("could not own " + name)
        print("ready", flush=True)

    def answer(self, request, prop):
        """Tells the requestor the answer is in `prop`, or X.NONE for a refusal."""
        request.requestor.send_event(
            event.SelectionNotify(
                time=request.time,
                requestor=request.requestor,
                selection=request.selection,
                target=request.target,
                property=prop,
            )
        )
        self.display.flush()

    def offer_targets(self, request, targets):
        prop = answer_property(request)
        request.requestor.change_property(prop, Xatom.ATOM, 32, targets)
        self.answer(request, prop)

    def offer_text(self, request, text):
        """Answers a request for TARGETS or UTF8_STRING with `text` (bytes),
        and refuses any other target."""
        if request.target == self.targets:
            self.offer_targets(request, [self.targets, self.utf8])
        elif request.target == self.utf8:
            prop = answer_property(request)
            request.requestor.change_property(prop, self.utf8, 8, text)
            self.answer(request, prop)
        else:
            self.answer(request, X.NONE)


def answer_property(request):
    # Requestors of the old protocol name no property: the target is the one.
    return request.property or request.target
