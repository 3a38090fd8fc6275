#!/usr/bin/python3
"""Generates the compiled-in glyph tables of the vector fonts.

Run from the top of the source tree on a Debian system with the packages
hershey-fonts-data, fonts-liberation2 and python3-freetype installed:

    tools/gen_fonts.py

It writes src/text/glyph_tables/*.cpp and glyph_tables.h, and the licence
files of the font data under licences/. The output is committed; the library
build never runs this script and links no font library.

Sources:
  - the stroked fonts are the public-domain Hershey fonts (.jhf files of
    hershey-fonts-data), normalised so that a glyph starts at x = 0 and y grows
    upwards from the baseline (x' = x - xmin, y' = 9 - y);
  - the filled outline fonts are Liberation Sans and Liberation Serif
    (fonts-liberation2, SIL Open Font License 1.1), flattened to polygons with
    FreeType and simplified until every glyph has at most 157 points and
    6 contours;
  - the default alphabet (6 x 7 grid) is designed in this file.

Glyph record format (one record per character index, index 2 first): word 1 is
the record length L in words; then runs until L words are used. A plain run is
(n, start): n points from the 1-based coordinate position start. A shifted run
is (-n, start, w): the same points moved by the signed bytes of w (low byte dx,
high byte dy) times 0.5 for strokes and 2.0 for filled outlines. Stroked
coordinates are packed words (signed low byte x, signed high byte y); filled
outlines use separate int16 x and y tables.
"""

import math
import os
import sys
import textwrap

HERSHEY_DIR = "/usr/share/hershey-fonts"
LIBERATION_DIR = "/usr/share/fonts/truetype/liberation2"
LIBERATION_COPYRIGHT = "/usr/share/doc/fonts-liberation2/copyright"
HERSHEY_COPYRIGHT = "/usr/share/doc/hershey-fonts-data/copyright"

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT_DIR = os.path.join(ROOT, "src", "text", "glyph_tables")
LICENCE_DIR = os.path.join(ROOT, "licences")

STROKE_SHIFT = 0.5  # design units per unit of a shifted run's offset byte
FILL_SHIFT = 2.0
MAX_FILL_POINTS = 157
MAX_FILL_CONTOURS = 6
FILL_POLYGON_SIZE = 200  # points plus one bridge point per further contour


class GenError(Exception):
    pass


def fail(message):
    raise GenError(message)


# ---------------------------------------------------------------------------
# Glyphs: a glyph is a list of runs; a run is (points, (dx, dy)) with integer
# points and an offset added to every point.


def glyph_points(glyph):
    for points, (dx, dy) in glyph:
        for x, y in points:
            yield x + dx, y + dy


def bbox(glyph):
    pts = list(glyph_points(glyph))
    if not pts:
        fail("empty glyph")
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)


def flatten_runs(glyph):
    """The glyph with every offset applied to its points (integers only)."""
    out = []
    for points, (dx, dy) in glyph:
        if dx != int(dx) or dy != int(dy):
            fail("cannot flatten a half-unit offset")
        out.append(([(x + int(dx), y + int(dy)) for x, y in points], (0, 0)))
    return out


def moved(glyph, dx, dy):
    return [(points, (ox + dx, oy + dy)) for points, (ox, oy) in glyph]


def round_half(v):
    return math.floor(v * 2 + 0.5) / 2


# ---------------------------------------------------------------------------
# Hershey .jhf files


def read_jhf(name):
    """Glyphs of a .jhf file by character code (32..127), normalised."""
    path = os.path.join(HERSHEY_DIR, name + ".jhf")
    with open(path, encoding="latin-1") as f:
        lines = [l.rstrip("\n") for l in f if l.strip()]
    records = []
    current = ""
    for line in lines:
        current += line
        count = int(current[5:8])
        if len(current) >= 8 + 2 * count:
            records.append(current)
            current = ""
    if current:
        fail("%s: truncated record" % path)
    glyphs = {}
    for i, rec in enumerate(records):
        count = int(rec[5:8])
        body = rec[8:8 + 2 * count]
        paths = []
        cur = []
        for k in range(1, count):
            a, b = body[2 * k], body[2 * k + 1]
            if a == " " and b == "R":
                if cur:
                    paths.append(cur)
                cur = []
            else:
                cur.append((ord(a) - ord("R"), ord(b) - ord("R")))
        if cur:
            paths.append(cur)
        code = 32 + i
        if not paths:
            glyphs[code] = None
            continue
        xmin = min(x for p in paths for x, _ in p)
        glyphs[code] = [([(x - xmin, 9 - y) for x, y in p], (0, 0)) for p in paths]
    return glyphs


class Hershey:
    _cache = {}

    @classmethod
    def font(cls, name):
        if name not in cls._cache:
            cls._cache[name] = read_jhf(name)
        return cls._cache[name]

    @classmethod
    def glyph(cls, name, char):
        code = ord(char) if isinstance(char, str) else char
        g = cls.font(name).get(code)
        if g is None:
            fail("%s.jhf has no glyph for code %d" % (name, code))
        return g


# ---------------------------------------------------------------------------
# Accents and composed letters of the stroked fonts (Hershey design units:
# capitals 21 high, small letters 14).

ACUTE = [[(-2, 0), (1, 4), (2, 3), (-2, 0)]]
GRAVE = [[(2, 0), (-1, 4), (-2, 3), (2, 0)]]
CIRCUMFLEX = [[(-3, 0), (0, 3), (3, 0)]]
TILDE = [[(-4, 0), (-3, 1), (-1, 1), (1, 0), (3, 0), (4, 1)]]
RING = [[(-1, 0), (1, 0), (2, 1), (2, 3), (1, 4), (-1, 4), (-2, 3), (-2, 1), (-1, 0)]]
CEDILLA = [[(0, 0), (0, -2), (2, -2), (3, -3), (3, -4), (2, -5), (-1, -5)]]
# Sharp s: a stem with two bowls, 21 high.
SHARP_S = [[(2, 0), (2, 16), (3, 19), (5, 21), (8, 21), (10, 20), (11, 18), (11, 16), (10, 14), (8, 13),
            (6, 13)],
           [(8, 13), (11, 12), (12, 10), (12, 4), (11, 2), (9, 0), (6, 0)]]


