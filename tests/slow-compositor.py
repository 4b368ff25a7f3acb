#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A Wayland socket between the programs under test and the compositor that
can make the compositor slow, as a busy machine does.

Usage: slow-compositor.py LISTEN_PATH COMPOSITOR_PATH SWITCH_PATH SECONDS

Every client that connects to LISTEN_PATH is joined to COMPOSITOR_PATH. Its
requests pass at once; the compositor's messages are held back SECONDS while
a file at SWITCH_PATH exists, and always stay in order. File descriptors
travel with the bytes they came with. Prints "ready" once it listens; runs
until killed.
"""
import array
import os
import socket
import sys
import threading
import time
from collections import deque

listen_path, compositor_path, switch_path, delay = sys.argv[1:5]
delay = float(delay)
MAX_FDS = 64


def receive(sock):
    data, ancillary, _, _ = sock.recvmsg(65536, socket.CMSG_SPACE(MAX_FDS * 4))
    fds = array.array("i")
    for level, kind, payload in ancillary:
        if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
            fds.frombytes(payload[: len(payload) - len(payload) % fds.itemsize])
    return data, list(fds)


def send(sock, data, fds):
    ancillary = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))] if fds else []
    sent = sock.sendmsg([data], ancillary)
    if sent < len(data):
        sock.sendall(data[sent:])
    for fd in fds:
        os.close(fd)


def forward_requests(client, compositor):
    try:
        while True:
            data, fds = receive(client)
            if not data:
                break
            send(compositor, data, fds)
    except OSError:
        pass
    for sock in (client, compositor):
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def forward_events(compositor, client):
    held = deque()
    ready = threading.Condition()
    ended = []

    def read():
        try:
            while True:
                data, fds = receive(compositor)
                if not data:
                    break
                due = time.monotonic() + (delay if os.path.exists(switch_path) else 0)
                with ready:
                    held.append((due, data, fds))
                    ready.notify()
        except OSError:
            pass
        with ready:
            ended.append(True)
            ready.notify()

    threading.Thread(target=read, daemon=True).start()
    try:
        while True:
            with ready:
                while not held and not ended:
                    ready.wait()
                if not held:
                    break
                due, data, fds = held.popleft()
            # Later messages wait behind this one, so the order holds.
            time.sleep(max(0.0, due - time.monotonic()))
            send(client, data, fds)
    except OSError:
        pass
    try:
        client.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass


server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(listen_path)
server.listen(16)
print("ready", flush=True)
while True:
    client, _ = server.accept()
    compositor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    compositor.connect(compositor_path)
    threading.Thread(target=forward_requests, args=(client, compositor), daemon=True).start()
    threading.Thread(target=forward_events, args=(compositor, client), daemon=True).start()
