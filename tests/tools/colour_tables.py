#!/usr/bin/env python3
"""Independent computation of the library's colour tables and colour models.

The nine predefined colour tables are computed here from their definitions
(the knots of the rainbow scale, the five-segment spectrum rule, the grey
ramp, the temperature formulas and the fixed SMAL and VGA lists), with exact
rational arithmetic where the definition rounds half up. HSV conversions come
from Python's colorsys module.

  colour_tables.py tables    one line per table: NAME FIRST COUNT e0 e1 ...
                             (entries FIRST.. as RRGGBB; other entries are
                             left as they were by the table)
  colour_tables.py hsv       hsv2rgb H S V R G B  over a grid of H, S, V
                             rgb2hsv R G B H S V  over a grid of R, G, B
                             (H in degrees 0 <= H < 360)
  colour_tables.py nearest   NAME R G B INDEX: the entry nearest to the colour
                             by the sum of the component differences, the
                             lowest index on a tie, over the first 9 (SMAL),
                             16 (VGA) or 256 entries
"""
import colorsys
import math
import random
import sys
from fractions import Fraction

RAIN_KNOTS = [
    (1, 34, 0, 68), (5, 51, 0, 102), (13, 51, 0, 170), (18, 34, 0, 204),
    (22, 34, 0, 238), (25, 21, 0, 251), (26, 17, 0, 255), (29, 4, 0, 255),
    (30, 0, 0, 255), (42, 0, 48, 255), (47, 0, 64, 255), (67, 0, 144, 255),
    (72, 0, 160, 255), (94, 0, 248, 255), (95, 0, 251, 255), (96, 0, 255, 255),
    (102, 0, 255, 234), (103, 0, 255, 229), (110, 0, 255, 200), (111, 0, 255, 195),
    (117, 0, 255, 170), (124, 0, 255, 110), (125, 0, 255, 102), (130, 0, 255, 68),
    (137, 0, 255, 8), (138, 0, 255, 0), (146, 68, 255, 0), (154, 102, 255, 0),
    (159, 119, 255, 0), (183, 221, 255, 0), (188, 238, 255, 0), (192, 255, 255, 0),
    (207, 255, 191, 0), (214, 255, 166, 0), (215, 255, 161, 0), (222, 255, 132, 0),
    (223, 255, 127, 0), (230, 255, 98, 0), (231, 255, 93, 0), (237, 255, 68, 0),
    (243, 255, 47, 0), (244, 255, 42, 0), (251, 255, 13, 0), (252, 255, 8, 0),
    (254, 255, 0, 0),
]

SMALL = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255),
         (255, 255, 0), (255, 85, 0), (0, 255, 255), (255, 0, 255)]

VGA = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
       (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
       (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
       (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]


def half_up(x):
    """Rounds an exact rational half up."""
    return math.floor(x + Fraction(1, 2))


def rain():
    table = [(0, 0, 0)] * 256
    table[255] = (255, 255, 255)
    for (i0, *c0), (i1, *c1) in zip(RAIN_KNOTS, RAIN_KNOTS[1:]):
        for i in range(i0, i1 + 1):
            w = Fraction(i - i0, i1 - i0)
            table[i] = tuple(half_up(a + (b - a) * w) for a, b in zip(c0, c1))
    return table


def spec():
    table = [(0, 0, 0)] * 256
    table[255] = (255, 255, 255)
    for i in range(1, 255):
        t = Fraction(5 * (i - 1), 253)
        k = math.floor(t)
        f = t - k
        if k == 5:  # the last entry closes the last segment
            k, f = 4, Fraction(1)
        up, down = half_up(255 * f), half_up(255 * (1 - f))
        table[i] = [(down, 0, 255), (0, up, 255), (0, 255, down), (up, 255, 0), (255, down, 0)][k]
    return table


def grey():
    return [(i, i, i) for i in range(256)]


def temp():
    out = []
    for i in range(256):
        r = int(1.7 * i + 0.5) if i <= 149 else 255
        g = 0 if i <= 119 else int(1.8888888888888888 * (i - 120) + 0.5)
        b = 0 if i <= 189 else int(3.923076923076923 * (i - 190) + 0.5)
        out.append((r, g, b))
    return out


def tables():
    """(name, first entry, entries) of the nine tables in keyword order."""
    return [
        ("SMAL", 0, SMALL),
        ("RAIN", 0, rain()),
        ("SPEC", 0, spec()),
        ("GREY", 0, grey()),
        ("RRAI", 0, rain()[::-1]),
        ("RSPE", 0, spec()[::-1]),
        ("RGRE", 0, grey()[::-1]),
        ("VGA", 0, VGA),
        ("TEMP", 0, temp()),
    ]


def print_tables():
    for name, first, entries in tables():
        hexes = " ".join("%02X%02X%02X" % e for e in entries)
        print("%s %d %d %s" % (name, first, len(entries), hexes))


def print_hsv():
    eighths = [k / 8 for k in range(9)]
    for k in range(0, 145):
        h = k * 2.5
        for s in eighths:
            for v in eighths:
                r, g, b = colorsys.hsv_to_rgb(h / 360.0, s, v)
                print("hsv2rgb %r %r %r %r %r %r" % (h, s, v, r, g, b))
    rng = random.Random(5)
    points = [(r, g, b) for r in eighths for g in eighths for b in eighths]
    points += [tuple(rng.randrange(0, 4097) / 4096 for _ in range(3)) for _ in range(2000)]
    for r, g, b in points:
        h, s, v = colorsys.rgb_to_hsv(r, g, b)
        print("rgb2hsv %r %r %r %r %r %r" % (r, g, b, (h * 360.0) % 360.0, s, v))


def print_nearest():
    rng = random.Random(7)
    sixteenths = [k / 16 for k in range(17)]
    points = [(r, g, b) for r in sixteenths[::2] for g in sixteenths[::2] for b in sixteenths[::2]]
    points += [tuple(rng.randrange(0, 4097) / 4096 for _ in range(3)) for _ in range(400)]
    for name, _, entries in tables():
        count = 9 if name == "SMAL" else 16 if name == "VGA" else 256
        for point in points:
            target = [int(math.floor(255 * c + 0.5)) for c in point]  # all components >= 0
            best, best_d = None, None
            for k in range(count):
                d = sum(abs(t - e) for t, e in zip(target, entries[k]))
                if best_d is None or d < best_d:
                    best, best_d = k, d
            print("%s %r %r %r %d" % (name, point[0], point[1], point[2], best))


if __name__ == "__main__":
    {"tables": print_tables, "hsv": print_hsv, "nearest": print_nearest}[sys.argv[1]]()
