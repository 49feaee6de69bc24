#!/usr/bin/env python3
"""Keeps the parts of a manual page (scdoc source) that describe one platform.

Usage: manual_for_platform.py <linux|windows> <page.scd> <out.scd>

A part for one platform stands between the scdoc comment lines "; linux" or "; windows"
and "; end"; the other platform's parts are left out, the lines outside any part kept.
Parts do not nest. Exits 1 on an unclosed, nested or unknown part.
"""

import sys

PLATFORMS = ("linux", "windows")


def keep(lines, platform):
    kept, part = [], None
    for number, line in enumerate(lines, 1):
        marker = line.strip()
        if marker.startswith("; ") and marker[2:] in PLATFORMS:
            if part is not None:
                raise ValueError(f"line {number}: a part inside the part for {part}")
            part = marker[2:]
        elif marker == "; end":
            if part is None:
                raise ValueError(f"line {number}: an end without a part")
            part = None
        elif part is None or part == platform:
            kept.append(line)
    if part is not None:
        raise ValueError(f"the part for {part} is not closed")
    return kept


def main(argv):
    if len(argv) != 4 or argv[1] not in PLATFORMS:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[2], encoding="utf-8") as f:
        lines = f.readlines()
    try:
        kept = keep(lines, argv[1])
    except ValueError as error:
        print(f"{argv[2]}: {error}", file=sys.stderr)
        return 1
    with open(argv[3], "w", encoding="utf-8") as f:
        f.writelines(kept)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
