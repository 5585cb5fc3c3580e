#!/usr/bin/env python3
"""Draw the program's icon, an emerald owl on a festive red tile, from nothing but code.

One list of shapes gives both the SVG and the PNG sizes of the desktop's icon theme: the
SVG writes them as elements, the PNGs are painted pixel by pixel with 4 x 4 samples per
pixel. Running the script again gives byte-identical files, so the outputs can be reviewed
as ordinary diffs. Needs only python3's standard library.

    python3 assets/make_icon.py            # writes packaging/icons/
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "..", "packaging", "icons")
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SAMPLES = 4  # per pixel and axis
UNIT = 256  # the shapes are drawn on a 256 x 256 canvas

TILE_TOP = (0xD8, 0x33, 0x2B)
TILE_BOTTOM = (0x8C, 0x12, 0x12)
EMERALD = (0x12, 0x8C, 0x6A)
EMERALD_DARK = (0x0B, 0x5E, 0x47)
BELLY = (0x8E, 0xDB, 0xB8)
GOLD = (0xF6, 0xC3, 0x3C)
WHITE = (0xFF, 0xFF, 0xFF)
PUPIL = (0x1C, 0x1C, 0x1C)

# Back to front: (kind, colour, geometry). A colour of None is the tile's gradient.
SHAPES = [
    ("rect", None, (8, 8, 248, 248, 48)),
    ("triangle", EMERALD_DARK, ((52, 40), (70, 112), (112, 76))),
    ("triangle", EMERALD_DARK, ((204, 40), (186, 112), (144, 76))),
    ("ellipse", EMERALD, (128, 150, 82, 88)),
    ("ellipse", BELLY, (128, 182, 50, 50)),
    ("circle", GOLD, (94, 122, 36)),
    ("circle", GOLD, (162, 122, 36)),
    ("circle", WHITE, (94, 122, 29)),
    ("circle", WHITE, (162, 122, 29)),
    ("circle", PUPIL, (99, 127, 14)),
    ("circle", PUPIL, (157, 127, 14)),
    ("circle", WHITE, (104, 120, 4)),
    ("circle", WHITE, (162, 120, 4)),
    ("triangle", GOLD, ((114, 150), (142, 150), (128, 176))),
    # three lucky stars on the belly
    ("star", GOLD, (106, 190, 10)),
    ("star", GOLD, (150, 190, 10)),
    ("star", GOLD, (128, 212, 10)),
]


def star_points(cx, cy, r):
    """A five-pointed star, point up, inner radius 0.4 r."""
    points = []
    for i in range(10):
        radius = r if i % 2 == 0 else 0.4 * r
        angle = math.pi / 2 + i * math.pi / 5
        points.append((round(cx + radius * math.cos(angle), 3), round(cy - radius * math.sin(angle), 3)))
    return points


def tile_colour(y):
    t = min(max((y - 8) / 240, 0.0), 1.0)
    return tuple(round(a + (b - a) * t) for a, b in zip(TILE_TOP, TILE_BOTTOM))


def inside_polygon(points, x, y):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def make_test(kind, geometry):
    """A function (x, y) -> inside, and the shape's bounding box."""
    if kind == "rect":
        x0, y0, x1, y1, r = geometry

        def test(x, y):
            dx = max(x0 + r - x, 0, x - (x1 - r))
            dy = max(y0 + r - y, 0, y - (y1 - r))
            return x0 <= x <= x1 and y0 <= y <= y1 and dx * dx + dy * dy <= r * r

        return test, (x0, y0, x1, y1)
    if kind in ("circle", "ellipse"):
        if kind == "circle":
            cx, cy, rx = geometry
            ry = rx
        else:
            cx, cy, rx, ry = geometry

        def test(x, y):
            u, v = (x - cx) / rx, (y - cy) / ry
            return u * u + v * v <= 1.0

        return test, (cx - rx, cy - ry, cx + rx, cy + ry)
    points = star_points(*geometry) if kind == "star" else list(geometry)
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (lambda x, y: inside_polygon(points, x, y)), (min(xs), min(ys), max(xs), max(ys))


def render(size):
    """RGBA rows of the icon at size x size pixels."""
    tests = [(make_test(kind, geometry), colour) for kind, colour, geometry in SHAPES]
    scale = UNIT / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(SAMPLES):
                y = (py + (sy + 0.5) / SAMPLES) * scale
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * scale
                    colour = None
                    for (test, (x0, y0, x1, y1)), shape_colour in tests:
                        if x0 <= x <= x1 and y0 <= y <= y1 and test(x, y):
                            colour = shape_colour or tile_colour(y)
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        covered += 1
            if covered:
                row += bytes((round(r / covered), round(g / covered), round(b / covered),
                              round(255 * covered / SAMPLES ** 2)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def svg():
    def hex_colour(c):
        return "#%02x%02x%02x" % c

    def number(v):
        return ("%g" % v)

    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (UNIT, UNIT, UNIT, UNIT),
        '  <defs>',
        '    <linearGradient id="tile" x1="0" y1="8" x2="0" y2="248" gradientUnits="userSpaceOnUse">',
        '      <stop offset="0" stop-color="%s"/>' % hex_colour(TILE_TOP),
        '      <stop offset="1" stop-color="%s"/>' % hex_colour(TILE_BOTTOM),
        '    </linearGradient>',
        '  </defs>',
    ]
    for kind, colour, geometry in SHAPES:
        fill = 'url(#tile)' if colour is None else hex_colour(colour)
        if kind == "rect":
            x0, y0, x1, y1, r = geometry
            lines.append('  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>'
                         % (x0, y0, x1 - x0, y1 - y0, r, fill))
        elif kind == "circle":
            lines.append('  <circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (*geometry, fill))
        elif kind == "ellipse":
            lines.append('  <ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>'
                         % (*geometry, fill))
        else:
            points = star_points(*geometry) if kind == "star" else geometry
            lines.append('  <polygon points="%s" fill="%s"/>'
                         % (" ".join("%s,%s" % (number(x), number(y)) for x, y in points), fill))
    lines.append('</svg>')
    return "\n".join(lines) + "\n"


def main():
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else OUT_DIR)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "luckydraw.svg"), "w", encoding="utf-8", newline="\n") as f:
        f.write(svg())
    for size in SIZES:
        with open(os.path.join(out, "luckydraw-%d.png" % size), "wb") as f:
            f.write(png(size, render(size)))
    print("wrote", out)


if __name__ == "__main__":
    main()
