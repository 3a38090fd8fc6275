#!/usr/bin/python3
"""Independent reference values for the numerical utilities.

Usage: numerics_oracle.py TASK INPUT

Each task reads whitespace-separated numbers from INPUT, one record after the
other, and prints the results of each record in turn:

  bezier  n np x1 y1 ... xn yn      -> np lines "x y" (Bernstein sums)
  moment  n x1 ... xn               -> mean, average deviation, variance,
                                       standard deviation, skewness, kurtosis
  trfco   kind a b c                -> the converted triple (math.atan2 etc.)
  spline  mode k m logx n x... y... [m + 1 abscissae unless mode is 4]
                                    -> m + 1 lines "x y" from SciPy; exits with
                                       77 when SciPy is missing
  knots   mode k m n x... y... knots(n + k)... [m + 1 abscissae unless mode 4]
                                    -> m + 1 lines "x y" from SciPy with the
                                       given knots, which must follow the
                                       not-a-knot rule (else exit 3); 77 when
                                       SciPy is missing
  contours nx ny level z[0..nx*ny-1] (z[i * ny + j])
                                    -> per line of the level, from
                                       scikit-image's find_contours: a line
                                       "count closed", then count lines "i j"
                                       in grid index coordinates; exits with
                                       77 when scikit-image is missing
"""
import math
import statistics
import sys


def bezier(v):
    n, np_ = int(v[0]), int(v[1])
    pts = [(v[2 + 2 * i], v[3 + 2 * i]) for i in range(n)]
    del v[:2 + 2 * n]
    for i in range(np_):
        t = i / (np_ - 1)
        x = y = 0.0
        for j, (px, py) in enumerate(pts):
            b = math.comb(n - 1, j) * t ** j * (1 - t) ** (n - 1 - j)
            x += b * px
            y += b * py
        print(repr(x), repr(y))


def moment(v):
    n = int(v[0])
    xs = v[1:1 + n]
    del v[:1 + n]
    mean = statistics.mean(xs)
    print(repr(mean))
    print(repr(sum(abs(x - mean) for x in xs) / n))
    print(repr(statistics.variance(xs)))
    s = statistics.stdev(xs)
    print(repr(s))
    print(repr(sum(((x - mean) / s) ** 3 for x in xs) / n))
    print(repr(sum(((x - mean) / s) ** 4 for x in xs) / n - 3))


def deg(a):
    return math.degrees(a)


def trfco(v):
    kind, a, b, c = int(v[0]), v[1], v[2], v[3]
    del v[:4]
    if kind == 1:  # degrees to radians
        out = (math.radians(a), b, c)
    elif kind == 2:  # polar (angle, radius) to rectangular
        out = (b * math.cos(math.radians(a)), b * math.sin(math.radians(a)), c)
    elif kind == 3:  # rectangular to polar
        out = (deg(math.atan2(b, a)), math.hypot(a, b), c)
    elif kind == 4:  # spherical (lon, lat, r) to rectangular
        lo, la = math.radians(a), math.radians(b)
        out = (c * math.cos(la) * math.cos(lo), c * math.cos(la) * math.sin(lo), c * math.sin(la))
    elif kind == 5:  # rectangular to spherical
        out = (deg(math.atan2(b, a)), deg(math.atan2(c, math.hypot(a, b))), math.sqrt(a * a + b * b + c * c))
    elif kind == 6:  # cylindrical (angle, rho, z) to rectangular
        out = (b * math.cos(math.radians(a)), b * math.sin(math.radians(a)), c)
    elif kind == 7:  # rectangular to cylindrical
        out = (deg(math.atan2(b, a)), math.hypot(a, b), c)
    elif kind == 8:  # cylindrical to spherical
        out = (a, deg(math.atan2(c, b)), math.hypot(b, c))
    else:  # spherical to cylindrical
        out = (a, c * math.cos(math.radians(b)), c * math.sin(math.radians(b)))
    print(*(repr(float(o)) for o in out))


