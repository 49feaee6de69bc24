#!/usr/bin/env python3
"""orvalin.exe --help and --version under Wine: the text reaches the parent's standard
output and error (here pipes), the exit status is getopt's, and no window opens (the run
ends on its own, with no display).

Usage: orvalin_standard_options.py <wine> <orvalin.exe> <version>
"""

import os
import subprocess
import sys

CASES = [
    # arguments, status, start of standard output, start of standard error
    (["--version"], 0, "orvalin (Orvalin) {version}\n", ""),
    (["--help"], 0, "Usage: orvalin [--help | --version]\n", ""),
    (["--bogus"], 2, "", "orvalin: unrecognised option '--bogus'\n"),
    (["COM3"], 2, "", "orvalin: unexpected argument 'COM3'\n"),
]


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    wine, exe, version = argv[1:]
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # a window or a message box would fail, not wait
    failures = []
    for args, status, out, err in CASES:
        done = subprocess.run([wine, exe, *args], capture_output=True, timeout=60, env=env)
        got_out = done.stdout.decode(errors="replace").replace("\r\n", "\n")
        got_err = done.stderr.decode(errors="replace").replace("\r\n", "\n")
        if (done.returncode != status or not got_out.startswith(out.format(version=version))
                or not got_err.startswith(err)):
            failures.append(f"{args}: status {done.returncode}, out {got_out!r}, err {got_err!r}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
