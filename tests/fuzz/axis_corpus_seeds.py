#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_axis_calls into tests/fuzz/axis_corpus.

Each seed is a call sequence in the byte code of tests/fuzz/axis_calls.h
(opcode byte, then the arguments): ordinary axis systems, date axes, map
axis systems with their grids and legends, bar graphs, and the drawings of
the bounded axis, grid and legend tests. Run it from anywhere; it overwrites only the
files named seed-*.
"""
import os
import struct
import sys

OPS = {name: i for i, name in enumerate([
    "graf", "endgrf", "axslen", "axspos", "labels", "labdig", "ticks", "intax", "axsscl", "setscl",
    "axends", "labmod", "ticmod", "date", "grafmp", "gridmp", "projct", "mapref", "mappol", "legini",
    "leglin", "legend", "legopt", "legpos", "legtit", "grid", "name", "titlin", "curve", "logtic",
    "ticpos", "labpos", "labtyp", "axis", "mylab", "linesp", "height", "misc", "setgrf", "legmisc",
    "distances", "extras", "labopts", "mapmod", "curvmp", "mapaxis", "labjus", "reset",
    "bars", "bargrp", "barwth", "barmod", "barpos", "baropt", "bartyp"])}
# The first 48 opcodes are their own byte; the bar calls have the bytes of
# kBarOpcodeBytes in axis_calls.h (the first of them here).
FIRST_OPCODES = 48
BAR_OPCODE_BYTES = [31, 74, 98, 119, 123, 168, 171, 184, 187, 211, 214, 218, 226, 231, 238]

AXES = ["X", "Y", "XY", "Z", "XYZ", "YX", "", "BAR", "PIE", "CON"]
LABEL_TYPES = ["NONE", "FLOA", "EXP", "LOG", "CLOG", "ELOG", "MAP", "DMAP", "LMAP", "TIME", "HOUR", "SECO",
               "MYLA", "FEXP", "DATE"]
ENDS = ["NONE", "NOFI", "NOLA", "NOEN", "ENDS", "FIRS", "LAST"]
DATE_STEPS = ["NONE", "DAYS", "MONT", "QUAR", "HALF", "YEAR", "DMON"]
PROJECTIONS = ["CYLI", "MERC", "EXAC", "CORR", "UTM", "OBLI", "EQUA", "MOLL", "AITO", "HAMM", "WINK", "SANS",
               "ELLI", "CONF", "ALBE", "POLY", "CONI", "GNOM", "ORTH", "STER", "AZIM", "LAMB"]
SCALE_AXES = ["X", "Y", "XY", "XYZ", "XAXIS", "YAXIS", "ZAXIS", "XRESET", "YRESET", "ZRESET", "RESET"]
LABMOD_KEYS = ["YEAR", "DAY", "MONT", "LANG", "FORM", "SEP", "CASE", "STEP"]
LABMOD_VALUES = ["FULL", "SHOR", "NONE", "NAME", "LONG", "TINY", "ENGL", "GERM", "DMY", "MDY", "YMD", "UPPE",
                 "DAYS", "MONT", "QUAR", "HALF", "YEAR", "DMON", "-", "/"]
GRF = ["NONE", "LINE", "TICK", "LABE", "NAME"]


def real(v):
    """A float: a small integer as one byte, anything else as raw bits."""
    if v == int(v) and -80 <= v <= 79 and not (v == 0 and str(v).startswith("-")):
        return bytes([int(v) + 80])
    return bytes([0xF0]) + struct.pack(">f", v)


def nan():
    return bytes([160 + 40])


def inf(sign=1):
    return bytes([160 + (42 if sign > 0 else 43)])


def integer(v):
    if -50 <= v <= 49:
        return bytes([v + 50])
    if v % 10 == 0 and -500 <= v <= 490:
        return bytes([v // 10 + 150])
    return bytes([0xF0]) + struct.pack(">i", v)


def count(n):
    if -4 <= n <= 67:
        return bytes([n + 4])
    return bytes([0xF0 + n // 256, n % 256])


def text(s):
    b = s.encode("latin-1")
    return bytes([len(b)]) + b


def choice(words, w):
    if w in words:
        return bytes([words.index(w)])
    return bytes([len(words)]) + text(w)


class Seq:
    def __init__(self):
        self.b = b""

    def op(self, name, *parts):
        code = OPS[name]
        byte = code if code < FIRST_OPCODES else BAR_OPCODE_BYTES[code - FIRST_OPCODES]
        self.b += bytes([byte]) + b"".join(parts)
        return self

    def graf(self, *v):
        return self.op("graf", *[real(x) if isinstance(x, (int, float)) else x for x in v])

    def grafmp(self, *v):
        return self.op("grafmp", *[real(x) if isinstance(x, (int, float)) else x for x in v])

    def labels(self, t, a):
        return self.op("labels", choice(LABEL_TYPES, t), choice(AXES, a))

    def setscl(self, values, a):
        return self.op("setscl", count(len(values)), *[real(v) for v in values], choice(SCALE_AXES, a))

    def curve(self, xs, ys):
        return self.op("curve", count(len(xs)), *[real(v) for v in xs], *[real(v) for v in ys])

    def legini(self, nlin, nmaxln):
        return self.op("legini", integer(nlin), integer(nmaxln), bytes([0x20]))

    def leglin(self, s, i):
        return self.op("leglin", text(s), integer(i))

    def legend(self, ncor):
        return self.op("legend", integer(ncor))

    def legopt(self, a, b, c):
        return self.op("legopt", real(a), real(b), real(c))

    def bars(self, xs, starts, ends):
        return self.op("bars", count(len(xs)), *[real(v) for v in xs + starts + ends])


FAR = 2.0 ** 100


def seeds():
    s = {}
    s["plain"] = (Seq().op("name", text("X axis"), choice(AXES, "X")).op("name", text("Y axis"), choice(AXES, "Y"))
                  .op("ticks", integer(4), choice(AXES, "XY")).op("labdig", integer(2), choice(AXES, "Y"))
                  .graf(0, 10, 0, 2, -1, 1, -1, 0.5).op("titlin", text("Title"), integer(1))
                  .op("grid", integer(2), integer(2)).curve([0, 5, 10], [-1, 1, 0]).op("endgrf"))
    s["log"] = (Seq().op("axsscl", choice(["LIN", "LOG"], "LOG"), choice(AXES, "XY")).labels("LOG", "XY")
                .op("logtic", choice(["AUTO", "FULL"], "FULL")).graf(-1, 3, -1, 1, 0, 2, 0, 1)
                .op("grid", integer(1), integer(1)))
    s["dates"] = (Seq().op("date", integer(1), integer(1), integer(2000), bytes([1]))
                  .labels("DATE", "X").op("labmod", choice(LABMOD_KEYS, "STEP"), choice(LABMOD_VALUES, "MONT"),
                                          choice(AXES, "X"))
                  .op("ticmod", choice(DATE_STEPS, "DAYS"), choice(AXES, "X"))
                  .op("labmod", choice(LABMOD_KEYS, "LANG"), choice(LABMOD_VALUES, "GERM"), choice(AXES, "X"))
                  .graf(0, 365, 0, 30, 0, 10, 0, 2))
    s["setscl"] = (Seq().setscl([3, -7.5, 120, 0.25, 44], "XY").op("axends", choice(ENDS, "NOEN"), choice(AXES, "X"))
                   .op("intax").graf(0, 1, 0, 1, 0, 1, 0, 1).op("endgrf")
                   .setscl([0], "RESET").labels("EXP", "Y").graf(0, 10, 0, 5, 1e-5, 1e5, 1e-5, 2e4))
    s["axends"] = (Seq().op("axends", choice(ENDS, "LAST"), choice(AXES, "Y"))
                   .op("axends", choice(ENDS, "NOFI"), choice(AXES, "X")).labels("FLOA", "XY")
                   .graf(-3, 3, -3, 1, 0, 100, 0, 25))
    s["time"] = (Seq().labels("TIME", "X").op("labopts", bytes([0])).graf(0, 86400, 0, 7200, 0, 1, 0, 0.5))
    s["axis"] = (Seq().op("axis", real(-10), real(10), real(-10), real(5), integer(1000), integer(0), integer(300),
                          integer(1500), text("alone"), bytes([1])))
    for proj, extra in [("CYLI", None), ("MERC", None), ("STER", None), ("ORTH", ("mappol", 10, 50)),
                        ("CONI", ("mapref", 20, 60)), ("AITO", None), ("LAMB", ("mappol", 0, 90))]:
        q = Seq().op("projct", choice(PROJECTIONS, proj))
        if extra and extra[0] == "mappol":
            q.op("mappol", real(extra[1]), real(extra[2]), bytes([1]))
        elif extra:
            q.op("mapref", real(extra[1]), real(extra[2]))
        if proj == "CONI":
            q.grafmp(-40, 40, -40, 20, 20, 70, 20, 10)
        else:
            lat = (-80, 80) if proj == "MERC" else (-90, 90)
            q.grafmp(-180, 180, -180, 90, lat[0], lat[1], lat[0], 30)
        q.op("gridmp", integer(1), integer(1))
        q.op("curvmp", count(3), real(-100), real(0), real(100), real(-40), real(0), real(40))
        s["map-" + proj.lower()] = q
    s["legend"] = (Seq().op("legmisc", bytes([0])).legini(3, 16).leglin("first/second", 1).leglin("two", 2)
                   .leglin("three", 3).op("legtit", text("Key")).graf(0, 10, 0, 2, 0, 10, 0, 2)
                   .curve([0, 10], [0, 10]).curve([0, 10], [10, 0]).legopt(3, 0.5, 1).legend(3)
                   .op("legpos", integer(300), integer(300)).legend(0))
    # The drawings of the bounded axis, grid and legend tests.
    none_xy = lambda: Seq().labels("NONE", "XY")
    s["far-x-below"] = none_xy().graf(-10, 10, -FAR, 4, -10, 10, -10, 5)
    s["far-y-above"] = none_xy().graf(-10, 10, -10, 5, -10, 10, FAR, 4)
    s["far-reversed-x"] = none_xy().graf(10, -10, FAR, -4, -10, 10, -10, 5)
    s["far-log"] = (none_xy().op("axsscl", choice(["LIN", "LOG"], "LOG"), choice(AXES, "X"))
                    .graf(-1, 3, -FAR, 1, -10, 10, -10, 5))
    s["far-grid"] = none_xy().graf(-10, 10, -FAR, 4, -10, 10, FAR, 4).op("grid", integer(2), integer(3))
    s["far-alone-axis"] = none_xy().op("axis", real(-10), real(10), real(-FAR), real(4), integer(1000), integer(0),
                                       integer(300), integer(1500), text(""), bytes([1]))
    s["far-first-label-max"] = Seq().graf(-10, 10, -3.4e38, 5, -10, 10, -10, 5)
    s["far-huge-range"] = Seq().graf(-1e30, 1e30, -3.4e38, 1e29, 0, 10, 0, 2)
    s["far-huge-unit-step"] = Seq().graf(-3.4e38, 3.4e38, 0, 1, 0, 10, 0, 2)
    s["far-axends-last"] = Seq().op("axends", choice(ENDS, "LAST"), choice(AXES, "Y")).graf(0, 10, 0, 2, 0, 1e17, 0, 1)
    s["far-axends-last-max"] = (Seq().op("axends", choice(ENDS, "LAST"), choice(AXES, "X"))
                                .graf(-10, 10, -3.4e38, 5, -10, 10, -10, 5))
    s["far-date"] = (Seq().op("date", integer(1), integer(1), integer(2000), bytes([1])).labels("DATE", "X")
                     .op("labmod", choice(LABMOD_KEYS, "STEP"), choice(LABMOD_VALUES, "MONT"), choice(AXES, "X"))
                     .op("ticmod", choice(DATE_STEPS, "DAYS"), choice(AXES, "X")).graf(0, 90, -FAR, 30, 0, 10, 0, 2))
    s["far-meridians"] = (Seq().op("misc", bytes([0])).grafmp(0, 360, 2.0 ** 50, 64, -90, 90, -90, 30)
                          .op("gridmp", integer(1), integer(0)))
    s["far-longitude"] = Seq().grafmp(0, 360, 1.64e14, 60, -90, 90, -90, 30).op("gridmp", integer(1), integer(0))
    s["far-mercator"] = (none_xy().op("projct", choice(PROJECTIONS, "MERC")).grafmp(-180, 180, -FAR, 64, -80, 80, -80, 20)
                         .op("gridmp", integer(1), integer(1)))
    s["far-stereographic"] = (Seq().op("misc", bytes([0])).op("projct", choice(PROJECTIONS, "STER"))
                              .grafmp(-180, 180, -180, 90, -FAR, 90, -FAR, 32).op("gridmp", integer(0), integer(1)))
    s["far-stereographic-max"] = (Seq().op("projct", choice(PROJECTIONS, "STER"))
                                  .grafmp(-180, 180, -180, 90, -3.4e38, 90, -3.4e38, 30)
                                  .op("gridmp", integer(0), integer(1)))
    for name, opt, spacing, pos in [("length", (1e38, 0.5, 1), 1.5, None), ("margin", (4, 1e38, 1), 1.5, (100, 100)),
                                    ("sub-line", (4, 0.5, 1e38), 1.5, (100, 100)),
                                    ("line-spacing", (4, 0.5, 1), 1e30, None),
                                    ("place", (4, 0.5, 1), 1.5, (2147483000, 2147483000))]:
        q = (Seq().graf(0, 10, 0, 2, 0, 10, 0, 2).legini(2, 8).op("legmisc", bytes([0]))
             .leglin("ONE/TWO", 1).leglin("THREE", 2).legopt(*opt).op("linesp", real(spacing)))
        if pos:
            q.op("legpos", integer(pos[0]), integer(pos[1]))
        s["legend-far-" + name] = q.legend(3)
    s["nan-inf"] = Seq().graf(nan(), 10, 0, 2, 0, inf(), 0, 2).op("grid", integer(1), integer(1))
    s["bars"] = (Seq().op("labels", choice(LABEL_TYPES, "SECO"), choice(AXES, "BAR")).graf(0, 10, 0, 2, 0, 10, 0, 2)
                 .op("bargrp", integer(2), real(0.25)).bars([2, 4, 6], [0, 0, 1], [3, 5, 7])
                 .op("barmod", bytes([1]), bytes([0])).bars([2, 4, 7], [0, 0, 0], [4, 2, 6])
                 .op("bartyp", bytes([2])).op("baropt", real(30), real(60)).op("barwth", real(-40))
                 .op("barpos", bytes([3])).bars([0] * 4, [0] * 4, [1, 2, 3, 4])
                 .op("bartyp", bytes([1])).bars([1, 5], [2, 3], [8, 9]).op("endgrf"))
    return s


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "axis_corpus")
    os.makedirs(out, exist_ok=True)
    for name, seq in seeds().items():
        with open(os.path.join(out, "seed-" + name), "wb") as f:
            f.write(seq.b)
    return 0


if __name__ == "__main__":
    sys.exit(main())
