#!/usr/bin/env python3
"""Draws the program icon, a dish aimed at the Moon, as SVG and as 32, 48 and 128 px PNGs.

    tools/icon/draw_icon.py [OUTPUT_DIR]    (default: resources/icons)

Run by hand after changing the drawing; the results are committed. Standard library only:
every shape is a polygon, so the SVG and the PNGs come from the same points.
"""

import math
import os
import struct
import sys
import zlib

CANVAS = 128  # drawing units; the PNGs scale them
SIZES = (32, 48, 128)
SUBROWS = 8  # vertical samples per pixel row; horizontal coverage is exact


def circle(cx, cy, r, steps=96):
    return [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
            for i in range(steps)]


def rounded_square(x, y, size, r, steps=12):
    points = []
    corners = ((x + size - r, y + r, -90), (x + size - r, y + size - r, 0),
               (x + r, y + size - r, 90), (x + r, y + r, 180))
    for cx, cy, start in corners:
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def thick_line(x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


def arc_band(cx, cy, r, width, start_deg, end_deg, steps=24):
    def ring(radius, reverse):
        angles = [start_deg + (end_deg - start_deg) * i / steps for i in range(steps + 1)]
        if reverse:
            angles.reverse()
        return [(cx + radius * math.cos(math.radians(a)), cy + radius * math.sin(math.radians(a)))
                for a in angles]

    return ring(r + width / 2, False) + ring(r - width / 2, True)


class Dish:
    """A parabolic reflector with its vertex at (x, y), its axis at `aim_deg`."""

    def __init__(self, x, y, aim_deg, half_width=30.0, focal=20.0):
        self.x, self.y = x, y
        self.axis = (math.cos(math.radians(aim_deg)), math.sin(math.radians(aim_deg)))
        self.half_width, self.focal = half_width, focal

    def at(self, across, along):
        ax, ay = self.axis
        return (self.x + along * ax - across * ay, self.y + along * ay + across * ax)

    def depth(self, across):
        return across * across / (4 * self.focal)

    def bowl(self, thickness=5.0, steps=40):
        xs = [-self.half_width + 2 * self.half_width * i / steps for i in range(steps + 1)]
        front = [self.at(u, self.depth(u)) for u in xs]
        back = [self.at(u, self.depth(u) - thickness) for u in reversed(xs)]
        return front + back

    def rim(self, side):
        return self.at(side * self.half_width, self.depth(self.half_width))

    def focus(self):
        return self.at(0.0, self.focal)


def drawing():
    """(fill colour, polygon) pairs, painted in order."""
    shapes = [("#14234a", rounded_square(4, 4, 120, 22))]
    for x, y, r in ((20, 22, 1.6), (38, 14, 1.2), (58, 30, 1.4), (114, 76, 1.3), (26, 50, 1.1)):
        shapes.append(("#e8eefc", circle(x, y, r, 16)))

    moon_x, moon_y, moon_r = 90, 36, 22
    shapes.append(("#f3e7b5", circle(moon_x, moon_y, moon_r)))
    for x, y, r in ((82, 30, 5), (98, 44, 4), (95, 26, 3), (84, 46, 2.5)):
        shapes.append(("#d8c98f", circle(x, y, r, 48)))

    dish = Dish(40, 88, math.degrees(math.atan2(moon_y - 88, moon_x - 40)))
    fx, fy = dish.focus()
    # The signal out and its echo back, between the feed and the Moon.
    aim = math.degrees(math.atan2(moon_y - fy, moon_x - fx))
    for r in (12, 19, 26):
        shapes.append(("#7fc8ff", arc_band(fx, fy, r, 2.6, aim - 22, aim + 22)))

    shapes.append(("#8a94a6", thick_line(40, 88, 40, 112, 7)))
    shapes.append(("#8a94a6", thick_line(24, 114, 56, 114, 6)))
    shapes.append(("#e6ebf2", dish.bowl()))
    for side in (-1, 1):
        rx, ry = dish.rim(side)
        shapes.append(("#c3cad6", thick_line(rx, ry, fx, fy, 2.2)))
    shapes.append(("#ff9d3c", circle(fx, fy, 3.4, 24)))
    return shapes


def svg(shapes):
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" '
             'viewBox="0 0 128 128">']
    for colour, points in shapes:
        path = " ".join(f"{x:.2f},{y:.2f}" for x, y in points)
        lines.append(f'  <polygon fill="{colour}" points="{path}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def coverage(points, size, scale):
    """Fraction of each pixel inside the polygon (even-odd), row by row."""
    cover = [[0.0] * size for _ in range(size)]
    pts = [(x * scale, y * scale) for x, y in points]
    edges = list(zip(pts, pts[1:] + pts[:1]))
    top = max(0, int(min(y for _, y in pts)))
    bottom = min(size, int(math.ceil(max(y for _, y in pts))))
    for row in range(top, bottom):
        line = cover[row]
        for sub in range(SUBROWS):
            sy = row + (sub + 0.5) / SUBROWS
            xs = sorted(x0 + (sy - y0) * (x1 - x0) / (y1 - y0)
                        for (x0, y0), (x1, y1) in edges if (y0 <= sy) != (y1 <= sy))
            for left, right in zip(xs[0::2], xs[1::2]):
                left, right = max(left, 0.0), min(right, float(size))
                for px in range(int(left), min(size, int(math.ceil(right)))):
                    inside = min(right, px + 1) - max(left, px)
                    if inside > 0:
                        line[px] += inside / SUBROWS
    return cover


def raster(shapes, size):
    scale = size / CANVAS
    rgba = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    for colour, points in shapes:
        r, g, b = (int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
        cover = coverage(points, size, scale)
        for y in range(size):
            for x in range(size):
                a = min(cover[y][x], 1.0)
                if a <= 0:
                    continue
                pixel = rgba[y][x]
                # Premultiplied "over".
                pixel[0] = r * a + pixel[0] * (1 - a)
                pixel[1] = g * a + pixel[1] * (1 - a)
                pixel[2] = b * a + pixel[2] * (1 - a)
                pixel[3] = a + pixel[3] * (1 - a)
    return rgba


def png(rgba):
    size = len(rgba)
    raw = bytearray()
    for row in rgba:
        raw.append(0)
        for r, g, b, a in row:
            if a > 0:
                r, g, b = r / a, g / a, b / a
            raw.extend(round(min(v, 1.0) * 255) for v in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "icons")
    os.makedirs(out, exist_ok=True)
    shapes = drawing()
    with open(os.path.join(out, "orvalin.svg"), "w", encoding="ascii") as f:
        f.write(svg(shapes))
    for size in SIZES:
        with open(os.path.join(out, f"orvalin-{size}.png"), "wb") as f:
            f.write(png(raster(shapes, size)))


if __name__ == "__main__":
    main()
