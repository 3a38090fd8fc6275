#!/usr/bin/python3
"""Checks the outline table of the emblem in src/plot2d/emblem.cpp.

Usage: check_emblem.py SOURCE_ROOT

The table must hold 76 points with integer coordinates in the 52 x 52 box:
the square first (4 points), then points 5..7 on the line from the corner
to point 8, the first point of the figure, with point 76 on the same line
(the polygon comes back along it), and the figure: points 8..76, one simple
polygon of 69 distinct points inside the square. Filled even-odd, all 76
points must cover exactly the square minus the figure; this is checked at
sample points off every edge. The 8 sub-outlines must lie within the
figure. Prints "ok" and exits with 0, or names the first failure and exits
with 1.
"""
import re
import sys
from fractions import Fraction


def fail(text):
    print("emblem table:", text)
    sys.exit(1)


def parse(path):
    text = open(path).read()
    table = re.search(r"kEmblem = \{(.*?)\};", text, re.S)
    subs = re.search(r"kSubOutlines = \{(.*?)\};", text, re.S)
    if not table or not subs:
        fail("table or sub-outlines not found")
    strip = lambda s: re.sub(r"//[^\n]*", "", s)
    points = [(int(a), int(b)) for a, b in re.findall(r"\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}", strip(table.group(1)))]
    outlines = [(int(a), int(b)) for a, b in re.findall(r"\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}", strip(subs.group(1)))]
    return points, outlines


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def on_segment(p, a, b):
    return cross(a, b, p) == 0 and min(a[0], b[0]) <= p[0] <= max(a[0], b[0]) and \
        min(a[1], b[1]) <= p[1] <= max(a[1], b[1])


def segments_meet(a, b, c, d):
    d1, d2, d3, d4 = cross(c, d, a), cross(c, d, b), cross(a, b, c), cross(a, b, d)
    if ((d1 > 0) != (d2 > 0)) and d1 != 0 and d2 != 0 and ((d3 > 0) != (d4 > 0)) and d3 != 0 and d4 != 0:
        return True
    return on_segment(a, c, d) or on_segment(b, c, d) or on_segment(c, a, b) or on_segment(d, a, b)


def simple(poly):
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        if a == b:
            return "point %d repeats" % (i + 1)
        for j in range(i + 1, n):
            c, d = poly[j], poly[(j + 1) % n]
            if j == i + 1:  # neighbours share b == c and must not fold back
                if cross(a, b, d) == 0 and (d[0] - b[0]) * (a[0] - b[0]) + (d[1] - b[1]) * (a[1] - b[1]) > 0:
                    return "edges %d and %d fold back" % (i + 1, j + 1)
                continue
            if i == 0 and j == n - 1:
                if cross(c, d, b) == 0 and (b[0] - a[0]) * (c[0] - a[0]) + (b[1] - a[1]) * (c[1] - a[1]) > 0:
                    return "first and last edge fold back"
                continue
            if segments_meet(a, b, c, d):
                return "edges %d and %d meet" % (i + 1, j + 1)
    return None


def even_odd(poly, p):
    inside = False
    n = len(poly)
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        if (y1 > p[1]) != (y2 > p[1]):
            x = x1 + (p[1] - y1) * Fraction(x2 - x1, y2 - y1)
            if p[0] < x:
                inside = not inside
    return inside


def main():
    points, outlines = parse(sys.argv[1] + "/src/plot2d/emblem.cpp")
    if len(points) != 76:
        fail("%d points, not 76" % len(points))
    if any(not (0 <= x <= 52 and 0 <= y <= 52) for x, y in points):
        fail("a point outside the 52 x 52 box")
    if points[:4] != [(0, 0), (52, 0), (52, 52), (0, 52)]:
        fail("the first 4 points are not the square")
    corner, first = points[4], points[7]
    if corner != points[0]:
        fail("point 5 is not the corner the square starts at")
    for k in (5, 6, 75):
        if cross(corner, first, points[k]) != 0:
            fail("point %d is off the line from the corner to point 8" % (k + 1))
    figure = points[7:]
    if len(figure) != 69 or len(set(figure)) != 69:
        fail("the figure does not have 69 distinct points")
    problem = simple(figure)
    if problem:
        fail("the figure is not a simple polygon: " + problem)
    if any(not (0 < x < 52 and 0 < y < 52) for x, y in figure):
        fail("the figure touches the square")
    if len(outlines) != 8:
        fail("%d sub-outlines, not 8" % len(outlines))
    for start, count in outlines:
        if start < 8 or count < 2 or start + count - 1 > 76:
            fail("sub-outline (%d, %d) leaves the figure" % (start, count))
    # Sample points at offsets that no edge between integer points passes.
    samples = 0
    for i in range(52 * 2):
        for j in range(52 * 2):
            p = (Fraction(2 * i + 1, 4) + Fraction(1, 997), Fraction(2 * j + 1, 4) + Fraction(3, 1009))
            want = even_odd(points[:4], p) and not even_odd(figure, p)
            if even_odd(points, p) != want:
                fail("the even-odd fill differs from the square minus the figure at (%s, %s)" %
                     (float(p[0]), float(p[1])))
            samples += 1
    print("ok: %d points, a simple figure of 69, even-odd fill checked at %d samples" % (len(points), samples))


main()
