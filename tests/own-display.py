#!/usr/bin/env python3
"""Runs a command on an X display that no other process can take.

    own-display.py unreachable -- COMMAND...
    own-display.py xvfb WxHxD -- COMMAND...

unreachable: a display number whose every way in (its abstract socket and
its TCP ports on the loopback) this script holds without answering, so a
client is refused at once and no X server can start there meanwhile.
xvfb: a virtual X server with one screen of WxHxD on a display it picks
itself (-displayfd), so none is fought over; stopped after the command.

COMMAND runs with DISPLAY set; exits with its status (2 when no display
could be had).
"""
import errno
import os
import socket
import subprocess
import sys
import tempfile

X_TCP_PORT = 6000
# X servers take the lowest free numbers (Xvfb -displayfd from 0, xvfb-run
# from 99): a held number is looked for far above them, from a point set by
# the process so that runs side by side start apart.
FIRST_HELD = 2000
HELD_SPAN = 50000


def hold(number):
    """Sockets bound, never listening, at every address a client of
    display `number` tries; None when another process has one."""
    if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        return None
    held = []
    try:
        local = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        held.append(local)
        local.bind("\0/tmp/.X11-unix/X%d" % number)
        for family, host in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1")):
            try:
                port = socket.socket(family, socket.SOCK_STREAM)
            except OSError as error:
                if error.errno == errno.EAFNOSUPPORT:
                    continue
                raise
            held.append(port)
            try:
                port.bind((host, X_TCP_PORT + number))
            except OSError as error:
                # No IPv6 loopback: nothing to reach there either.
                if error.errno != errno.EADDRNOTAVAIL:
                    raise
        return held
    except OSError:
        for sock in held:
            sock.close()
        return None


def run_unreachable(command):
    start = os.getpid() % HELD_SPAN
    for step in range(HELD_SPAN):
        number = FIRST_HELD + (start + step) % HELD_SPAN
        held = hold(number)
        if held is not None:
            status = subprocess.call(command, env=dict(os.environ, DISPLAY=":%d" % number))
            for sock in held:
                sock.close()
            return status
    print("own-display: every display number from %d is taken" % FIRST_HELD)
    return 2


def run_xvfb(screen, command):
    readable, writable = os.pipe()
    with tempfile.TemporaryFile() as errors:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writable), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=(writable,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errors)
        os.close(writable)
        # The number comes once the server accepts clients; nothing if it ends.
        with os.fdopen(readable) as told:
            number = told.readline().strip()
        if not number.isdigit():
            server.wait()
            errors.seek(0)
            print("own-display: Xvfb gave no display (exit %s): %s" %
                  (server.returncode, errors.read().decode(errors="replace").strip()))
            return 2
        try:
            return subprocess.call(command, env=dict(os.environ, DISPLAY=":" + number))
        finally:
            server.terminate()
            server.wait()


def main():
    args = sys.argv[1:]
    if "--" not in args:
        print(__doc__)
        return 2
    split = args.index("--")
    options, command = args[:split], args[split + 1:]
    if options == ["unreachable"] and command:
        return run_unreachable(command)
    if len(options) == 2 and options[0] == "xvfb" and command:
        return run_xvfb(options[1], command)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
