#!/usr/bin/env python3
"""orvalin-moon.exe --compute-csv under Wine agrees with the Linux build's orvalin-moon.

Usage: moon_csv_agrees_with_linux.py <wine> <orvalin-moon.exe> <Linux orvalin-moon>

Both compute the same instants and stations (a fixed random table over 1990-2060 and
every latitude and longitude). The text is the same line for line (Windows ends lines with
CR LF); a number may differ only in its last few units in the last place, where the two C
libraries' sin, cos, atan2 and friends round differently. Exits 77 (skipped) when the
Linux program has not been built.
"""

import math
import os
import random
import subprocess
import sys

# Units in the last place (of the column's largest value) a number may be off by: each
# result goes through a few dozen library calls, each of which may round its last bit the
# other way.
MAX_ULPS = 8
# The range rate is a difference of two distances of about 400,000 km, so it carries
# their rounding: it may be off by 0.01 micrometre per second (7e-7 Hz at 10 GHz).
RANGE_RATE_KM_S = 1e-11


def table():
    r = random.Random(20261216)
    lines = ["year,month,day,ut_hours,lon,lat"]
    for _ in range(300):
        lines.append(f"{r.randint(1990, 2060)},{r.randint(1, 12)},{r.randint(1, 28)},"
                     f"{r.uniform(0, 24):.6f},{r.uniform(-180, 180):.4f},{r.uniform(-89.9, 89.9):.4f}")
    lines.append("2026,12,14,16.0,8.0,45.4625")
    return "\n".join(lines) + "\n"


def tolerances(header, rows):
    """The difference each column may show."""
    allowed = []
    for column, name in enumerate(header):
        largest = max(abs(float(row[column])) for row in rows)
        allowed.append(RANGE_RATE_KM_S if name == "range_rate" else MAX_ULPS * math.ulp(largest))
    return allowed


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    wine, exe, linux = argv[1:]
    if not os.access(linux, os.X_OK):
        print(f"skipped: no Linux build at {linux}")
        return 77
    stdin = table()
    ours = subprocess.run([wine, exe, "--compute-csv"], input=stdin.encode(), capture_output=True,
                          check=True, timeout=120).stdout.decode().replace("\r\n", "\n")
    theirs = subprocess.run([linux, "--compute-csv"], input=stdin.encode(), capture_output=True,
                            check=True, timeout=120).stdout.decode()
    ours_lines, their_lines = ours.splitlines(), theirs.splitlines()
    if len(ours_lines) != len(their_lines) or len(ours_lines) < 2:
        print(f"line counts differ: Windows {len(ours_lines)}, Linux {len(their_lines)}")
        return 1
    if ours_lines[0] != their_lines[0]:
        print(f"headers differ: {ours_lines[0]!r} against {their_lines[0]!r}")
        return 1
    header = their_lines[0].split(",")
    allowed = tolerances(header, [line.split(",") for line in their_lines[1:]])
    worst, identical, failures = 0.0, 0, []
    for number, (a, b) in enumerate(zip(ours_lines, their_lines), 1):
        if a == b:
            identical += 1
            continue
        fields_a, fields_b = a.split(","), b.split(",")
        if len(fields_a) != len(fields_b):
            failures.append(f"line {number}: {a!r} against {b!r}")
            continue
        for name, limit, x, y in zip(header, allowed, fields_a, fields_b):
            if x == y:
                continue
            try:
                apart = abs(float(x) - float(y)) / limit
            except ValueError:
                apart = math.inf
            worst = max(worst, apart)
            if apart > 1:
                failures.append(f"line {number} {name}: {x} against {y}")
    for line in failures[:20]:
        print(line)
    print(f"{identical} of {len(ours_lines)} lines identical; the largest difference is "
          f"{worst:.3f} of its allowance")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
