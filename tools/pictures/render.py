#!/usr/bin/env python3
"""Draws the four built-in pictures and writes src/common/Pictures.cpp, and
the desktop icons (the application picture at the sizes desktops ask for)
under data/icons.

Everything is drawn here from simple shapes: discs, rings, wedges, polygons
and a small stroke font. Each pixel is supersampled; XPM knows only opaque
or transparent, so a pixel is transparent when fewer than half its samples
are covered, and otherwise takes the mean of its covered samples. The PNG
icons keep the covered share as alpha.

    render.py          write every output
    render.py --check  write nothing; fail when an output differs from its file
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUTPUT = os.path.join(ROOT, "src", "common", "Pictures.cpp")
ICON_NAME = "patchdesk"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)

# One character per pixel; quote, backslash and '?' are avoided in C strings.
TRANSPARENT_CHAR = " "
PIXEL_CHARS = (".+@#$%&*=-;>,')!~{]^/(_:<[}|"
               "0123456789abcdefghijklmnopqrstuvwxyz"
               "ABCDEFGHIJKLMNOPQRSTUVWXYZ`")


# ---------------------------------------------------------------- shapes
# A shape is a function (x, y) -> bool in pixel coordinates.

def disc(cx, cy, r):
    r2 = r * r
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r2


def ring(cx, cy, r_in, r_out):
    a, b = r_in * r_in, r_out * r_out
    return lambda x, y: a <= (x - cx) ** 2 + (y - cy) ** 2 <= b


def wedge(cx, cy, angle, half_width, r_max):
    """Sector of a disc centred on `angle` (radians, y down)."""
    r2 = r_max * r_max
    ca, sa = math.cos(angle), math.sin(angle)
    limit = math.cos(half_width)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        d2 = dx * dx + dy * dy
        if d2 > r2 or d2 == 0.0:
            return d2 == 0.0
        return (dx * ca + dy * sa) >= limit * math.sqrt(d2)
    return inside


def polygon(points):
    """Convex polygon, points in either winding order."""
    edges = []
    n = len(points)
    area = 0.0
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        area += x0 * y1 - x1 * y0
    sign = 1.0 if area > 0 else -1.0
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        edges.append((x0, y0, x1 - x0, y1 - y0))

    def inside(x, y):
        for x0, y0, ex, ey in edges:
            if sign * (ex * (y - y0) - ey * (x - x0)) < 0:
                return False
        return True
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


def capsules(segments, radius):
    """Union of thick line segments with round ends (the stroke font)."""
    r2 = radius * radius
    prepared = []
    for (x0, y0), (x1, y1) in segments:
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        box = (min(x0, x1) - radius, min(y0, y1) - radius,
               max(x0, x1) + radius, max(y0, y1) + radius)
        prepared.append((box, x0, y0, dx, dy, length2))

    def inside(x, y):
        for (bx0, by0, bx1, by1), x0, y0, dx, dy, length2 in prepared:
            if x < bx0 or x > bx1 or y < by0 or y > by1:
                continue
            t = 0.0
            if length2 > 0.0:
                t = ((x - x0) * dx + (y - y0) * dy) / length2
                t = 0.0 if t < 0.0 else (1.0 if t > 1.0 else t)
            ex, ey = x - (x0 + t * dx), y - (y0 + t * dy)
            if ex * ex + ey * ey <= r2:
                return True
        return False
    return inside


def rounded_triangle(points, radius):
    """Convex triangle grown by `radius`: the corners come out round."""
    poly = polygon(points)
    edges = capsules([(points[i], points[(i + 1) % 3]) for i in range(3)], radius)
    return union(poly, edges)


# ---------------------------------------------------------------- stroke font
# Glyphs are polylines in a box whose centre lines run from y = 0 (cap line)
# to y = 1 (baseline); lower case starts at the x-height line y = 0.4.

def arc(cx, cy, rx, ry, a0, a1, steps=12):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps)))
            for i in range(steps + 1)]


GLYPHS = {
    "B": (0.58, [
        [(0.0, 1.0), (0.0, 0.0), (0.30, 0.0)] + arc(0.30, 0.235, 0.235, 0.235, -90, 90)
        + [(0.0, 0.47)],
        [(0.0, 0.47), (0.32, 0.47)] + arc(0.32, 0.735, 0.265, 0.265, -90, 90) + [(0.0, 1.0)],
    ]),
    "r": (0.40, [
        [(0.0, 0.4), (0.0, 1.0)],
        arc(0.30, 0.72, 0.30, 0.32, 180, 270, 8) + [(0.40, 0.41)],
    ]),
    "i": (0.0, [
        [(0.0, 0.42), (0.0, 1.0)],
        [(0.0, 0.08), (0.0, 0.08)],
    ]),
    "o": (0.56, [
        arc(0.28, 0.70, 0.28, 0.30, 0, 360, 32),
    ]),
    "-": (0.30, [
        [(0.0, 0.64), (0.30, 0.64)],
    ]),
    "N": (0.58, [
        [(0.0, 1.0), (0.0, 0.0), (0.58, 1.0), (0.58, 0.0)],
    ]),
    "E": (0.48, [
        [(0.48, 0.0), (0.0, 0.0), (0.0, 1.0), (0.48, 1.0)],
        [(0.0, 0.5), (0.40, 0.5)],
    ]),
    "T": (0.62, [
        [(0.0, 0.0), (0.62, 0.0)],
        [(0.31, 0.0), (0.31, 1.0)],
    ]),
}

STROKE = 0.10      # stroke radius, in cap heights
TRACKING = 0.13    # gap between glyph outlines, in cap heights


def text_width(text):
    """Width of the inked text in cap heights, stroke ends included."""
    total = 0.0
    for i, ch in enumerate(text):
        total += GLYPHS[ch][0] + 2 * STROKE
        if i:
            total += TRACKING
    return total


def text_shape(text, left, cap_top, cap_height):
    """Text whose ink starts at `left` and whose capitals span cap_top..+cap_height."""
    inner = cap_height / (1 + 2 * STROKE)   # centre-line height
    radius = STROKE * inner
    x = left + radius
    top = cap_top + radius
    segments = []
    for ch in text:
        width, strokes = GLYPHS[ch]
        for line in strokes:
            pts = [(x + px * inner, top + py * inner) for px, py in line]
            for a, b in zip(pts, pts[1:]):
                segments.append((a, b))
        x += (width + 2 * STROKE + TRACKING) * inner
    return capsules(segments, radius)


def fit_text(text, left, right, cap_top, cap_height):
    """Largest cap height up to `cap_height` that fits left..right, centred."""
    inner_w = text_width(text)
    height = min(cap_height, (right - left) / inner_w * (1 + 2 * STROKE))
    ink = inner_w * height / (1 + 2 * STROKE)
    start = left + (right - left - ink) / 2
    top = cap_top + (cap_height - height) / 2
    return text_shape(text, start, top, height)


# ---------------------------------------------------------------- the emblem

def emblem(cx, cy, r, detail=True):
    """A disc holding a lamp and its widening beam, inside a light ring.

    Returns (body, light): the body is the disc, cut by a thin outer gap when
    there is room for detail; the light is drawn over it.
    """
    body = disc(cx, cy, r)
    if detail:
        body = minus(body, ring(cx, cy, 0.82 * r, 0.88 * r))
    lamp_x = cx - 0.40 * r
    lamp = disc(lamp_x, cy, 0.16 * r)
    beam = minus(wedge(lamp_x, cy, 0.0, math.radians(26), 1.2 * r),
                 disc(lamp_x, cy, 0.25 * r),
                 lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 > (0.56 * r) ** 2)
    inner_ring = ring(cx, cy, 0.64 * r, 0.74 * r)
    return body, union(lamp, beam, inner_ring)


# ---------------------------------------------------------------- rasteriser

def coverage(width, height, layers, samples, full=False):
    """layers: [(shape, (r, g, b))], bottom first.

    Returns rows of (covered, colour): the share of the pixel's samples that
    some layer covers, and the mean colour of those samples (None if none).
    """
    def top_layer(x, y):
        for i in range(len(layers) - 1, -1, -1):
            if layers[i][0](x, y):
                return i
        return -1

    # Layer index at pixel corners; a pixel whose corners and centre agree is flat.
    corners = None
    if not full:
        corners = [[top_layer(x, y) for x in range(width + 1)] for y in range(height + 1)]
    step = 1.0 / samples
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            if corners is not None:
                c = corners[py][px]
                if (c == corners[py][px + 1] == corners[py + 1][px] == corners[py + 1][px + 1]
                        and c == top_layer(px + 0.5, py + 0.5)):
                    row.append((0.0, None) if c < 0 else (1.0, layers[c][1]))
                    continue
            covered = 0
            sr = sg = sb = 0
            for sy in range(samples):
                y = py + (sy + 0.5) * step
                for sx in range(samples):
                    i = top_layer(px + (sx + 0.5) * step, y)
                    if i >= 0:
                        r, g, b = layers[i][1]
                        sr += r
                        sg += g
                        sb += b
                        covered += 1
            if covered == 0:
                row.append((0.0, None))
            else:
                row.append((covered / (samples * samples),
                            (round(sr / covered), round(sg / covered), round(sb / covered))))
        rows.append(row)
    return rows


def render(width, height, layers, samples, full=False):
    """Rows of colours, None for transparent: XPM knows no partial cover."""
    return [[None if covered < 0.5 else colour for covered, colour in row]
            for row in coverage(width, height, layers, samples, full)]


def reduce_palette(rows, max_colours):
    """Merges the rarest colour into its nearest neighbour until few enough remain."""
    counts = {}
    for row in rows:
        for c in row:
            if c is not None:
                counts[c] = counts.get(c, 0) + 1
    mapping = {c: c for c in counts}
    live = dict(counts)
    while len(live) > max_colours:
        rare = min(live, key=lambda c: (live[c], c))
        nearest = min((c for c in live if c != rare),
                      key=lambda c: (sum((a - b) ** 2 for a, b in zip(c, rare)), c))
        live[nearest] += live.pop(rare)
        for k, v in mapping.items():
            if v == rare:
                mapping[k] = nearest
    return [[None if c is None else mapping[c] for c in row] for row in rows]


def to_xpm(name, rows):
    counts = {}
    for row in rows:
        for c in row:
            if c is not None:
                counts[c] = counts.get(c, 0) + 1
    palette = sorted(counts, key=lambda c: (-counts[c], c))
    if len(palette) > len(PIXEL_CHARS):
        sys.exit("%s: too many colours (%d)" % (name, len(palette)))
    chars = {c: PIXEL_CHARS[i] for i, c in enumerate(palette)}
    height, width = len(rows), len(rows[0])
    lines = ['"%d %d %d 1",' % (width, height, len(palette) + 1),
             '"%s c None",' % TRANSPARENT_CHAR]
    for c in palette:
        lines.append('"%s c #%02X%02X%02X",' % ((chars[c],) + c))
    for y, row in enumerate(rows):
        text = "".join(TRANSPARENT_CHAR if c is None else chars[c] for c in row)
        lines.append('"%s"%s' % (text, "," if y + 1 < height else ""))
    body = "\n".join("    " + line for line in lines)
    return "static const char* const %s[] = {\n%s\n};\n" % (name, body)


# ---------------------------------------------------------------- the pictures

BRAND_BLUE = (0x1C, 0x4F, 0xA8)
WHITE = (0xFF, 0xFF, 0xFF)
EMBLEM_GREY = (0x8C, 0x8C, 0x8C)
LIGHT_GREY = (0xC8, 0xC8, 0xC8)
LETTER_GREY = (0x9A, 0x9A, 0x9A)
YELLOW = (0xFF, 0xD4, 0x2A)
BLACK = (0x00, 0x00, 0x00)

WORDMARK = "Brio-NET"


def brand_layers(emblem_colour, light_colour, letter_colour):
    """Emblem on the left of a 182 x 92 picture, lettering on the right."""
    body, light = emblem(42, 46, 39)
    letters = fit_text(WORDMARK, 89, 180, 28, 36)
    return [(body, emblem_colour), (light, light_colour), (letters, letter_colour)]


def logo():
    rows = render(182, 92, brand_layers(EMBLEM_GREY, LIGHT_GREY, LETTER_GREY), 4)
    return reduce_palette(rows, 10)


def badge():
    rows = render(182, 92, brand_layers(BRAND_BLUE, WHITE, WHITE), 8)
    return reduce_palette(rows, 72)


def app_icon_layers(size):
    """The application picture, drawn for a square of `size` pixels (32 in the program)."""
    scale = size / 32
    body, light = emblem(16 * scale, 16 * scale, 15.2 * scale, detail=False)
    return [(body, BRAND_BLUE), (light, WHITE)]


def app_icon():
    rows = render(32, 32, app_icon_layers(32), 8, full=True)
    return reduce_palette(rows, 67)


def desktop_icon(size):
    # Small sizes sample every pixel: the ring is only a pixel or two wide there.
    return coverage(size, size, app_icon_layers(size), 8, full=size <= 64)


def warning():
    # Corners of the border's centre line; rounding grows them outwards.
    top, left, right = (256, 40), (28, 452), (484, 452)
    border = rounded_triangle([top, left, right], 26)
    # The yellow field: the same triangle shrunk towards its incentre.
    ix, iy = incentre(top, left, right)
    inset = [(ix + (x - ix) * 0.80, iy + (y - iy) * 0.80) for x, y in (top, left, right)]
    field = rounded_triangle(inset, 8)
    bar = union(polygon([(236, 170), (276, 170), (266, 340), (246, 340)]),
                disc(256, 170, 20))
    dot = disc(256, 392, 24)
    layers = [(border, BLACK), (field, YELLOW), (union(bar, dot), BLACK)]
    return reduce_palette(render(512, 512, layers, 8), 63)


def incentre(a, b, c):
    la = math.dist(b, c)
    lb = math.dist(a, c)
    lc = math.dist(a, b)
    s = la + lb + lc
    return ((la * a[0] + lb * b[0] + lc * c[0]) / s, (la * a[1] + lb * b[1] + lc * c[1]) / s)


PICTURES = [
    ("logo_xpm", "GetLogoImage", logo),
    ("app_icon_xpm", "GetAppIconImage", app_icon),
    ("badge_xpm", "GetBadgeImage", badge),
    ("warning_xpm", "GetWarningImage", warning),
]


def pictures_source():
    parts = ["// Generated by tools/pictures/render.py; do not edit by hand.\n",
             '#include "common/Pictures.h"\n']
    getters = []
    for array, getter, draw in PICTURES:
        parts.append(to_xpm(array, draw()))
        getters.append("const char* const* %s()\n{\n    return %s;\n}\n" % (getter, array))
    return "\n".join(parts + getters).encode("utf-8")


# ---------------------------------------------------------------- PNG

def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def to_png(rows):
    """8-bit RGBA, straight alpha, no ancillary chunks, so the bytes depend on the pixels only."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for covered, colour in row:
            r, g, b = colour or (0, 0, 0)
            raw += bytes((r, g, b, round(255 * covered)))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def icon_path(size):
    return os.path.join(ROOT, "data", "icons", "hicolor", "%dx%d" % (size, size), "apps",
                        ICON_NAME + ".png")


def outputs():
    yield OUTPUT, pictures_source()
    for size in ICON_SIZES:
        yield icon_path(size), to_png(desktop_icon(size))


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit("usage: render.py [--check]")
    stale = []
    for path, data in outputs():
        shown = os.path.relpath(path, ROOT)
        if check:
            try:
                with open(path, "rb") as existing:
                    same = existing.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(shown)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        print("wrote", shown)
    if stale:
        sys.exit("out of date (run tools/pictures/render.py): " + " ".join(stale))


if __name__ == "__main__":
    main()
