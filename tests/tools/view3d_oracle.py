#!/usr/bin/env python3
"""3-D views computed on their own, for the tests of the 3-D axis systems.

Usage: view3d_oracle.py TASK FILE. FILE holds whitespace-separated numbers;
the first line of every task is the view:
  Lx Ly Lz  ex ey ez  fx fy fz  up half  near far  s cx cy
(box lengths, view point and focus in box coordinates, up angle and half
view angle in radians, near and far distance (far <= 0: none), projection
scale and centre). The view is built as a camera looking from e to f: the
screen x axis is horizontal (perpendicular to the line of sight and to Z),
the screen y axis completes the right-handed frame, both turned by the up
angle; the perspective divides by tan(half) times the distance along the
line of sight.

Tasks, with what follows the view line and what is printed:
  project  n, then n box points        -> n lines "px py"
  worl     n, then n segments (6 each) -> per segment "x0 y0 z0 x1 y1 z1" of
                                          its part inside the box, or "none"
  eye      n, then n segments (6 each) -> per segment the plot coordinates
                                          "px0 py0 px1 py1" of its part in the
                                          view volume, or "none"
  hidden   nx ny, x (nx), y (ny), z (nx*ny, z[i*ny+j]), axis limits
           xa xe ya ye za ze, then m drawn pieces (4 each, plot units)
                                       -> "agree total": samples of the mesh
                                          lines, classified by a z-buffer of
                                          the surface's triangles at one plot
                                          unit per pixel, that are drawn when
                                          visible and not drawn when hidden
"""
import math
import sys


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [a[0] / n, a[1] / n, a[2] / n]


class View:
    def __init__(self, v):
        self.L = v[0:3]
        self.e = v[3:6]
        f = v[6:9]
        up, half = v[9], v[10]
        self.near, self.far = v[11], v[12]
        self.s, self.cx, self.cy = v[13], v[14], v[15]
        d = sub(self.e, f)
        if math.hypot(d[0], d[1]) < 1e-6:
            self.g = [0.0, 0.0, 1.0]
            h, u = [1.0, 0.0, 0.0], [0.0, 1.0, 0.0]
        else:
            self.g = unit(d)
            h = unit(cross([0.0, 0.0, 1.0], self.g))
            u = cross(self.g, h)
        c, sn = math.cos(up), math.sin(up)
        self.r1 = [c * h[k] - sn * u[k] for k in range(3)]
        self.r2 = [sn * h[k] + c * u[k] for k in range(3)]
        self.t = math.tan(min(half, math.pi / 2 - 1e-12))

    def homogeneous(self, p):
        q = sub(p, self.e)
        sigma = -dot(self.g, q)
        w = self.t * sigma
        depth = self.t * (sigma - self.near)
        if self.far > 0:
            depth /= 1 - self.near / self.far
        return [dot(self.r1, q), dot(self.r2, q), depth, w]

    def plot(self, hpt):
        return (self.cx + self.s * hpt[0] / hpt[3], self.cy - self.s * hpt[1] / hpt[3])

    def sigma(self, p):
        return -dot(self.g, sub(p, self.e))


def box_clip(view, a, b):
    """Liang-Barsky against the closed box."""
    t0, t1 = 0.0, 1.0
    for k in range(3):
        lo, hi = -view.L[k] / 2, view.L[k] / 2
        d = b[k] - a[k]
        for p, q in ((-d, a[k] - lo), (d, hi - a[k])):
            if p == 0:
                if q < 0:
                    return None
                continue
            r = q / p
            if p < 0:
                t0 = max(t0, r)
            else:
                t1 = min(t1, r)
    if t0 > t1:
        return None
    return ([a[k] + t0 * (b[k] - a[k]) for k in range(3)], [a[k] + t1 * (b[k] - a[k]) for k in range(3)])


def eye_clip(view, a, b):
    """Liang-Barsky in homogeneous space against the view volume."""
    ha, hb = view.homogeneous(a), view.homogeneous(b)

    def bounds(h):
        return [h[3] + h[0], h[3] - h[0], h[3] + h[1], h[3] - h[1], h[2], h[3] - h[2]]

    ba, bb = bounds(ha), bounds(hb)
    t0, t1 = 0.0, 1.0
    for i in range(6):
        if ba[i] < 0 and bb[i] < 0:
            return None
        if ba[i] < 0:
            t0 = max(t0, ba[i] / (ba[i] - bb[i]))
        elif bb[i] < 0:
            t1 = min(t1, ba[i] / (ba[i] - bb[i]))
    if t1 <= t0:
        return None
    p = [ha[k] + t0 * (hb[k] - ha[k]) for k in range(4)]
    q = [ha[k] + t1 * (hb[k] - ha[k]) for k in range(4)]
    return view.plot(p) + view.plot(q)


