#!/usr/bin/python3
"""Independent checks of triangulations and triangle contours.

Usage: triangle_oracle.py TASK INPUT

  check     n x1 y1 ... xn yn t a1 b1 c1 ... at bt ct   (1-based vertices)
            -> "distinct hull bad_orientation bad_circle": the number of
               distinct points, of points on the convex hull (points on hull
               edges included), of triangles that are not counter-clockwise
               and of triangles with a point strictly inside their
               circumcircle. Exact: every float is an integer multiple of a
               power of two, the tests run on Python integers.
  tricontour n x1 y1 z1 ... t a1 b1 c1 ... level
            -> per segment of matplotlib's tricontour (Agg, no display) a
               line "x1 y1 x2 y2"; exits with 77 when matplotlib is missing.
"""
import sys
from fractions import Fraction


def exact_points(values):
    fr = [Fraction(v) for v in values]
    scale = 1
    for f in fr:
        scale = max(scale, f.denominator)
    return [int(f * scale) for f in fr]


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def hull_count(pts):
    """Points on the convex hull boundary, collinear ones included."""
    pts = sorted(set(pts))
    if len(pts) < 3:
        return len(pts)

    def chain(seq):
        out = []
        for p in seq:
            while len(out) >= 2 and cross(out[-2], out[-1], p) < 0:
                out.pop()
            out.append(p)
        return out

    lower, upper = chain(pts), chain(reversed(pts))
    return len(set(lower[:-1] + upper[:-1]))


def in_circle(a, b, c, d):
    adx, ady = a[0] - d[0], a[1] - d[1]
    bdx, bdy = b[0] - d[0], b[1] - d[1]
    cdx, cdy = c[0] - d[0], c[1] - d[1]
    return ((adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
            (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady))


def check(v):
    import numpy
    n = int(v[0])
    coords = v[1:1 + 2 * n]
    t = int(v[1 + 2 * n])
    tri = [int(w) - 1 for w in v[2 + 2 * n:2 + 2 * n + 3 * t]]
    del v[:2 + 2 * n + 3 * t]
    ints = exact_points(coords)
    pts = [(ints[2 * i], ints[2 * i + 1]) for i in range(n)]
    distinct = sorted(set(pts))
    xy = numpy.array(distinct, dtype=float)
    scale = max(1.0, float(numpy.abs(xy).max()))
    xs, ys = xy[:, 0] / scale, xy[:, 1] / scale
    bad_orientation = bad_circle = 0
    for k in range(t):
        a, b, c = pts[tri[3 * k]], pts[tri[3 * k + 1]], pts[tri[3 * k + 2]]
        if cross(a, b, c) <= 0:
            bad_orientation += 1
            continue
        # Candidates near the circle by floating point, decided exactly.
        fa, fb, fc = [numpy.array(p, dtype=float) / scale for p in (a, b, c)]
        d = 2 * (fa[0] * (fb[1] - fc[1]) + fb[0] * (fc[1] - fa[1]) + fc[0] * (fa[1] - fb[1]))
        near = numpy.ones(len(distinct), dtype=bool)
        if d != 0:
            sa, sb, sc = fa @ fa, fb @ fb, fc @ fc
            ux = (sa * (fb[1] - fc[1]) + sb * (fc[1] - fa[1]) + sc * (fa[1] - fb[1])) / d
            uy = (sa * (fc[0] - fb[0]) + sb * (fa[0] - fc[0]) + sc * (fb[0] - fa[0])) / d
            r = numpy.hypot(fa[0] - ux, fa[1] - uy)
            if numpy.isfinite(r):
                near = numpy.hypot(xs - ux, ys - uy) <= r * (1 + 1e-6) + 1e-12
        for i in numpy.nonzero(near)[0]:
            p = distinct[i]
            if p in (a, b, c):
                continue
            if in_circle(a, b, c, p) > 0:
                bad_circle += 1
                break
    print(len(distinct), hull_count(pts), bad_orientation, bad_circle)


def tricontour(v):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        import matplotlib.tri as mtri
        import numpy
    except ImportError:
        sys.exit(77)
    n = int(v[0])
    p = numpy.array(v[1:1 + 3 * n], dtype=float).reshape(n, 3)
    t = int(v[1 + 3 * n])
    tri = numpy.array(v[2 + 3 * n:2 + 3 * n + 3 * t], dtype=int).reshape(t, 3) - 1
    level = v[2 + 3 * n + 3 * t]
    del v[:3 + 3 * n + 3 * t]
    triangulation = mtri.Triangulation(p[:, 0], p[:, 1], tri)
    fig, ax = plt.subplots()
    cs = ax.tricontour(triangulation, p[:, 2], levels=[level])
    for line in cs.allsegs[0]:
        for k in range(len(line) - 1):
            print(*(repr(float(w)) for w in (line[k][0], line[k][1], line[k + 1][0], line[k + 1][1])))
    plt.close(fig)


def main():
    task, path = sys.argv[1], sys.argv[2]
    with open(path) as f:
        values = [float(w) for w in f.read().split()]
    task = {"check": check, "tricontour": tricontour}[task]
    while values:
        task(values)


main()
