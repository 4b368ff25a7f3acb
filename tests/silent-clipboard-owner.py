#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An X11 clipboard owner that never answers, for the tests.

It takes the CLIPBOARD selection, prints "ready" and then reads every
request without ever answering one, as a hung program would. Runs until
killed.
"""
import os
import sys

# A test run leaves no bytecode in the source tree. The shared part stands
# beside this script, whatever the working directory.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xselection import SelectionOwner  # noqa: E402

owner = SelectionOwner()
owner.own_and_announce(owner.atom("CLIPBOARD"), "CLIPBOARD")
while True:
    owner.display.next_event()