def as_runs(paths):
    return [(list(p), (0, 0)) for p in paths]


def top_centre(glyph, band=4):
    """x centre of the points within band units of the glyph's top."""
    _, _, _, ymax = bbox(glyph)
    xs = [x for x, y in glyph_points(glyph) if y >= ymax - band]
    return (min(xs) + max(xs)) / 2, ymax


def bottom_centre(glyph, band=3):
    _, ymin, _, _ = bbox(glyph)
    xs = [x for x, y in glyph_points(glyph) if y <= ymin + band]
    return (min(xs) + max(xs)) / 2


def normalise_dot(dot):
    x0, y0, x1, y1 = bbox(dot)
    return moved(flatten_runs(dot), -x0, -y0), x1 - x0, y1 - y0


def with_dots(base, dot, gap=2):
    """base with a diaeresis made of the font's dot glyph."""
    d, w, h = normalise_dot(dot)
    cx, top = top_centre(base)
    x0, _, x1, _ = bbox(base)
    half = max(2.5, min(4.5, (x1 - x0) / 4))
    y = top + gap
    out = list(base)
    for c in (cx - half, cx + half):
        out += moved(d, round_half(c - w / 2), round_half(y))
    return out


def with_accent(base, accent, gap=2):
    cx, top = top_centre(base)
    return list(base) + moved(as_runs(accent), round_half(cx), round_half(top + gap))


def with_cedilla(base):
    return list(base) + moved(as_runs(CEDILLA), round_half(bottom_centre(base)), 0)


def with_slash(base):
    x0, y0, x1, y1 = bbox(base)
    x0, y0, x1, y1 = int(math.floor(x0)), int(math.floor(y0)), int(math.ceil(x1)), int(math.ceil(y1))
    return list(base) + [([(x0 - 1, y0 - 1), (x1 + 1, y1 + 1)], (0, 0))]


def ligature(first, second, overlap):
    _, _, x1, _ = bbox(first)
    return list(first) + moved(second, x1 - overlap, 0)


def dotless(glyph, xheight=15):
    """glyph without the parts that lie wholly above xheight (the dot of i, j)."""
    out = [r for r in glyph if min(y + r[1][1] for _, y in r[0]) < xheight]
    if not out:
        fail("dotless glyph is empty")
    return out


def sharp_s(weight, shear=0.0):
    base = SHARP_S
    if shear:
        base = [[(int(round(x + y * shear)), y) for x, y in p] for p in base]
    runs = []
    for i in range(weight):
        runs += moved(as_runs(base), 0.5 * i, 0)
    return runs


def umlauts(font, weight, with_sharp_s=True, shear=0.0):
    """Glyphs of the codes 127..133: A O U a o u with diaeresis, sharp s."""
    dot = Hershey.glyph(font, ".")
    out = [with_dots(Hershey.glyph(font, c), dot) for c in "AOUaou"]
    if with_sharp_s:
        out.append(sharp_s(weight, shear))
    return out


def ascii_glyphs(font, first=33, last=126):
    return [Hershey.glyph(font, c) for c in range(first, last + 1)]


def accented_letters(font, weight):
    """Glyphs of the codes 134..177 (Danish, Spanish, French, acute, grave,
    circumflex), composed from the letters of the font."""
    g = lambda c: Hershey.glyph(font, c)
    dot = g(".")
    i_dotless = dotless(g("i"))
    out = [
        with_accent(g("A"), RING, 1), with_slash(g("O")), ligature(g("A"), g("E"), 4),
        with_accent(g("a"), RING, 1), with_slash(g("o")), ligature(g("a"), g("e"), 3),
        with_accent(g("N"), TILDE), with_accent(g("n"), TILDE),
        with_cedilla(g("C")), with_cedilla(g("c")),
        with_dots(g("E"), dot), with_dots(g("I"), dot), with_dots(g("e"), dot), with_dots(i_dotless, dot),
    ]
    for accent in (ACUTE, GRAVE, CIRCUMFLEX):
        for c in "AEIOUaeiou":
            base = i_dotless if c == "i" else g(c)
            out.append(with_accent(base, accent))
    if len(out) != 177 - 134 + 1:
        fail("accented letters: %d glyphs" % len(out))
    return out


# Greek letters by the Latin letter that selects them. The Hershey Greek files
# used here follow the Symbol layout; the library's order differs from it in
# gamma/chi (c, g) and psi/upsilon (u, y). J, V, j and v are not Greek letters:
# they keep the file's centred dot, degree sign, times and divide signs.
GREEK_SOURCE = {"C": "G", "G": "C", "U": "Y", "Y": "U", "c": "g", "g": "c", "u": "y", "y": "u"}


def greek_glyphs(font):
    letters = [chr(c) for c in range(65, 91)] + [chr(c) for c in range(97, 123)]
    return [Hershey.glyph(font, GREEK_SOURCE.get(c, c)) for c in letters]


def circle(cx, cy, r, n=24):
    pts = [(int(round(cx + r * math.cos(2 * math.pi * k / n))), int(round(cy + r * math.sin(2 * math.pi * k / n))))
           for k in range(n)]
    return pts + [pts[0]]


