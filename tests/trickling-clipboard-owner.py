#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An X11 clipboard owner that delivers its text slowly, piece by piece.

Usage: trickling-clipboard-owner.py SIZE|endless PIECE DELAY_MS [STALL_AFTER [RESUME_MS]]

It takes the clipboard, prints "ready" and then "cursor C", C telling
apart the cursor images that the pointer may show. It answers TARGETS with
UTF8_STRING, and a request for UTF8_STRING with a piece-by-piece (INCR)
transfer of SIZE bytes of text (words and line breaks), or of a text that
never ends, in pieces of PIECE bytes. Each answer, the list, the start of
the transfer and every piece, goes out DELAY_MS after what it answers.
With STALL_AFTER, it falls silent after that many pieces and answers
nothing more; with RESUME_MS too, it goes on with the next piece that much
later, as a program held up would.

For every piece it sends (of an endless text, every sixteenth) it prints
"piece N at T cursor C": T the monotonic clock in milliseconds, C the
cursor the pointer shows then.
Runs until killed.
"""
import heapq
import os
import select
import sys
import time
import zlib

from Xlib import X
from Xlib.ext import xfixes  # noqa: F401 (adds get_cursor_image)

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xselection import SelectionOwner, answer_property  # noqa: E402

endless = sys.argv[1] == "endless"
size = 0 if endless else int(sys.argv[1])
piece, delay = int(sys.argv[2]), int(sys.argv[3]) / 1000
stall_after = int(sys.argv[4]) if len(sys.argv) > 4 else None
resume = int(sys.argv[5]) / 1000 if len(sys.argv) > 5 else None
line = b"slowly but surely the text arrives\n"
lines = line * (piece // len(line) + 2)


def text_at(offset, length):
    """The text from `offset`, at most `length` bytes of it."""
    length = length if endless else max(0, min(length, size - offset))
    start = offset % len(line)
    return lines[start : start + length]


owner = SelectionOwner()
d = owner.display
CLIPBOARD = owner.atom("CLIPBOARD")
INCR = owner.atom("INCR")

due = []  # (time, sequence, action)
sequence = 0
transfers = {}  # (requestor id, property) -> [requestor, offset, pieces sent]


def later(action, wait=delay):
    global sequence
    sequence += 1
    heapq.heappush(due, (time.monotonic() + wait, sequence, action))


def cursor():
    image = d.xfixes_get_cursor_image(owner.window)
    return zlib.crc32(bytes(str(list(image.cursor_image)), "ascii"))


def start(request):
    prop = answer_property(request)
    request.requestor.change_attributes(event_mask=X.PropertyChangeMask)
    request.requestor.change_property(prop, INCR, 32, [piece if endless else size])
    owner.answer(request, prop)
    transfers[(request.requestor.id, prop)] = [request.requestor, 0, 0]


def send(key, prop, resumed=False):
    global stall_after
    transfer = transfers[key]
    requestor, offset, sent = transfer
    if stall_after is not None and sent >= stall_after and not resumed:
        if resume is not None:
            stall_after = None
            later(lambda: send(key, prop, True), resume - delay)
        return
    chunk = text_at(offset, piece)
    requestor.change_property(prop, owner.utf8, 8, chunk)
    d.flush()
    transfer[1], transfer[2] = offset + len(chunk), sent + 1
    if endless and (sent + 1) % 16:
        return  # a full pipe would hold the owner up
    at = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000
    print("piece %d at %d cursor %d" % (sent + 1, at, cursor()), flush=True)
    if not chunk:
        del transfers[key]


d.xfixes_query_version()
owner.own_and_announce(CLIPBOARD, "the clipboard")
print("cursor %d" % cursor(), flush=True)
while True:
    timeout = max(0, due[0][0] - time.monotonic()) if due else None
    if not d.pending_events():
        select.select([d], [], [], timeout)
    while due and due[0][0] <= time.monotonic():
        heapq.heappop(due)[2]()
    while d.pending_events():
        e = d.next_event()
        if e.type == X.SelectionRequest and e.selection == CLIPBOARD:
            if e.target == owner.targets:
                later(lambda e=e: owner.offer_targets(e, [owner.targets, owner.utf8]))
            elif e.target == owner.utf8:
                later(lambda e=e: start(e))
            else:
                owner.answer(e, X.NONE)
        elif e.type == X.PropertyNotify and e.state == X.PropertyDelete:
            key = (e.window.id, e.atom)
            if key in transfers:
                later(lambda key=key, prop=e.atom: send(key, prop))
