#!/usr/bin/env python3
"""Runs a Windows test program under Wine with a pseudo-terminal as one of its COM ports.

Usage: serial_over_pty.py <wine> <program.exe> [arguments...]

Makes a pseudo-terminal, maps it as COM9 of the Wine prefix ($WINEPREFIX/dosdevices/com9,
as an operator maps a USB adapter), and echoes every byte the program writes to the port
back to it until the program ends. The program learns the port from ORVALIN_TEST_COM.
Exits with the program's status.
"""

import os
import pty
import select
import subprocess
import sys
import termios
import tty

PORT = "com9"


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    master, slave = pty.openpty()
    tty.setraw(master)
    link = os.path.join(os.environ["WINEPREFIX"], "dosdevices", PORT)
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.ttyname(slave), link)
    env = dict(os.environ, ORVALIN_TEST_COM=PORT.upper())
    program = subprocess.Popen(argv[1:], env=env)
    # Our own hold on the slave side keeps the master readable and open across the
    # program's opens and closes; it is never read from here.
    try:
        while program.poll() is None:
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                try:
                    data = os.read(master, 4096)
                except OSError:
                    continue
                os.write(master, data)
    finally:
        os.remove(link)
        termios.tcflush(master, termios.TCIOFLUSH)
        os.close(master)
        os.close(slave)
    return program.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