def not_a_knot(t, k):
    """Knots of order k (degree k - 1) from the textbook not-a-knot rule."""
    n = len(t)
    if k % 2 == 0:
        inner = [t[i - k // 2] for i in range(k, n)]
    else:
        h = (k - 1) // 2
        inner = [(t[i - h] + t[i - h - 1]) / 2 for i in range(k, n)]
    return [t[0]] * k + inner + [t[-1]] * k


def spline(v):
    try:
        from scipy.interpolate import make_interp_spline
    except ImportError:
        sys.exit(77)
    mode, k, m, logx, n = (int(a) for a in v[:5])
    x = v[5:5 + n]
    y = v[5 + n:5 + 2 * n]
    given = v[5 + 2 * n:5 + 2 * n + m + 1] if mode != 4 else []
    del v[:5 + 2 * n + len(given)]
    degree = k - 1
    if mode == 4:
        t = [0.0]
        for i in range(n - 1):
            t.append(t[-1] + math.hypot(x[i + 1] - x[i], y[i + 1] - y[i]))
        knots = not_a_knot(t, k)
        sx = make_interp_spline(t, x, k=degree, t=knots)
        sy = make_interp_spline(t, y, k=degree, t=knots)
        for i in range(m + 1):
            s = t[0] + i * (t[-1] - t[0]) / m
            print(repr(float(sx(s))), repr(float(sy(s))))
    else:
        # Odd degrees and degree 2 use SciPy's own not-a-knot knots; other
        # degrees get the textbook knots.
        if degree % 2 == 1 or degree == 2:
            sp = make_interp_spline(x, y, k=degree)
        else:
            sp = make_interp_spline(x, y, k=degree, t=not_a_knot(x, k))
        for i in range(m + 1):
            xv = given[i]
            print(repr(xv), repr(float(sp(xv))))


def spline_with_knots(v):
    try:
        from scipy.interpolate import make_interp_spline
    except ImportError:
        sys.exit(77)
    mode, k, m, n = (int(a) for a in v[:4])
    x = v[4:4 + n]
    y = v[4 + n:4 + 2 * n]
    knots = v[4 + 2 * n:4 + 3 * n + k]
    given = v[4 + 3 * n + k:4 + 3 * n + k + m + 1] if mode != 4 else []
    del v[:4 + 3 * n + k + len(given)]
    t = x
    if mode == 4:
        t = [0.0]
        for i in range(n - 1):
            t.append(t[-1] + math.hypot(x[i + 1] - x[i], y[i + 1] - y[i]))
    # The knots handed over are single precision; the last k lie a little
    # beyond the last abscissa.
    rule = not_a_knot(t, k)
    scale = max(abs(a) for a in t) or 1.0
    worst = max(abs(a - b) for a, b in zip(knots, rule))
    if worst > 1e-6 * scale:
        print("knots differ from the not-a-knot rule by", worst, file=sys.stderr)
        sys.exit(3)
    if mode == 4:
        sx = make_interp_spline(t, x, k=k - 1, t=knots)
        sy = make_interp_spline(t, y, k=k - 1, t=knots)
        for i in range(m + 1):
            s = t[0] + i * (t[-1] - t[0]) / m
            print(repr(float(sx(s))), repr(float(sy(s))))
    else:
        sp = make_interp_spline(x, y, k=k - 1, t=knots)
        for i in range(m + 1):
            print(repr(given[i]), repr(float(sp(given[i]))))


def contours(v):
    try:
        import numpy
        from skimage import measure
    except ImportError:
        sys.exit(77)
    nx, ny, level = int(v[0]), int(v[1]), v[2]
    z = numpy.array(v[3:3 + nx * ny], dtype=numpy.float64).reshape(nx, ny)
    del v[:3 + nx * ny]
    for line in measure.find_contours(z, level):
        closed = bool(len(line) > 2 and (line[0] == line[-1]).all())
        print(len(line), int(closed))
        for i, j in line:
            print(repr(float(i)), repr(float(j)))


def main():
    task, path = sys.argv[1], sys.argv[2]
    with open(path) as f:
        values = [float(w) for w in f.read().split()]
    task = {"bezier": bezier, "moment": moment, "trfco": trfco, "spline": spline, "knots": spline_with_knots,
            "contours": contours}[task]
    while values:
        task(values)


main()