def math_glyphs():
    """The mathematical symbols, by the Latin letter that selects them."""
    m = lambda c: Hershey.glyph("mathlow", c)
    tilde = m(127)
    minus = m("-")
    dot = m(".")
    ring = m(96)

    def centred(glyph, over, dy=0):
        gx0, gy0, gx1, gy1 = bbox(glyph)
        ox0, oy0, ox1, oy1 = bbox(over)
        return moved(over, round_half((gx0 + gx1) / 2 - (ox0 + ox1) / 2),
                     round_half((gy0 + gy1) / 2 - (oy0 + oy1) / 2 + dy))

    def stacked(upper, lower, gap):
        ux0, uy0, ux1, uy1 = bbox(upper)
        lx0, ly0, lx1, ly1 = bbox(lower)
        mid = 9  # mathematical axis
        up = moved(upper, 0, round_half(mid + gap / 2 - uy0))
        low = moved(lower, round_half((ux0 + ux1) / 2 - (lx0 + lx1) / 2), round_half(mid - gap / 2 - ly1))
        return up + low

    def under_bar(glyph):
        x0, y0, x1, y1 = bbox(glyph)
        mx0, my0, mx1, my1 = bbox(minus)
        return list(glyph) + moved(minus, round_half((x0 + x1) / 2 - (mx0 + mx1) / 2), round_half(y0 - 4 - my0))

    def mirrored(glyph):
        x0, _, x1, _ = bbox(glyph)
        return [([(int(x0 + x1 - x), y) for x, y in flatten_runs([r])[0][0]], (0, 0)) for r in glyph]

    def arrows(left, right):
        x0 = 3 if left else 0
        x1 = 17 if right else 20
        runs = [([(x0, 12), (x1, 12)], (0, 0)), ([(x0, 6), (x1, 6)], (0, 0))]
        if right:
            runs.append(([(13, 16), (20, 9), (13, 2)], (0, 0)))
        if left:
            runs.append(([(7, 16), (0, 9), (7, 2)], (0, 0)))
        return runs

    def slashed(glyph):
        x0, y0, x1, y1 = bbox(glyph)
        cx = (x0 + x1) / 2
        half = int(round((x1 - x0) / 4)) + 1
        return list(glyph) + [([(int(round(cx)) - half, int(y0) - 3), (int(round(cx)) + half, int(y1) + 3)],
                               (0, 0))]

    ring_circle = [(circle(9, 9, 9, 16), (0, 0))]
    element = m(104)
    glyphs = {
        "A": stacked(tilde, tilde, 4),              # approximately equal
        "B": m(64),                                 # identical
        "C": m(94),                                 # proportional
        "D": m(35), "E": m(120), "F": m(33), "G": m(34),  # times, divide, plus-minus, minus-plus
        "H": m(38), "I": m(63), "J": m(39),         # less or equal, not equal, greater or equal
        "K": m(124),                                # angle
        "L": m(103), "M": m(101), "N": m(100), "O": m(102),  # cap, cup, subset, superset
        "P": m(122),                                # perpendicular
        "Q": m(126),                                # therefore
        "R": under_bar(m(100)), "S": under_bar(m(102)),  # subset or equal, superset or equal
        "T": m(121), "U": m(118),                   # parallel, exists
        "V": m(119),                                # aleph
        "W": element,                               # element of
        "X": slashed(element),                      # not an element of
        "Y": mirrored(element),                     # contains as member
        "Z": ring,                                  # degree
        "a": m(105), "b": m(106), "c": m(107), "d": m(108),  # arrows right, up, left, down
        "e": arrows(False, True), "f": arrows(True, False), "g": arrows(True, True),
        "h": ring_circle + [([(9, 1), (9, 17)], (0, 0)), ([(1, 9), (17, 9)], (0, 0))],  # circled plus
        "i": ring_circle + [([(1, 9), (17, 9)], (0, 0))],                               # circled minus
        "j": ring_circle + centred(ring_circle, dot),                                   # circled dot
        "k": [([(0, 21), (8, 0), (16, 21)], (0, 0)), ([(3, 13), (13, 13)], (0, 0))],     # for all
        "l": m(95), "m": m(109), "n": m(110),       # infinity, partial, nabla
        "o": m(112),                                # small integral
        "p": [([(0, 16), (7, 0), (14, 16)], (0, 0))],  # or
        "q": [([(0, 0), (7, 16), (14, 0)], (0, 0))],   # and
        "r": m(59), "s": m(58),                     # sum, product
        "t": tilde,                                 # similar
        "u": m(99),                                 # large root
        "v": m(113),                                # integral
        "w": m(113) + centred(m(113), ring),        # contour integral
        "x": m(98),                                 # root
        "y": slashed(m(79)),                        # empty set (the small letter o)
        "z": stacked(tilde, m("="), 3),             # congruent
    }
    letters = [chr(c) for c in range(65, 91)] + [chr(c) for c in range(97, 123)]
    return [glyphs[c] for c in letters]


def cyrillic_glyphs():
    """The Cyrillic letters in the order of their translated indices: codes
    36..38, 60..62, 65..94 and 97..126."""
    c = lambda ch: Hershey.glyph("cyrillic", ch)
    dot = c(".")
    source = {
        "$": c("`"), "%": c("$"), "&": with_dots(c("["), dot),   # Ts, Yery, Yo
        "<": c("%"), "=": c("&"), ">": with_dots(c("{"), dot),   # ts, yery, yo
        "[": c("["), "\\": c("]"), "]": c("^"), "^": c("_"),     # Ye, hard sign, Ya, soft sign
        "{": c("{"), "|": c("|"), "}": c("}"), "~": c("~"),
    }
    codes = list(range(36, 39)) + list(range(60, 63)) + list(range(65, 95)) + list(range(97, 127))
    out = []
    for code in codes:
        ch = chr(code)
        out.append(source[ch] if ch in source else c(ch))
    return out


# ---------------------------------------------------------------------------
# The default alphabet: strokes on a 6 x 7 grid with a fixed pitch of 6. A
# glyph is drawn in x 0..4 and moved right by 1 unless a run names its own
# offset. Points are two characters: x, then y (0..9, or a = -1, b = -2).

DOT = "00 10 11 01 00"  # the 1 x 1 square of dots; stored first


def _pt(tok):
    y = tok[1]
    yv = {"a": -1, "b": -2, "c": -3}.get(y)
    return int(tok[0]), (int(y) if yv is None else yv)


