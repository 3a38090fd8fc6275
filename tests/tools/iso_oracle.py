#!/usr/bin/python3
"""Independent reference for iso-surfaces on a uniform 3-D grid.

Usage: iso_oracle.py iso INPUT

INPUT holds whitespace-separated numbers:
  nx ny nz level x0 dx y0 dy z0 dz w[0 .. nx*ny*nz-1] (w[(i * ny + j) * nz + k])
  nt, then nt triangles of three points "x y z" (the surface under test)
and the script prints, one per line:
  the number of crossed grid edges (numpy: one end below the level, the
    other not) and the largest distance from a crossing to the nearest
    vertex under test, and from a vertex under test to the nearest crossing;
  the number of vertices and triangles of scikit-image's marching_cubes
    (the classic method), its surface area, and the same two distances
    between its vertices and those under test.
Exits with 77 when numpy or scikit-image is missing.
"""
import sys


def nearest(a, b, np):
    """The largest distance from a point of a to its nearest point of b."""
    if len(a) == 0 or len(b) == 0:
        return float("inf") if len(a) != len(b) else 0.0
    worst = 0.0
    for s in range(0, len(a), 256):
        chunk = a[s:s + 256]
        d = ((chunk[:, None, :] - b[None, :, :]) ** 2).sum(axis=2)
        worst = max(worst, float(np.sqrt(d.min(axis=1)).max()))
    return worst


def iso(v):
    try:
        import numpy as np
        from skimage import measure
    except ImportError:
        sys.exit(77)
    nx, ny, nz, level = int(v[0]), int(v[1]), int(v[2]), v[3]
    x0, dx, y0, dy, z0, dz = v[4:10]
    n = nx * ny * nz
    w = np.array(v[10:10 + n], dtype=np.float64).reshape(nx, ny, nz)
    nt = int(v[10 + n])
    ours = np.array(v[11 + n:11 + n + 9 * nt], dtype=np.float64).reshape(-1, 3)
    del v[:11 + n + 9 * nt]
    ours = np.unique(np.round(ours, 9), axis=0) if len(ours) else ours.reshape(0, 3)

    origin = np.array([x0, y0, z0])
    step = np.array([dx, dy, dz])
    below = w < level
    points = []
    for axis in range(3):
        a = [slice(None)] * 3
        b = [slice(None)] * 3
        a[axis] = slice(0, -1)
        b[axis] = slice(1, None)
        wa, wb = w[tuple(a)], w[tuple(b)]
        idx = np.argwhere(below[tuple(a)] != below[tuple(b)])
        for i, j, k in idx:
            fa, fb = wa[i, j, k], wb[i, j, k]
            t = (level - fa) / (fb - fa)
            p = np.array([i, j, k], dtype=np.float64)
            p[axis] += t
            points.append(origin + p * step)
    crossings = np.array(points).reshape(-1, 3)
    print(len(crossings))
    print(repr(nearest(crossings, ours, np)))
    print(repr(nearest(ours, crossings, np)))

    verts, faces, _, _ = measure.marching_cubes(w, level, spacing=(dx, dy, dz), method="lorensen")
    verts = verts.astype(np.float64) + origin
    print(len(verts))
    print(len(faces))
    print(repr(float(measure.mesh_surface_area(verts, faces))))
    print(repr(nearest(verts, ours, np)))
    print(repr(nearest(ours, verts, np)))


def main():
    task, path = sys.argv[1], sys.argv[2]
    with open(path) as f:
        values = [float(w) for w in f.read().split()]
    {"iso": iso}[task](values)


main()
