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
  histog  n x1 ... xn               -> a line "count", then count lines
                                       "bits number" from numpy.unique, bits
                                       the float's bit pattern as an integer;
                                       then "nan 1" for each NaN
  getmat  p wx wy nx ny xa xe ya ye zval n x1 y1 z1 ... xn yn zn
                                    -> nx * ny node values (node (i, j) at
                                       i * ny + j): inverse-distance weights
                                       1 / d^p of the points whose window of
                                       wx, wy grid steps holds the node, an
                                       exact hit fixing the node (the last one
                                       wins), zval where no point reaches;
                                       the nodes in single precision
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


def histog(v):
    import numpy
    n = int(v[0])
    x = numpy.array(v[1:1 + n], dtype=numpy.float32)
    del v[:1 + n]
    finite = x[~numpy.isnan(x)]
    values, counts = numpy.unique(finite, return_counts=True)
    nans = int(numpy.isnan(x).sum())
    print(len(values) + nans)
    for value, count in zip(values, counts):
        print(int(numpy.array([value], dtype=numpy.float32).view(numpy.uint32)[0]), int(count))
    for _ in range(nans):
        print("nan 1")


def getmat(v):
    import numpy
    f32 = numpy.float32
    p, wx, wy, nx, ny = v[0], int(v[1]), int(v[2]), int(v[3]), int(v[4])
    xa, xe, ya, ye, zval, n = f32(v[5]), f32(v[6]), f32(v[7]), f32(v[8]), f32(v[9]), int(v[10])
    pts = numpy.array(v[11:11 + 3 * n], dtype=numpy.float32).reshape(n, 3)
    del v[:11 + 3 * n]
    dx = f32((xe - xa) / f32(nx - 1))
    dy = f32((ye - ya) / f32(ny - 1))
    gxn = (xa + numpy.arange(nx, dtype=numpy.float32) * dx).astype(numpy.float64)
    gyn = (ya + numpy.arange(ny, dtype=numpy.float32) * dy).astype(numpy.float64)
    col = numpy.arange(1, nx + 1)[:, None]
    row = numpy.arange(1, ny + 1)[None, :]
    wsum = numpy.zeros((nx, ny))
    zsum = numpy.zeros((nx, ny))
    count = numpy.zeros((nx, ny), dtype=numpy.int64)
    hit = numpy.zeros((nx, ny), dtype=bool)
    hitz = numpy.zeros((nx, ny))
    for x, y, z in pts:
        if not (numpy.isfinite(x) and numpy.isfinite(y) and numpy.isfinite(z)):
            continue
        gx = (float(x) - float(xa)) / float(dx) + 1.0
        gy = (float(y) - float(ya)) / float(dy) + 1.0
        # int() truncates toward zero, as the window bounds do
        inside = ((col >= max(1, math.trunc(gx - wx) + 1)) & (col <= math.trunc(gx + wx)) &
                  (row >= max(1, math.trunc(gy - wy) + 1)) & (row <= math.trunc(gy + wy)))
        d2 = (float(x) - gxn)[:, None] ** 2 + (float(y) - gyn)[None, :] ** 2
        exact = inside & (d2 == 0.0)
        hit |= exact
        hitz[exact] = float(z)
        near = inside & (d2 != 0.0)
        with numpy.errstate(divide="ignore"):
            w = numpy.where(near, 1.0 / numpy.sqrt(numpy.where(near, d2, 1.0)) ** p, 0.0)
        wsum += w
        zsum += w * float(z)
        count += near
    out = numpy.where(count > 0, zsum / numpy.where(wsum > 0, wsum, 1.0), float(zval))
    out = numpy.where(hit, hitz, out)
    for value in out.reshape(-1):
        print(repr(float(value)))


def main():
    task, path = sys.argv[1], sys.argv[2]
    with open(path) as f:
        values = [float(w) for w in f.read().split()]
    task = {"bezier": bezier, "moment": moment, "trfco": trfco, "spline": spline, "knots": spline_with_knots,
            "contours": contours, "histog": histog, "getmat": getmat}[task]
    while values:
        task(values)


main()