def D(*runs):
    """A default-alphabet glyph from run texts "pts" or ("pts", dx, dy)."""
    out = []
    for r in runs:
        if isinstance(r, tuple):
            text, dx, dy = r
        else:
            text, dx, dy = r, 1, 0
        out.append(([_pt(t) for t in text.split()], (dx, dy)))
    return out


def dot_at(dx, dy):
    return (DOT, dx, dy)


TAVALF = {
    "!": D("22 27", dot_at(2.5, 0)),
    '"': D("15 17", "35 37"),
    "#": D("11 16", "31 36", "02 42", "05 45"),
    "$": D("45 36 16 05 04 13 33 42 41 30 10 01", "2b 28"),
    "%": D("00 01 46 47", "06 07 17 16 06", "30 31 41 40 30"),
    "&": D("40 05 06 17 27 36 35 02 01 10 20 42"),
    "'": D("25 27"),
    "(": D("37 25 22 30"),
    ")": D("17 25 22 10"),
    "*": D("22 26", "03 45", "05 43"),
    "+": D("21 25", "03 43"),
    ",": D(dot_at(2.5, 0), "20 1b"),
    "-": D("03 43"),
    ".": D(dot_at(2.5, 0)),
    "/": D("00 47"),
    "0": D("10 01 06 17 37 46 41 30 10", "12 35"),
    "1": D("06 27 20", "10 30"),
    "2": D("06 17 37 46 45 00 40"),
    "3": D("06 17 37 46 45 34 24", "34 43 41 30 10 01"),
    "4": D("30 37 02 42"),
    "5": D("47 07 04 34 43 41 30 10 01"),
    "6": D("36 27 17 06 01 10 30 41 43 34 04"),
    "7": D("07 47 46 22 20"),
    "8": D("17 06 05 14 34 45 46 37 17", "14 03 01 10 30 41 43 34"),
    "9": D("11 20 30 41 46 37 17 06 04 13 43"),
    ":": D(dot_at(2.5, 0), dot_at(2.5, 4)),
    ";": D(dot_at(2.5, 0), "20 1b", dot_at(2.5, 4)),
    "<": D("46 03 40"),
    "=": D("02 42", "05 45"),
    ">": D("06 43 00"),
    "?": D("06 17 37 46 45 23 22", dot_at(2.5, 0)),
    "@": D("31 33 24 13 12 21 31 42 46 37 17 06 01 10 40"),
    # The capital A is the one glyph whose runs are fixed exactly.
    "A": D("00 06 17 37 46 40", ("00 40", 1, 4)),
    "B": D("00 07 37 46 45 34 04", "34 43 41 30 00"),
    "C": D("46 37 17 06 01 10 30 41"),
    "D": D("00 07 27 45 42 20 00"),
    "E": D("47 07 00 40", "04 34"),
    "F": D("47 07 00", "04 34"),
    "G": D("46 37 17 06 01 10 30 41 43 23"),
    "H": D("00 07", "40 47", "04 44"),
    "I": D("17 37", "27 20", "10 30"),
    "J": D("27 47", "47 41 30 10 01"),
    "K": D("00 07", "47 03", "25 40"),
    "L": D("07 00 40"),
    "M": D("00 07 24 47 40"),
    "N": D("00 07 40 47"),
    "O": D("10 01 06 17 37 46 41 30 10"),
    "P": D("00 07 37 46 45 34 04"),
    "Q": D("10 01 06 17 37 46 42 20 10", "22 40"),
    "R": D("00 07 37 46 45 34 04", "24 40"),
    "S": D("46 37 17 06 05 14 34 43 41 30 10 01"),
    "T": D("07 47", "27 20"),
    "U": D("07 01 10 30 41 47"),
    "V": D("07 03 20 43 47"),
    "W": D("07 00 23 40 47"),
    "X": D("00 01 46 47", "07 06 41 40"),
    "Y": D("07 06 24 46 47", "24 20"),
    "Z": D("07 47 46 01 00 40"),
    "[": D("37 17 10 30"),
    "\\": D("07 40"),
    "]": D("17 37 30 10"),
    "^": D("05 27 45"),
    "_": D("0a 4a"),
    "`": D("17 35"),
    "a": D("15 35 44 40", "43 13 02 01 10 30 41"),
    "b": D("07 00 30 41 44 35 05"),
    "c": D("44 35 15 04 01 10 30 41"),
    "d": D("47 40 10 01 04 15 45"),
    "e": D("03 43 44 35 15 04 01 10 40"),
    "f": D("10 16 27 37 46", "05 35"),
    "g": D("41 30 10 01 04 15 45 4a 3b 0b"),
    "h": D("07 00", "04 15 35 44 40"),
    "i": D("15 25 20", "10 30", dot_at(2.5, 6)),
    "j": D("35 3a 2b 1b 0a", dot_at(3.5, 6)),
    "k": D("07 00", "45 02", "13 40"),
    "l": D("17 27 21 30"),
    "m": D("05 00", "04 15 24 20", "24 35 44 40"),
    "n": D("05 00", "04 15 35 44 40"),
    "o": D("15 35 44 41 30 10 01 04 15"),
    "p": D("05 0b", "04 15 35 44 41 30 10 01"),
    "q": D("45 4b", "44 35 15 04 01 10 30 41"),
    "r": D("05 00", "03 25 35 44"),
    "s": D("45 15 04 13 32 41 30 00"),
    "t": D("17 11 20 30 41", "05 35"),
    "u": D("05 01 10 30 41", "45 40"),
    "v": D("05 03 20 43 45"),
    "w": D("05 00 22 40 45"),
    "x": D("05 40", "00 45"),
    "y": D("05 02 11 41", "45 4a 3b 0b"),
    "z": D("05 45 00 40"),
    "{": D("37 27 16 15 04 13 11 20 30"),
    "|": D("20 27"),
    "}": D("17 27 36 35 44 33 31 20 10"),
    "~": D("04 15 33 44"),
}


