#!/usr/bin/env python3
"""orvalin-moon.exe --plot FILE.png under Wine writes a valid PNG of the pass chart.

Usage: moon_plot_png.py <wine> <orvalin-moon.exe>

The file is a whole PNG (signature, every chunk's CRC, IHDR, IDAT inflated and unfiltered
to 1600 x 840 pixels), and the chart is painted in it: the white background, the shaded
mutual windows and the three curves (elevation here, at the DX station, the Doppler shift)
each cover a fair number of pixels in their own colours (pass_chart_drawing.cpp). A file
that cannot be written is refused with status 1 and a message, no file left behind.
"""

import collections
import os
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 1600, 840
# pass_chart_drawing.cpp's colours, painted by GDI without blending (lines, fills).
COLOURS = {
    "background": (255, 255, 255),
    "mutual window": (200, 235, 200),
    "elevation here": (30, 90, 200),
    "elevation at the DX station": (230, 120, 20),
    "Doppler": (170, 20, 60),
}
LEAST_PIXELS = 1500  # a curve two pixels wide across the chart covers several thousand


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("no PNG signature")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise AssertionError(f"chunk {kind!r}: bad CRC")
        yield kind, body
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def pixels(data):
    """Counts of each (r, g, b) in an 8-bit RGB or RGBA PNG."""
    header, idat, ended = None, b"", False
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
    if header is None or not ended:
        raise AssertionError("no IHDR or no IEND")
    width, height, depth, colour_type, _, _, interlace = header
    if (width, height) != (WIDTH, HEIGHT) or depth != 8 or colour_type not in (2, 6) or interlace:
        raise AssertionError(f"unexpected IHDR {header}")
    size = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * size
    counts = collections.Counter()
    previous = bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            a = row[x - size] if x >= size else 0
            b = previous[x]
            c = previous[x - size] if x >= size else 0
            if kind == 1:
                row[x] = (row[x] + a) & 255
            elif kind == 2:
                row[x] = (row[x] + b) & 255
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                row[x] = (row[x] + paeth(a, b, c)) & 255
            elif kind != 0:
                raise AssertionError(f"row {y}: filter {kind}")
        counts.update(tuple(row[x:x + 3]) for x in range(0, stride, size))
        previous = row
    return counts


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    wine, exe = argv[1:]
    chart = ["--lat=45.4625", "--lon=8.0", "--dx-grid", "FN20", "--from", "2026-12-14T00:00",
             "--to", "2026-12-15T00:00", "--step", "5"]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        png = os.path.join(folder, "chart.png")
        run = subprocess.run([wine, exe, *chart, "--plot", wine_path(png)], capture_output=True,
                             text=True, timeout=90)
        if run.returncode != 0 or not os.path.exists(png):
            print(f"--plot failed ({run.returncode}): {run.stderr}")
            return 1
        with open(png, "rb") as f:
            counts = pixels(f.read())
        total = WIDTH * HEIGHT
        for name, colour in COLOURS.items():
            if counts[colour] < LEAST_PIXELS:
                failures.append(f"{name} {colour}: {counts[colour]} pixels")
        if counts[COLOURS["background"]] > 0.95 * total:
            failures.append("the chart is nearly blank")

        missing = os.path.join(folder, "no such folder", "chart.png")
        refused = subprocess.run([wine, exe, *chart, "--plot", wine_path(missing)],
                                 capture_output=True, text=True, timeout=90)
        if refused.returncode != 1 or "cannot write" not in refused.stderr:
            failures.append(f"an unwritable file: status {refused.returncode}, {refused.stderr!r}")
    for failure in failures:
        print(failure)
    print("PNG written, valid and painted" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
