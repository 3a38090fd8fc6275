#!/usr/bin/env python3
"""Independent reader of the shipped map outline files: checks 20-word
blocks, end marks, marker placement of the polyline files, ascending codes
and polygon sizes of the polygon files, Antarctica's pole closure last,
codes 1..32 in file 2, and the GSHHS record layout.

Usage: check_map_data.py DIR   (exit 0 when every check passes)"""
import os
import struct
import sys

errors = []


def fail(msg):
    errors.append(msg)


def words_of(path):
    data = open(path, "rb").read()
    if len(data) % 80:
        fail("%s: %d bytes, not whole 20-word blocks" % (path, len(data)))
    return list(struct.unpack(">%di" % (len(data) // 4), data))


def check_end(path, w):
    if END not in w:
        fail("%s: no end mark" % path)
        return w
    k = w.index(END)
    if any(v != END for v in w[k:]):
        fail("%s: words after the end mark" % path)
    return w[:k]


END = -9000


def check_polyline(path):
    w = check_end(path, words_of(path))
    lines = 0
    i = 0
    pending = []
    while i < len(w):
        v = w[i]
        if v >= 0:
            pending.append(v)
        elif v in (-2000, -3000):
            if len(pending) % 2 != 0:
                fail("%s: marker after an unpaired word at %d" % (path, i))
                return 0
            if v == -3000:
                lines += 1
        else:
            fail("%s: unknown word %d at %d" % (path, v, i))
            return 0
        i += 1
    if len(pending) % 2:
        fail("%s: odd number of coordinates" % path)
    xs, ys = pending[0::2], pending[1::2]
    if xs and (min(xs) < 0 or max(xs) > 360000 or min(ys) < 0 or max(ys) > 180000):
        fail("%s: coordinates out of range" % path)
    return lines


def parse_polygons(path):
    w = check_end(path, words_of(path))
    polys = []
    pending = []
    for v in w:
        if v == -1000:
            continue
        if v < 0:
            if len(pending) % 2 != 1:
                fail("%s: separator without a code" % path)
                return polys
            if polys is not None and pending[:-1]:
                polys[-1][1].extend(pending[:-1])
            polys.append((pending[-1] // 1000, []))
            pending = []
        else:
            pending.append(v)
    if polys:
        polys[-1][1].extend(pending)
    return [(c, list(zip(p[0::2], p[1::2]))) for c, p in polys]


def check_polygons(path, codes):
    polys = parse_polygons(path)
    prev = 0
    for c, pts in polys:
        if c < prev:
            fail("%s: code %d after %d" % (path, c, prev))
        prev = c
        if c not in codes:
            fail("%s: code %d" % (path, c))
        if len(pts) >= 32747:
            fail("%s: polygon of %d points" % (path, len(pts)))
        if len(pts) < 3:
            fail("%s: polygon of %d points" % (path, len(pts)))
    return polys


def check_gshhs(path):
    data = open(path, "rb").read()
    off = 0
    n_records = 0
    levels = set()
    while off < len(data):
        if off + 36 > len(data):
            fail("%s: truncated header" % path)
            return
        rid, n, level, west, east, south, north, area, _, _ = struct.unpack(">8i2h", data[off:off + 36])
        off += 36
        if n < 2 or level not in (1, 2) or off + 8 * n > len(data):
            fail("%s: bad record %d (n %d, level %d)" % (path, rid, n, level))
            return
        pts = struct.unpack(">%di" % (2 * n), data[off:off + 8 * n])
        off += 8 * n
        if pts[0:2] != pts[-2:]:
            fail("%s: record %d not closed" % (path, rid))
        xs, ys = pts[0::2], pts[1::2]
        if min(xs) < 0 or max(xs) > 360000000 or min(ys) < -90000000 or max(ys) > 90000000:
            fail("%s: record %d out of range" % (path, rid))
        levels.add(level)
        n_records += 1
    if levels != {1, 2}:
        fail("%s: levels %s" % (path, sorted(levels)))
    return n_records


def main():
    d = sys.argv[1]
    for n in range(3, 16):
        if check_polyline(os.path.join(d, "bdta%d.dat" % n)) < 1:
            fail("bdta%d.dat: no lines" % n)
    p1 = check_polygons(os.path.join(d, "bdta1.dat"), set(range(1, 9)))
    if {c for c, _ in p1} != set(range(1, 9)):
        fail("bdta1.dat: codes %s" % sorted({c for c, _ in p1}))
    anta = [pts for c, pts in p1 if c == 1]
    big = [pts for pts in anta if len(pts) > 500]
    if len(big) != 1 or anta[-1] is not big[0]:
        fail("bdta1.dat: Antarctica's large polygon is not the last of code 1")
    else:
        a = big[0]
        if not (a[-1][1] == 0 and a[-2][1] == 0 and a[-2][0] == 360000 and a[-1][0] == 0):
            fail("bdta1.dat: Antarctica does not end with its pole closure: %s" % (a[-2:],))
        if any(y == 0 for _, y in a[:-2]):
            fail("bdta1.dat: Antarctica reaches the pole before its closure")
    lakes = [pts for c, pts in p1 if c == 8]
    caspian = [pts for pts in lakes if min(x for x, _ in pts) < 48000 + 180000 and max(x for x, _ in pts) > 53000 + 180000
               and min(y for _, y in pts) < 40000 + 90000]
    if not caspian:
        fail("bdta1.dat: no Caspian among the lakes")
    p2 = check_polygons(os.path.join(d, "bdta2.dat"), set(range(1, 33)))
    if {c for c, _ in p2} != set(range(1, 33)):
        fail("bdta2.dat: codes %s" % sorted({c for c, _ in p2}))
    for c, pts in p2:
        for x, y in pts:
            if not (148000 <= x <= 225000 and 117000 <= y <= 162000):
                fail("bdta2.dat: code %d outside 32W..45E, 27N..72N" % c)
                break
    for name in ("gshhs_l.b", "gshhs_i.b"):
        check_gshhs(os.path.join(d, name))
    for e in errors:
        print(e)
    print("%d problems" % len(errors))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