def tavalf_glyphs():
    """Part 1 of the default alphabet: codes 33..126, then 127..133."""
    out = [TAVALF[chr(c)] for c in range(33, 127)]
    upper_dots = [dot_at(1, 8.5), dot_at(4, 8.5)]
    lower_dots = [dot_at(1, 6.5), dot_at(4, 6.5)]
    for c in "AOU":
        out.append(TAVALF[c] + D(*upper_dots))
    for c in "aou":
        out.append(TAVALF[c] + D(*lower_dots))
    out.append(D("00 06 17 27 36 35 24 14", "24 33 31 20 10"))  # sharp s
    return out


TAVALF_GREEK = {
    "A": TAVALF["A"], "B": TAVALF["B"], "C": D("00 07 47 46"), "D": D("00 27 40 00"),
    "E": TAVALF["E"], "F": D("20 27", "16 05 03 12 32 43 45 36 16"), "G": TAVALF["X"],
    "H": TAVALF["H"], "I": TAVALF["I"], "J": D(dot_at(2.5, 3)), "K": TAVALF["K"],
    "L": D("00 27 40"), "M": TAVALF["M"], "N": TAVALF["N"], "O": TAVALF["O"],
    "P": D("00 07 47 40"), "Q": TAVALF["O"] + D(("10 30", 1, 3.5)), "R": TAVALF["P"],
    "S": D("46 47 07 24 00 40 41"), "T": TAVALF["T"], "U": D("07 04 13 33 44 47", "27 20"),
    "V": D("16 27 36 25 16"), "W": D("00 10 12 04 06 17 37 46 44 32 30 40"),
    "X": D("07 47", "14 34", "00 40"), "Y": TAVALF["Y"], "Z": TAVALF["Z"],
    "a": D("45 44 21 10 01 04 15 25 42 40"),
    "b": D("0b 06 17 27 36 35 24 14", "24 43 41 30 10 01"),
    "c": D("05 22 45", "22 2b"),
    "d": D("37 17 16 34 43 41 30 10 01 03 14 34"),
    "e": D("44 35 15 04 13 33", "13 02 01 10 30 41"),
    "f": D("26 2b", "15 04 02 11 31 42 44 35 15"),
    "g": D("05 4b", "45 0b"),
    "h": D("05 00", "04 15 35 44 4b"),
    "i": D("25 21 30"),
    "j": D("12 34", "14 32"),
    "k": D("05 00", "45 02", "13 40"),
    "l": D("07 17 40", "24 00"),
    "m": D("0b 05 01 10 30 41", "45 40"),
    "n": D("05 20 43 45"),
    "o": TAVALF["o"],
    "p": D("05 45", "15 10", "35 31 40"),
    "q": D("10 02 05 17 37 45 42 30 10", "04 44"),
    "r": D("0b 04 15 35 44 41 30 10 01"),
    "s": D("45 15 04 01 10 30 41 44 35"),
    "t": D("05 45", "25 21 30"),
    "u": D("05 02 13 33 42 45", "26 2b"),
    "v": D("03 43", dot_at(2.5, 0.5), dot_at(2.5, 4.5)),
    "w": D("15 04 01 10 21 30 41 44 35", "21 23"),
    "x": D("37 17 06 15 34", "15 03 02 11 31 4a 3b"),
    "y": D("05 01 10 30 41 45"),
    "z": D("17 37 14 02 01 10 30 4a 3b"),
}


def tavalf_greek_glyphs():
    letters = [chr(c) for c in range(65, 91)] + [chr(c) for c in range(97, 123)]
    return [TAVALF_GREEK[c] for c in letters]


# ---------------------------------------------------------------------------
# Filled outlines from TrueType fonts


def _quad(p0, p1, p2, tol):
    d = math.hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1])
    n = max(1, int(math.ceil(math.sqrt(d / (4 * tol))))) if d > 0 else 1
    out = []
    for k in range(1, n + 1):
        t = k / n
        a, b, c = (1 - t) ** 2, 2 * t * (1 - t), t * t
        out.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))
    return out


def _cubic(p0, p1, p2, p3, tol):
    d = max(math.hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]),
            math.hypot(p1[0] - 2 * p2[0] + p3[0], p1[1] - 2 * p2[1] + p3[1]))
    n = max(1, int(math.ceil(math.sqrt(3 * d / (4 * tol))))) if d > 0 else 1
    out = []
    for k in range(1, n + 1):
        t = k / n
        a, b, c, e = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
        out.append((a * p0[0] + b * p1[0] + c * p2[0] + e * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + e * p3[1]))
    return out


def flatten_contour(points, tags, tol):
    """Polygon of one closed TrueType/CFF contour."""
    n = len(points)
    on = [bool(t & 1) for t in tags]
    cubic = [bool(t & 2) for t in tags]
    start = next((i for i in range(n) if on[i]), None)
    if start is None:  # all off-curve: start at the midpoint of the first two
        p = ((points[0][0] + points[1][0]) / 2, (points[0][1] + points[1][1]) / 2)
        pts = [p] + points[1:] + points[:1]
        return flatten_contour(pts, [1] + list(tags[1:]) + list(tags[:1]), tol)
    seq = [(points[(start + k) % n], on[(start + k) % n], cubic[(start + k) % n]) for k in range(n)]
    seq.append(seq[0])
    out = [seq[0][0]]
    cur = seq[0][0]
    i = 1
    while i < len(seq):
        p, is_on, is_cubic = seq[i]
        if is_on:
            out.append(p)
            cur = p
            i += 1
        elif is_cubic:
            c1, c2, end = seq[i][0], seq[i + 1][0], seq[i + 2][0]
            out += _cubic(cur, c1, c2, end, tol)
            cur = end
            i += 3
        else:
            nxt, nxt_on, _ = seq[i + 1]
            end = nxt if nxt_on else ((p[0] + nxt[0]) / 2, (p[1] + nxt[1]) / 2)
            out += _quad(cur, p, end, tol)
            cur = end
            i += 2 if nxt_on else 1
    return out


