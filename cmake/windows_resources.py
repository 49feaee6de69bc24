#!/usr/bin/env python3
"""Makes the Windows resources of the program from its pictures.

Usage: windows_resources.py <resources folder> <output folder>

Writes orvalin.ico (the 32, 48 and 128 pixel icons, each stored as PNG, which Windows
reads since Vista), transceiver.bmp (the dialogs' picture, its transparency laid over the
dialog colour, since a static control shows a plain bitmap), a copy of orvalin.manifest
(the application manifest) and orvalin.rc naming them by the resource numbers the program
uses (128 the icon, 131 the picture, 1 the manifest).
"""

import os
import shutil
import struct
import sys
import zlib

DIALOG_COLOUR = (240, 240, 240)  # COLOR_3DFACE of Windows's standard scheme


def png_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind = data[at + 4 : at + 8]
        yield kind, data[at + 8 : at + 8 + length]
        at += 12 + length


def decode_rgba(data):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA, non-interlaced PNG."""
    header = None
    compressed = b""
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError("only 8-bit RGBA, non-interlaced PNG is handled")
    raw = zlib.decompress(compressed)
    stride = width * 4
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1 : at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def bitmap(width, height, rows):
    """A 24-bit BMP, bottom-up, alpha laid over the dialog colour."""
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for x in range(width):
            r, g, b, a = row[4 * x : 4 * x + 4]
            mix = [(c * a + d * (255 - a)) // 255 for c, d in zip((r, g, b), DIALOG_COLOUR)]
            line += bytes((mix[2], mix[1], mix[0]))
        pixels += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def icon(pngs):
    entries, images = b"", b""
    offset = 6 + 16 * len(pngs)
    for size, data in pngs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        images += data
        offset += len(data)
    return struct.pack("<HHH", 0, 1, len(pngs)) + entries + images


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    pngs = []
    for size in (32, 48, 128):
        with open(os.path.join(source, f"icon-{size}.png"), "rb") as f:
            pngs.append((size, f.read()))
    with open(os.path.join(out, "orvalin.ico"), "wb") as f:
        f.write(icon(pngs))
    with open(os.path.join(source, "transceiver.png"), "rb") as f:
        picture = bitmap(*decode_rgba(f.read()))
    with open(os.path.join(out, "transceiver.bmp"), "wb") as f:
        f.write(picture)
    shutil.copyfile(os.path.join(source, "orvalin.manifest"), os.path.join(out, "orvalin.manifest"))
    with open(os.path.join(out, "orvalin.rc"), "w", encoding="ascii") as f:
        # 24: RT_MANIFEST; 1: the manifest Windows reads when it starts the program.
        f.write('128 ICON "orvalin.ico"\n131 BITMAP "transceiver.bmp"\n1 24 "orvalin.manifest"\n')
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