def hidden(view, nums):
    nx, ny = int(nums[0]), int(nums[1])
    pos = 2
    xs = nums[pos:pos + nx]
    pos += nx
    ys = nums[pos:pos + ny]
    pos += ny
    zs = nums[pos:pos + nx * ny]
    pos += nx * ny
    xa, xe, ya, ye, za, ze = nums[pos:pos + 6]
    pos += 6
    m = int(nums[pos])
    pos += 1
    pieces = [nums[pos + 4 * k:pos + 4 * k + 4] for k in range(m)]

    def box(i, j):
        return [(xs[i] - xa) * view.L[0] / (xe - xa) - view.L[0] / 2,
                (ys[j] - ya) * view.L[1] / (ye - ya) - view.L[1] / 2,
                (zs[i * ny + j] - za) * view.L[2] / (ze - za) - view.L[2] / 2]

    # Screen position and distance of every node.
    node = {}
    for i in range(nx):
        for j in range(ny):
            p = box(i, j)
            px, py = view.plot(view.homogeneous(p))
            node[i, j] = (px, py, view.sigma(p))
    zbuf = {}

    def raster(a, b, c):
        x0, x1 = int(math.floor(min(a[0], b[0], c[0]))), int(math.ceil(max(a[0], b[0], c[0])))
        y0, y1 = int(math.floor(min(a[1], b[1], c[1]))), int(math.ceil(max(a[1], b[1], c[1])))
        den = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1])
        if abs(den) < 1e-12:
            return
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                l1 = ((b[1] - c[1]) * (x - c[0]) + (c[0] - b[0]) * (y - c[1])) / den
                l2 = ((c[1] - a[1]) * (x - c[0]) + (a[0] - c[0]) * (y - c[1])) / den
                l3 = 1 - l1 - l2
                if l1 < -1e-9 or l2 < -1e-9 or l3 < -1e-9:
                    continue
                d = l1 * a[2] + l2 * b[2] + l3 * c[2]
                if d < zbuf.get((x, y), math.inf):
                    zbuf[x, y] = d

    for i in range(nx - 1):
        for j in range(ny - 1):
            raster(node[i, j], node[i + 1, j], node[i + 1, j + 1])
            raster(node[i, j], node[i + 1, j + 1], node[i, j + 1])

    # Drawn pieces on a grid of cells, for the distance test.
    cells = {}
    for k, (x1, y1, x2, y2) in enumerate(pieces):
        for cxk in range(int(min(x1, x2)) // 4 - 1, int(max(x1, x2)) // 4 + 2):
            for cyk in range(int(min(y1, y2)) // 4 - 1, int(max(y1, y2)) // 4 + 2):
                cells.setdefault((cxk, cyk), []).append(k)

    def drawn(x, y):
        for k in cells.get((int(x) // 4, int(y) // 4), []):
            x1, y1, x2, y2 = pieces[k]
            dx, dy = x2 - x1, y2 - y1
            ll = dx * dx + dy * dy
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / ll))
            if math.hypot(x1 + t * dx - x, y1 + t * dy - y) <= 1.5:
                return True
        return False

    def visible(x, y, d):
        """None near a silhouette or an edge of the surface."""
        got = None
        for ox in (-2, 0, 2):
            for oy in (-2, 0, 2):
                zb = zbuf.get((int(round(x)) + ox, int(round(y)) + oy))
                if zb is None:
                    return None
                v = d <= zb + 1e-3
                if got is None:
                    got = v
                elif got != v:
                    return None
        return got

    agree = total = 0
    lines = [[(i, j) for i in range(nx)] for j in range(ny)] + [[(i, j) for j in range(ny)] for i in range(nx)]
    for line in lines:
        for a, b in zip(line, line[1:]):
            pa, pb = node[a], node[b]
            n = max(2, int(math.hypot(pb[0] - pa[0], pb[1] - pa[1]) / 2))
            for k in range(1, n):
                t = k / n
                x, y, d = (pa[0] + t * (pb[0] - pa[0]), pa[1] + t * (pb[1] - pa[1]), pa[2] + t * (pb[2] - pa[2]))
                v = visible(x, y, d)
                if v is None:
                    continue
                total += 1
                if v == drawn(x, y):
                    agree += 1
    print(agree, total)


def main():
    task = sys.argv[1]
    rows = open(sys.argv[2]).read().split("\n", 1)
    view = View([float(w) for w in rows[0].split()])
    nums = [float(w) for w in rows[1].split()] if len(rows) > 1 else []
    if task == "project":
        n = int(nums[0])
        for k in range(n):
            px, py = view.plot(view.homogeneous(nums[1 + 3 * k:4 + 3 * k]))
            print("%.6f %.6f" % (px, py))
    elif task in ("worl", "eye"):
        n = int(nums[0])
        for k in range(n):
            s = nums[1 + 6 * k:7 + 6 * k]
            r = box_clip(view, s[0:3], s[3:6]) if task == "worl" else eye_clip(view, s[0:3], s[3:6])
            if r is None:
                print("none")
            elif task == "worl":
                print(" ".join("%.7f" % v for v in r[0] + r[1]))
            else:
                print(" ".join("%.6f" % v for v in r))
    elif task == "hidden":
        hidden(view, nums)
    else:
        sys.exit("unknown task " + task)


if __name__ == "__main__":
    main()
