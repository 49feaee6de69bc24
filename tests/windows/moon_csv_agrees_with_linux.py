#!/usr/bin/env python3
"""orvalin-moon.exe under Wine agrees with the Linux build's orvalin-moon.

Usage: moon_csv_agrees_with_linux.py <wine> <orvalin-moon.exe> <Linux orvalin-moon> [<JPL file>]

The analytic theory (--compute-csv): both compute the same instants and stations (a fixed
random table over 1990-2060 and every latitude and longitude). The text is the same line for
line (Windows ends lines with CR LF); a number may differ only in its last few units in the
last place, where the two C libraries' sin, cos, atan2 and friends round differently.

The precise Moon (--precise --csv, passes of a few stations with a DX station, from the JPL
file, default Debian's DE405): every column agrees to 1e-9 of its largest value, the
analytic-minus-precise differences to 1e-9 of the precise shift they come from; both builds
use ERFA of the same Debian source package.

Exits 77 (skipped) when the Linux program has not been built; the precise part is skipped
(said on the output) when the JPL file is missing.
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
# The precise columns: relative to the column's largest value.
PRECISE_RELATIVE = 1e-9
DEFAULT_JPL_FILE = "/usr/share/wsjtx/JPLEPH"
# Passes (station, its height, DX locator, start): every latitude band, both hemispheres,
# near the file's ends and today.
PRECISE_PASSES = [
    ("8.0", "45.4625", "120", "QF56", "2026-12-14T00:00"),
    ("-70.67", "-33.45", "550", "JN45fl", "2000-06-01T00:00"),
    ("151.2", "-33.9", "40", "FN31", "2039-11-20T00:00"),
    ("-149.9", "61.2", "0", "KP20", "2012-03-08T00:00"),
]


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


def wine_path(path):
    """The host path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def precise_allowances(header, rows):
    allowed = []
    largest = {name: max(abs(float(row[column])) for row in rows) if name != "time_utc" else 0.0
               for column, name in enumerate(header)}
    for name in header:
        if name.startswith("difference_hz_"):
            # analytic minus precise: what the precise shift may be off by.
            allowed.append(PRECISE_RELATIVE * largest["precise_doppler_hz_" + name[14:]])
        else:
            allowed.append(PRECISE_RELATIVE * largest[name])
    return allowed


def compare_precise(wine, exe, linux, jpl):
    """Returns the failures (texts) and the largest difference as a share of its allowance."""
    failures, worst, rows = [], 0.0, 0
    for lon, lat, height, dx, start in PRECISE_PASSES:
        args = ["--precise", "--csv", "--min-el", "-90", "--from", start, "--to",
                start[:11] + "23:59", "--step", "15", f"--lon={lon}", f"--lat={lat}",
                "--height", height, "--dx-grid", dx]
        ours = subprocess.run([wine, exe, *args, "--ephemeris", wine_path(jpl)],
                              capture_output=True, check=True,
                              timeout=120).stdout.decode().replace("\r\n", "\n").splitlines()
        theirs = subprocess.run([linux, *args, "--ephemeris", jpl], capture_output=True,
                                check=True, timeout=120).stdout.decode().splitlines()
        where = f"{start} at {lat},{lon}"
        if len(ours) != len(theirs) or len(ours) < 2 or ours[0] != theirs[0]:
            failures.append(f"{where}: {len(ours)} lines against {len(theirs)}, headers "
                            f"{ours[0] if ours else ''!r} against {theirs[0]!r}")
            continue
        header = theirs[0].split(",")
        if "precise_range_rate" not in header:
            failures.append(f"{where}: no precise columns in {theirs[0]!r}")
            continue
        table_rows = [line.split(",") for line in theirs[1:]]
        served = header.index("precise_range_rate")
        if any(not row[served] for row in table_rows):
            failures.append(f"{where}: the precise Moon did not serve every row")
            continue
        allowed = precise_allowances(header, table_rows)
        for a, b in zip(ours[1:], theirs[1:]):
            rows += 1
            for name, limit, x, y in zip(header, allowed, a.split(","), b.split(",")):
                if x == y:
                    continue
                try:
                    apart = abs(float(x) - float(y)) / limit
                except (ValueError, ZeroDivisionError):
                    apart = math.inf
                worst = max(worst, apart)
                if apart > 1:
                    failures.append(f"{where} {name}: {x} against {y}")
    print(f"precise: {rows} rows; the largest difference is {worst:.3f} of its allowance")
    return failures


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    wine, exe, linux = argv[1:4]
    jpl = argv[4] if len(argv) == 5 else DEFAULT_JPL_FILE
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
    print(f"analytic: {identical} of {len(ours_lines)} lines identical; the largest difference "
          f"is {worst:.3f} of its allowance")
    if os.path.isfile(jpl):
        failures += compare_precise(wine, exe, linux, jpl)
    else:
        print(f"precise: not compared, no JPL file at {jpl}")
    for line in failures[:20]:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
