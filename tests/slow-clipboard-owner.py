#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An X11 clipboard owner that answers every request late, for the tests.

Usage: slow-clipboard-owner.py TARGETS_MS TEXT_MS

It takes the CLIPBOARD selection, prints "ready", and answers each request
for TARGETS after TARGETS_MS milliseconds and each request for UTF8_STRING
after TEXT_MS, with the text "slow text", as a program on a machine too
busy to answer at once would. Runs until killed.
"""
import os
import sys
import time

# A test run leaves no bytecode in the source tree. The shared part stands
# beside this script, whatever the working directory.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from Xlib import X  # noqa: E402
from xselection import SelectionOwner  # noqa: E402

targets_delay = int(sys.argv[1]) / 1000
text_delay = int(sys.argv[2]) / 1000
owner = SelectionOwner()
CLIPBOARD = owner.atom("CLIPBOARD")
owner.own_and_announce(CLIPBOARD, "CLIPBOARD")
while True:
    e = owner.display.next_event()
    if e.type != X.SelectionRequest or e.selection != CLIPBOARD:
        continue
    # The lateness is the point of this owner: each answer waits its time.
    time.sleep(targets_delay if e.target == owner.targets else text_delay)
    owner.offer_text(e, b"slow text")
