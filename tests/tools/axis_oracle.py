#!/usr/bin/env python3
"""Independent computation of what an axis system draws.

Usage: axis_oracle.py SCENE.json

The scene names the settings of a 2-D axis system (see the keys read below);
the script computes, from the formulas of the axis drawing, tick, label and
name rules, every axis line, tick and frame side and every label and name
text with its position, and prints them:

  seg X1 Y1 X2 Y2       a line (endpoints in increasing order)
  text ANGLE X Y TEXT   a text at its upper left corner

Text widths are those of the test's text measurer: `char_width` plot units
per character, the exponent control characters "[" and "$" not counted.
Ticks at the same plot position are drawn once, major where a major tick
falls there.
"""
import json
import math
import struct
import sys

NONE, FLOA, EXP, LOG, CLOG, ELOG = 0, 1, 2, 3, 4, 5
LABE, REVE, CENT = 0, 1, 2


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def trunc(x):
    return math.trunc(x)


def nint(x):
    return math.floor(x + 0.5) if x >= 0 else -math.floor(-x + 0.5)


def half(n):
    """n / 2 with C's integer division."""
    return trunc(n / 2)


class Oracle:
    def __init__(self, s):
        self.s = s
        self.out = []

    def seg(self, x1, y1, x2, y2):
        a, b = sorted([(x1, y1), (x2, y2)])
        self.out.append("seg %d %d %d %d" % (a[0], a[1], b[0], b[1]))

    def text(self, angle, x, y, t):
        self.out.append("text %d %d %d %s" % (angle, x, y, t))

    def width(self, t):
        return self.s["char_width"] * len(t.rstrip(" ").replace("[", "").replace("$", ""))

    # ---- labels ------------------------------------------------------------

    def number(self, v, digits):
        v = f32(v)
        if digits < 0:
            return "%d" % nint(v)
        t = "%.*f" % (digits, v)
        return " " + t if digits == 0 else t

    def label_text(self, k, v, log):
        typ, digits = self.s["type"][k], self.s["digits"][k]
        form = {LOG: 1, CLOG: 1, ELOG: 3}.get(typ, 2)
        if log and form == 1:
            return "10[" + self.number(v, digits) + "$"
        if log and form == 2:
            return self.number(10.0 ** f32(v), digits)
        return self.number(v, digits)

    def endpar(self, n, mode):
        if n < 0:
            return []
        first, last, incr = [(0, n, 1), (1, n, 1), (0, n - 1, 1), (1, n - 1, 1), (0, n, max(n, 1)),
                              (0, 0, 1), (n, n, 1)][mode]
        return list(range(first, last + 1, incr))

    def label_values(self, k, e, org, step, crossed, skip_negative, fewer=0):
        n = trunc((e - org) / step + 0.0001) - fewer
        return n, [(i, v) for i, v in
                   ((i, 0.0 if abs(org + i * step) < 1e-5 * abs(step) else org + i * step)
                    for i in self.endpar(n, self.s["ends"][k]))
                   if not (crossed and skip_negative and v < 0)]

    def longest(self, k, e, org, step, log, crossed):
        n, values = self.label_values(k, e, org, step, crossed, True)
        return max([self.width(self.label_text(k, v, log)) for _, v in values] or [0])

    # ---- one axis ------------------------------------------------------------

    def axis(self, k, a, e, org, step, length, name, side, x, y, log, crossed, ticks, typ):
        s = self.s
        sign = -1 if side == 1 else 1
        ldist = sign * abs(s["label_distance"][k])
        ndist = sign * abs(s["name_distance"][k])
        tsign = -sign if s["tickpos"][k] == REVE else sign
        minor, major = tsign * s["ticklen"][1], tsign * s["ticklen"][0]
        is_x = k == 0
        if s["line"][k]:
            if is_x:
                self.seg(x, y, x + length - 1, y)
            else:
                self.seg(x, y, x, y - length + 1)
        self.ticks(a, e, org, step, length, minor, major, ticks, x, y, log, s["tickpos"][k], is_x)
        saved = s["type"][k]
        s["type"][k] = typ
        extent = self.labels(k, a, e, org, step, length, side, x, y, log, crossed, ldist, major, ticks)
        s["type"][k] = saved
        if crossed:
            ox, oy = s["origin"]
            length -= (ox - s["pos"][0]) if is_x else (s["pos"][1] - oy)
            x, y = ox, oy
        self.name(k, name, length, side, x, y, extent, ndist, ldist, major, ticks, typ)

    def ticks(self, a, e, org, step, length, minor, major, n, x, y, log, tickpos, is_x):
        if n < 1:
            return
        d, p = step, n
        decades = False
        if log and n > 1:
            w = 1 if self.s["log_ticks"] == 0 else nint(step)
            if (abs(step - w) < 0.0001 or abs(step + w) < 0.0001) and abs(org - round(org)) < 0.0001:
                decades, d, p = True, math.copysign(1.0, step), 1
        r = (length - 1) / (e - a)
        i0 = trunc((org - a) / (d / p) + 0.0001)
        i1 = trunc((e - org) / (d / p) + 0.0001)
        base = y if is_x else x
        starts = {False: base - half(minor) if tickpos == CENT else base,
                  True: base - half(major) if tickpos == CENT else base}
        at = {}
        for i in range(-i0, i1 + 1):
            if is_x:
                q = trunc(x + 0.5 + (org - a) * r + i * r * d / p)
            else:
                q = trunc(y + 0.5 - (org - a) * r - i * r * d / p)
            at[q] = at.get(q, False) or i % p == 0
        if decades and abs(r) >= 1:
            for i in range(-(trunc((org - a) / d + 0.0001) + 1), trunc((e - org) / d + 0.0001) + 2):
                v = 10.0 ** (org + d * i)
                for kk in range(2, 10):
                    t = math.log10(kk * v)
                    if min(a, e) <= t <= max(a, e):
                        q = trunc(x + nint((t - a) * r) + 0.5) if is_x else trunc(y - nint((t - a) * r) + 0.5)
                        at.setdefault(q, False)
        for q, is_major in at.items():
            start, length_ = starts[is_major], (major if is_major else minor)
            if is_x:
                self.seg(q, start, q, start + length_)
            else:
                self.seg(start, q, start + length_, q)

    def labels(self, k, a, e, org, step, length, side, x, y, log, crossed, ldist, major, ticks):
        s = self.s
        if s["type"][k] == NONE:
            return 0
        h = s["height"]
        exponents = log and s["type"][k] in (LOG, CLOG)
        whole = s["type"][k] == CLOG
        hx = (s["exponent_shift"] + s["exponent_size"]) * h
        ten = self.width("10")
        t = (y if k == 0 else x) + ldist
        if ticks > 0:
            t += {LABE: major, CENT: half(major)}.get(s["tickpos"][k], 0)
        just = s["just"][k]
        if exponents and just == 0:
            just = 1  # AUTO becomes LEFT
        vertical = s["orient"][k] != 0
        r = (length - 1) / (e - a)
        centred = s["labpos"][k] == 1
        n, values = self.label_values(k, e, org, step, crossed, False, 1 if centred else 0)
        if k == 0 and not vertical:
            extent = trunc(hx + 0.5) if exponents else h
        elif k == 0 or not vertical:
            extent = self.longest(k, e, org, step, log, crossed)
        else:
            extent = trunc(hx + 0.5) if exponents else h
        for i, v in values:
            if crossed and abs(v) < 1e-35:
                continue
            text = self.label_text(k, v, log)
            w = self.width(text)
            wc = ten if exponents and not whole else w
            pv = v + step / 2 if centred else v
            if k == 0 and not vertical:
                nx = trunc(x + 0.5 + (pv - a) * r - wc / 2)
                ny = t - h if side == 1 else (trunc(t + hx - h) if exponents else t)
                angle = 0
            elif k == 0:
                angle = 90
                g = h - hx / 2 if exponents and whole else h / 2
                nx = trunc(x + 0.5 + (pv - a) * r - g)
                if side == 0:  # below: text ends on the label line, or starts on the far line
                    ny = t + w if just in (0, 2, 4) else t + extent
                else:  # above: starts on the label line, or ends on the far line
                    ny = t if just in (1, 4) else t - extent + w
            elif not vertical:
                angle = 0
                g = h - hx / 2 if exponents and whole else h / 2
                ny = trunc(y - 0.5 - (pv - a) * r - g)
                if side == 1:  # left: starts on the far line, or ends on the label line
                    nx = t - extent if just in (1, 3) else t - w
                else:  # right: starts on the label line, or ends on the far line
                    nx = t if just in (1, 4) else t + extent - w
            else:
                if side == 1:
                    angle, nx = 90, t - h
                elif s["reverse_y_name"]:
                    angle, nx = 90, t
                else:
                    angle, nx = 270, t + h
                ny = trunc(y - 0.5 - (pv - a) * r + wc / 2)
                if angle == 270:
                    ny -= wc
            if s["labpos"][k] == 2:
                if k == 0:
                    nx = max(x, min(nx, x + length - (h if vertical else w)))
                elif angle == 90:
                    ny = max(y - length + w, min(ny, y))
                else:
                    ny = max(y - length, min(ny, y - (w if vertical else h)))
            self.text(angle, nx, ny, text)
        return extent

    def name(self, k, name, length, side, x, y, extent, ndist, ldist, major, ticks, typ):
        s = self.s
        if name.strip(" ") == "":
            return
        d = ndist
        if ticks > 0:
            d += {LABE: major, CENT: half(major)}.get(s["tickpos"][k], 0)
        if typ != NONE:
            d += ldist
        nh = s["name_height"]
        w = self.width(name)
        q = [trunc((length - w) / 2), 0, length - w][s["name_just"][k]]
        if k == 0:
            ny = y + d + extent if side == 0 else y + d - nh - extent
            self.text(0, x + q, ny, name)
        elif side == 1:
            self.text(90, x + d - extent - nh, y - q, name)
        elif s["reverse_y_name"]:
            self.text(90, x + d + extent, y - q, name)
        else:
            self.text(270, x + d + extent + nh, y - length + 1 + q, name)

    # ---- the system ------------------------------------------------------------

    def system(self):
        s = self.s
        left, bottom = s["pos"]
        w, h = s["len"]
        x, y = s["x"], s["y"]
        crossed = s["crossed"]
        if crossed:
            sides = [(1, 0, 0, left, s["origin"][1]), (4, 1, 1, s["origin"][0], bottom)]
        else:
            sides = [(1, 0, 0, left, bottom), (4, 1, 1, left, bottom)]
            if not s["two_axes"]:
                sides += [(3, 0, 1, left, bottom - h + 1), (2, 1, 0, left + w - 1, bottom)]
        for side_no, k, label_side, px, py in sides:
            m = s["side_modes"][side_no - 1]
            p = x if k == 0 else y
            line = s["line"][k]
            s["line"][k] = line if m > 0 else 0
            self.axis(k, p[0], p[1], p[2], p[3], w if k == 0 else h, s["names"][k] if m >= 4 else "",
                      label_side, px, py, s["log"][k], crossed, s["ticks"][k] if m >= 2 else 0,
                      s["type"][k] if m >= 3 else NONE)
            s["line"][k] = line
        if not crossed:
            for i in range(abs(s["frame"])):
                mm = i if s["frame"] > 0 else -i
                x1, y1 = left - mm, bottom - h + 1 - mm
                x2, y2 = left + w + mm - 1, bottom + mm
                self.seg(x1, y1, x2, y1)
                self.seg(x2, y1, x2, y2)
                self.seg(x1, y2, x2, y2)
                self.seg(x1, y1, x1, y2)


def main(path):
    with open(path) as f:
        scene = json.load(f)
    o = Oracle(scene)
    o.system()
    print("\n".join(o.out))


if __name__ == "__main__":
    main(sys.argv[1])
