#!/usr/bin/env python3
"""Counts what the program writes to its terminal for each key.

    bench/termwrites.py [--data DIR] PROGRAM [KEYS...]

Runs PROGRAM under strace on a fresh 80 x 25 pseudo-terminal, in DIR (an
empty temporary directory when not given), types the keys one at a time,
waits after each until the terminal has been quiet for a moment, and
prints the write() calls to the terminal and their bytes for each key.

A key is a name (Enter, Esc, Tab, Space, Up, Down, Left, Right, Home, End,
PgUp, PgDn, Ins, Del, F1..F10) or literal text.  A key written with a
leading '=' is only typed, not reported (for the keys that lead to the
state being measured).  Without KEYS: the first-time setup (Enter, two keys
for the notices, Esc for the menu), then Tab, F3, F2 and Down.

The figures: the writes between the read() that got a key and the read()
of the next key, so a key's count holds everything it caused.  Needs
strace.  The terminal type is xterm-256color, or PENWICK_TERM when set.
"""
import argparse
import curses
import fcntl
import os
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

TERM = os.environ.get("PENWICK_TERM", "xterm-256color")
# What the keys send on this terminal type once the program has switched
# the keypad to application mode (as curses does).
CAPS = {
    "Up": "kcuu1", "Down": "kcud1", "Right": "kcuf1", "Left": "kcub1",
    "Home": "khome", "End": "kend", "PgUp": "kpp", "PgDn": "knp",
    "Ins": "kich1", "Del": "kdch1",
}
CAPS.update({f"F{n}": f"kf{n}" for n in range(1, 11)})


def key_table():
    curses.setupterm(TERM, os.open(os.devnull, os.O_WRONLY))
    keys = {"Enter": b"\r", "Esc": b"\x1b", "Tab": b"\t", "Space": b" "}
    for name, cap in CAPS.items():
        keys[name] = curses.tigetstr(cap)
    return keys


DEFAULT = ["=Enter", "=Space", "=Space", "=Esc", "Tab", "F3", "F2", "=Esc", "Down"]
QUIET = 0.4      # seconds without output that count as settled


def drain(fd, quiet):
    """Reads the terminal until it has been quiet for `quiet` seconds."""
    last = time.monotonic()
    while time.monotonic() - last < quiet:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                if os.read(fd, 65536):
                    last = time.monotonic()
            except OSError:
                return False
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", help="directory to start in (default: a new empty one)")
    ap.add_argument("--all", action="store_true", help="report the leading keys too")
    ap.add_argument("program")
    ap.add_argument("keys", nargs="*")
    a = ap.parse_args()
    keys = a.keys or DEFAULT
    KEYS = key_table()
    work = a.data or tempfile.mkdtemp(prefix="penwick-writes-")
    log = os.path.join(tempfile.mkdtemp(prefix="penwick-strace-"), "log")

    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM=TERM, LANG="C.UTF-8")
    env.pop("LC_ALL", None)
    proc = subprocess.Popen(
        ["strace", "-qq", "-f", "-s", "0", "-e", "trace=read,write", "-e", "signal=none",
         "-o", log, os.path.abspath(a.program)],
        stdin=slave, stdout=slave, stderr=slave, cwd=work, env=env, start_new_session=True,
        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    drain(master, 1.0)
    labels = []
    for k in keys:
        show = not k.startswith("=")
        name = k if show else k[1:]
        os.write(master, KEYS.get(name, name.encode()))
        labels.append(name if show or a.all else None)
        drain(master, QUIET)
    os.close(master)
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()

    # Split the trace at the reads that got bytes from the terminal (fd 0).
    # ncurses reads a key sequence a byte at a time: the bytes of one typed
    # key are gathered until its length.
    per_key = []
    cur = None
    pending = 0
    lens = [len(KEYS.get(k.lstrip("="), k.lstrip("=").encode())) for k in keys]
    ki = 0
    rd = re.compile(r"^\d+\s+read\(0, .*\)\s+=\s+(\d+)")
    wr = re.compile(r"^\d+\s+write\(1, .*\)\s+=\s+(\d+)")
    with open(log) as f:
        for line in f:
            if re.match(r"^\d+\s+read\(0, .*\)\s+=\s+(0|-1 EIO)", line):
                break   # the terminal is gone: what follows is the ending
            m = rd.match(line)
            if m and int(m.group(1)) > 0:
                n = int(m.group(1))
                while n > 0 and ki < len(keys):
                    if pending == 0:
                        cur = [labels[ki], 0, 0]
                        per_key.append(cur)
                        pending = lens[ki]
                        ki += 1
                    take = min(n, pending)
                    pending -= take
                    n -= take
                continue
            m = wr.match(line)
            if m and cur is not None:
                cur[1] += 1
                cur[2] += int(m.group(1))
    print(f"{'key':8} {'writes':>7} {'bytes':>7}")
    for label, w, b in per_key:
        if label:
            print(f"{label:8} {w:7d} {b:7d}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