def _dp(points, eps):
    if len(points) < 3:
        return list(points)
    (x0, y0), (x1, y1) = points[0], points[-1]
    dx, dy = x1 - x0, y1 - y0
    norm = math.hypot(dx, dy)
    best, idx = -1.0, 0
    for k in range(1, len(points) - 1):
        px, py = points[k]
        d = abs(dy * (px - x0) - dx * (py - y0)) / norm if norm else math.hypot(px - x0, py - y0)
        if d > best:
            best, idx = d, k
    if best <= eps:
        return [points[0], points[-1]]
    return _dp(points[:idx + 1], eps)[:-1] + _dp(points[idx:], eps)


def simplify_closed(points, eps):
    """Closed polygon (last point equals first) simplified with tolerance eps."""
    ring = points[:-1]
    if eps <= 0 or len(ring) <= 4:
        return list(points)
    far = max(range(len(ring)), key=lambda k: math.hypot(ring[k][0] - ring[0][0], ring[k][1] - ring[0][1]))
    a = _dp(ring[:far + 1], eps)
    b = _dp(ring[far:] + [ring[0]], eps)
    out = a[:-1] + b
    if len(out) < 4:
        return list(points)
    return out


def _clean(points):
    out = []
    for p in points:
        if not out or p != out[-1]:
            out.append(p)
    if out[0] != out[-1]:
        out.append(out[0])
    return out


def outline_glyph(face, char, scale, limit=MAX_FILL_POINTS):
    import freetype
    face.load_char(char, freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP)
    o = face.glyph.outline
    pts = [(x * scale, y * scale) for x, y in o.points]
    contours = []
    first = 0
    for last in o.contours:
        poly = flatten_contour(pts[first:last + 1], o.tags[first:last + 1], 0.2)
        contours.append(poly)
        first = last + 1
    contours = [c for c in contours if len(c) >= 3]
    if not contours:
        fail("%r: no outline" % char)
    if len(contours) > MAX_FILL_CONTOURS:
        fail("%r: %d contours, at most %d fit" % (char, len(contours), MAX_FILL_CONTOURS))
    for eps in (0.0, 0.3, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0):
        result = []
        for c in contours:
            ring = _clean([(int(round(x)), int(round(y))) for x, y in c])
            ring = _clean(simplify_closed(ring, eps))
            if len(ring) >= 4:
                result.append(ring)
        total = sum(len(r) for r in result)
        if total <= limit:
            return [(r, (0, 0)) for r in result]
    fail("%r: outline does not fit into %d points" % (char, limit))


def outline_font(file_name):
    import freetype
    face = freetype.Face(os.path.join(LIBERATION_DIR, file_name))
    face.load_char("H", freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING)
    cap = face.glyph.outline.get_bbox().yMax
    scale = 200.0 / cap
    chars = [chr(c) for c in range(33, 127)] + list("\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df")
    return [outline_glyph(face, ch, scale) for ch in chars]


# ---------------------------------------------------------------------------
# Tables


class Table:
    """Coordinate pool plus one index table per part."""

    def __init__(self, name, filled=False, translate=True):
        self.name = name
        self.filled = filled
        self.factor = FILL_SHIFT if filled else STROKE_SHIFT
        self.translate = translate
        self.x = []
        self.y = []
        self.exact = {}
        self.shapes = {}
        self.indexes = []  # (name, words, records)

    def _representable(self, v):
        b = v / self.factor
        return b == int(b) and -128 <= b <= 127

    def reserve(self, points):
        """Stores points now, so that they come first in the coordinate table."""
        self._store([(int(x), int(y)) for x, y in list(points)], (0, 0))

    def _store(self, points, offset):
        """Coordinate position of points and the offset to draw them with."""
        key = tuple(points)
        if key in self.exact:
            return self.exact[key], offset
        x0, y0 = points[0]
        shape = tuple((x - x0, y - y0) for x, y in points)
        if self.translate and shape in self.shapes:
            start, (sx, sy) = self.shapes[shape]
            moved_offset = (offset[0] + x0 - sx, offset[1] + y0 - sy)
            if self._representable(moved_offset[0]) and self._representable(moved_offset[1]):
                return start, moved_offset
        start = len(self.x) + 1
        for x, y in points:
            if self.filled:
                if not (-32768 <= x <= 32767 and -32768 <= y <= 32767):
                    fail("%s: coordinate (%d, %d) outside int16" % (self.name, x, y))
            elif not (-128 <= x <= 127 and -128 <= y <= 127):
                fail("%s: coordinate (%d, %d) outside a byte" % (self.name, x, y))
            self.x.append(x)
            self.y.append(y)
        self.exact[key] = start
        self.shapes.setdefault(shape, (start, (x0, y0)))
        return start, offset

    def _offset_byte(self, v):
        b = v / self.factor
        if b != int(b) or not -128 <= b <= 127:
            fail("%s: offset %g cannot be stored" % (self.name, v))
        return int(b) & 0xFF

    def record(self, glyph):
        words = [0]
        for points, (dx, dy) in glyph:
            if not points:
                fail("%s: empty run" % self.name)
            for x, y in points:
                if x != int(x) or y != int(y):
                    fail("%s: non-integer point" % self.name)
            start, (dx, dy) = self._store([(int(x), int(y)) for x, y in points], (dx, dy))
            n = len(points)
            if dx == 0 and dy == 0:
                words += [n, start]
            else:
                w = (self._offset_byte(dy) << 8) | self._offset_byte(dx)
                if w >= 0x8000:
                    w -= 0x10000
                words += [-n, start, w]
        if len(words) == 1:
            fail("%s: glyph without runs" % self.name)
        words[0] = len(words)
        return words

    def add_index(self, name, glyphs):
        if self.filled:
            for g in glyphs:
                check_filled(self.name, g)
        words = []
        for g in glyphs:
            words += self.record(g)
        for w in words:
            if not -32768 <= w <= 32767:
                fail("%s: index word %d outside int16" % (self.name, w))
        self.indexes.append((name, words, len(glyphs)))

    def packed(self):
        out = []
        for x, y in zip(self.x, self.y):
            w = ((y & 0xFF) << 8) | (x & 0xFF)
            out.append(w - 0x10000 if w >= 0x8000 else w)
        return out


