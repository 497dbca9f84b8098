#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""haproxy-admin.py SOCKET COMMAND...

  SOCKET run TEXT                   sends TEXT to HAProxy's administration socket
  SOCKET status SERVER              the state HAProxy gives a server of the
                                    velqua backend: UP, DOWN, MAINT, "UP 1/2"...
  SOCKET wait SERVER STATE SECONDS [SINCE]
                                    waits, polling every 10 ms, until the state
                                    starts with STATE; prints the seconds since
                                    SINCE (a time in seconds since 1970; by
                                    default the start of the wait), and the
                                    states on the way to standard error; fails
                                    when SECONDS are up"""

import csv
import socket
import sys
import time


def run(path, text):
    with socket.socket(socket.AF_UNIX) as connection:
        connection.connect(path)
        connection.sendall(text.encode() + b"\n")
        return b"".join(iter(lambda: connection.recv(65536), b"")).decode()


def status(path, server):
    try:
        text = run(path, "show stat")
    except OSError:
        return ""
    rows = csv.DictReader(text.lstrip("# ").splitlines())
    return next((row["status"] for row in rows
                 if row["pxname"] == "velqua" and row["svname"] == server), "")


path, command, *arguments = sys.argv[1:]
if command == "run":
    print(run(path, arguments[0]), end="")
elif command == "status":
    print(status(path, arguments[0]))
elif command == "wait":
    server, state, seconds = arguments[0], arguments[1], float(arguments[2])
    begin = float(arguments[3]) if len(arguments) > 3 else time.time()
    seen = None
    while not (now := status(path, server)).startswith(state):
        if now != seen:
            print(f"{time.time() - begin:.2f} s: {server} {now}", file=sys.stderr)
            seen = now
        if time.time() - begin > seconds:
            sys.exit(f"{server} not {state} after {seconds} s")
        time.sleep(0.01)
    print(f"{time.time() - begin:.2f}")