def check_filled(name, glyph):
    points = sum(len(p) for p, _ in glyph)
    if len(glyph) > MAX_FILL_CONTOURS:
        fail("%s: filled glyph with %d contours" % (name, len(glyph)))
    if points > MAX_FILL_POINTS or points + len(glyph) - 1 > FILL_POLYGON_SIZE:
        fail("%s: filled glyph with %d points" % (name, points))
    for p, _ in glyph:
        if p[0] != p[-1]:
            fail("%s: open contour" % name)


# ---------------------------------------------------------------------------
# Output

HERSHEY_NOTICE = """\
Hershey fonts from Debian's hershey-fonts-data ({files}),
converted by tools/gen_fonts.py. The Hershey Fonts were originally created by Dr. A. V.
Hershey while working at the U. S. National Bureau of Standards. The format of
the Font data in this distribution was originally created by James Hurt,
Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821. See
licences/hershey-fonts.txt.

Accented letters are composed from the letters and dot of the font; the
other accents and the sharp s are drawn by the generator."""

DEFAULT_NOTICE = """\
The default alphabet, designed for this library in tools/gen_fonts.py."""

LIBERATION_NOTICE = """\
Outlines flattened with FreeType from Debian's fonts-liberation2:
{files}.
Digitized data copyright (c) 2010 Google Corporation. Copyright (c) 2012
Red Hat, Inc. These glyph tables are a Modified Version of that Font Software
and are licensed under the SIL Open Font License, Version 1.1; see
licences/liberation-fonts-OFL.txt. They do not carry the Reserved Font Names."""


def c_array(decl, values, per_line=12):
    lines = ["const int16_t %s[%d] = {" % (decl, len(values))]
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    lines.append("};")
    return "\n".join(lines)


def write_unit(file_name, title, notice, tables, declarations):
    body = []
    for t in tables:
        if t.filled:
            body.append(c_array(t.name + "_x", t.x))
            body.append(c_array(t.name + "_y", t.y))
            declarations.append("extern const int16_t %s_x[%d];" % (t.name, len(t.x)))
            declarations.append("extern const int16_t %s_y[%d];" % (t.name, len(t.y)))
        else:
            p = t.packed()
            body.append(c_array(t.name + "_coords", p))
            declarations.append("extern const int16_t %s_coords[%d];" % (t.name, len(p)))
        for name, words, records in t.indexes:
            body.append("// %d glyph records" % records)
            body.append(c_array(name, words))
            declarations.append("extern const int16_t %s[%d];  // %d records" % (name, len(words), records))
    lines = [title, ""]
    for paragraph in notice.split("\n\n"):
        lines += textwrap.wrap(" ".join(paragraph.split()), 76) + [""]
    lines.append("Generated by tools/gen_fonts.py; never edit by hand.")
    comment = "\n".join("// " + l if l else "//" for l in lines)
    text = (comment + "\n#include \"glyph_tables.h\"\n\nnamespace tav::glyphs {\n\n" +
            "\n\n".join(body) + "\n\n}  // namespace tav::glyphs\n")
    with open(os.path.join(OUT_DIR, file_name), "w") as f:
        f.write(text)


def write_header(declarations):
    text = """// Glyph tables of the vector fonts, compiled into the library.
//
// Generated by tools/gen_fonts.py; never edit by hand. The data sources and
// their licences are named at the head of each glyphs_*.cpp file.
#pragma once

#include <cstdint>

namespace tav::glyphs {

""" + "\n".join(declarations) + "\n\n}  // namespace tav::glyphs\n"
    with open(os.path.join(OUT_DIR, "glyph_tables.h"), "w") as f:
        f.write(text)


def write_licences():
    os.makedirs(LICENCE_DIR, exist_ok=True)
    with open(HERSHEY_COPYRIGHT, encoding="utf-8") as f:
        text = f.read()
    start = text.index("License: hershey-license")
    end = text.index("License: GPL-2+", start)
    block = text[start:end].strip().split("\n")[1:]
    notice = "\n".join(l[1:] if l.startswith(" ") else l for l in block)
    with open(os.path.join(LICENCE_DIR, "hershey-fonts.txt"), "w") as f:
        f.write("The glyph tables of the stroked fonts (src/text/glyph_tables/glyphs_*.cpp\n"
                "except glyphs_default.cpp, glyphs_sans.cpp and glyphs_serif.cpp) are\n"
                "converted from the Hershey fonts as distributed in Debian's\n"
                "hershey-fonts-data package (Copyright: 1967 Dr. A. V. Hershey, James Hurt;\n"
                "downloaded from http://emergent.unpythonic.net/software/hershey).\n"
                "Their notice:\n\n" + notice.rstrip() + "\n")
    with open(LIBERATION_COPYRIGHT, encoding="utf-8", errors="replace") as f:
        text = f.read()
    start = text.index("Copyright:")
    end = text.index("\nFiles:", start) if "\nFiles:" in text[start:] else len(text)
    block = text[start:end].rstrip().split("\n")
    out = []
    for l in block:
        if l.startswith("Copyright:") or l.startswith("License:"):
            continue
        l = l[1:] if l.startswith(" ") else l
        out.append("" if l == "." else l)
    licence = "\n".join(out).replace("substituting ? in part or in whole ?", "substituting -- in part or in whole --")
    licence = licence.replace("\ufffd", "-")
    with open(os.path.join(LICENCE_DIR, "liberation-fonts-OFL.txt"), "w") as f:
        f.write("The glyph tables of the filled outline fonts (src/text/glyph_tables/\n"
                "glyphs_sans.cpp and glyphs_serif.cpp) are a Modified Version of the\n"
                "Liberation Sans and Liberation Serif fonts of Debian's fonts-liberation2\n"
                "package, converted to polygons by tools/gen_fonts.py. They are licensed\n"
                "under the SIL Open Font License, Version 1.1, below.\n\n" + licence.strip() + "\n")


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    decl = []

    t = Table("default_alphabet", translate=False)
    t.reserve(_pt(p) for p in DOT.split())
    t.add_index("default_roman_index", tavalf_glyphs())
    t.add_index("default_greek_index", tavalf_greek_glyphs())
    if t.exact.get(tuple(_pt(p) for p in DOT.split())) != 1:
        fail("the dot square must be the first coordinates of the default alphabet")
    write_unit("glyphs_default.cpp", "Glyph tables of the default alphabet (6 x 7 grid, fixed pitch).",
               DEFAULT_NOTICE, [t], decl)

    t = Table("simplex")
    t.add_index("simplex_roman_index", ascii_glyphs("rowmans") + umlauts("rowmans", 1))
    t.add_index("simplex_greek_index", greek_glyphs("greek"))
    write_unit("glyphs_simplex.cpp", "Glyph tables of the simplex font.",
               HERSHEY_NOTICE.format(files="rowmans.jhf, greek.jhf"), [t], decl)

    t = Table("duplex")
    t.add_index("duplex_roman_index", ascii_glyphs("rowmand") + umlauts("rowmand", 2))
    write_unit("glyphs_duplex.cpp", "Glyph tables of the duplex font.",
               HERSHEY_NOTICE.format(files="rowmand.jhf"), [t], decl)

    t = Table("triplex")
    t.add_index("triplex_roman_index", ascii_glyphs("rowmant") + umlauts("rowmant", 3))
    write_unit("glyphs_triplex.cpp", "Glyph tables of the triplex font.",
               HERSHEY_NOTICE.format(files="rowmant.jhf"), [t], decl)

    roman = Table("complex_roman")
    roman.add_index("complex_roman_index",
                    ascii_glyphs("timesr") + umlauts("timesr", 2) + accented_letters("timesr", 2))
    greek = Table("complex_greek")
    greek.add_index("complex_greek_index", greek_glyphs("timesg"))
    italic = Table("complex_italic")
    italic_letters = [Hershey.glyph("timesi", chr(c)) for c in range(97, 123)]
    dot = Hershey.glyph("timesi", ".")
    italic_letters += [with_dots(Hershey.glyph("timesi", c), dot) for c in "aou"]
    italic.add_index("complex_italic_index", italic_letters)
    write_unit("glyphs_complex.cpp", "Glyph tables of the complex roman, Greek and italic parts.",
               HERSHEY_NOTICE.format(files="timesr.jhf, timesg.jhf, timesi.jhf"), [roman, greek, italic], decl)

    t = Table("script")
    letters = [Hershey.glyph("scriptc", chr(c)) for c in list(range(65, 91)) + list(range(97, 123))]
    t.add_index("script_index", letters + umlauts("scriptc", 2, shear=0.3))
    write_unit("glyphs_script.cpp", "Glyph tables of the script part.",
               HERSHEY_NOTICE.format(files="scriptc.jhf"), [t], decl)

    t = Table("math")
    t.add_index("math_index", math_glyphs())
    write_unit("glyphs_math.cpp", "Glyph tables of the mathematical symbols.",
               HERSHEY_NOTICE.format(files="mathlow.jhf") +
               "\n\nThe circled operators, double arrows, for-all, or and and signs are drawn by the generator.",
               [t], decl)

    t = Table("cyrillic")
    t.add_index("cyrillic_index", cyrillic_glyphs())
    write_unit("glyphs_cyrillic.cpp", "Glyph tables of the Cyrillic part.",
               HERSHEY_NOTICE.format(files="cyrillic.jhf"), [t], decl)

    groman = Table("gothic_roman")
    groman.add_index("gothic_roman_index", ascii_glyphs("gothiceng"))
    gitalic = Table("gothic_italic")
    gitalic.add_index("gothic_italic_index",
                      [Hershey.glyph("gothicita", chr(c)) for c in list(range(65, 91)) + list(range(97, 123))])
    gscript = Table("gothic_script")
    gscript.add_index("gothic_script_index",
                      [Hershey.glyph("gothicger", chr(c)) for c in list(range(65, 91)) + list(range(97, 123))] +
                      umlauts("gothicger", 3))
    write_unit("glyphs_gothic.cpp", "Glyph tables of the gothic roman, italic and script parts.",
               HERSHEY_NOTICE.format(files="gothiceng.jhf, gothicita.jhf, gothicger.jhf"),
               [groman, gitalic, gscript], decl)

    sans = []
    for name, file_name in (("sans_regular", "LiberationSans-Regular.ttf"),
                            ("sans_bold", "LiberationSans-Bold.ttf"),
                            ("sans_italic", "LiberationSans-Italic.ttf")):
        t = Table(name, filled=True)
        t.add_index(name + "_index", outline_font(file_name))
        sans.append(t)
    write_unit("glyphs_sans.cpp", "Glyph tables of the filled sans-serif fonts.",
               LIBERATION_NOTICE.format(files="LiberationSans-Regular.ttf, -Bold.ttf and -Italic.ttf"), sans, decl)

    t = Table("serif_regular", filled=True)
    t.add_index("serif_regular_index", outline_font("LiberationSerif-Regular.ttf"))
    write_unit("glyphs_serif.cpp", "Glyph tables of the filled serif font.",
               LIBERATION_NOTICE.format(files="LiberationSerif-Regular.ttf"), [t], decl)

    write_header(decl)
    write_licences()


if __name__ == "__main__":
    try:
        import freetype  # noqa: F401
    except ImportError:
        sys.exit("gen_fonts.py: needs FreeType for Python (Debian: apt-get install python3-freetype; "
                 "run with /usr/bin/python3)")
    try:
        main()
    except GenError as e:
        sys.exit("gen_fonts.py: " + str(e))
