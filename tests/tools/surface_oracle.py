#!/usr/bin/python3
"""Independent reference values for lit and shaded surfaces, written from the
formulas of the lighting model, the marching cubes and the Gouraud fill.

Usage: surface_oracle.py TASK INPUT

Each task reads whitespace-separated numbers from INPUT, one record after the
other, and prints the results of each record in turn:

  lighting  on[8] amb[8] dif[8] spe[8] c[8] l[8] q[8] px[8] py[8] pz[8]
            type[8] (1 ABS, 2 USER, 3 ANGL) inside a[3] e[3] len[3]
            mat_a mat_d mat_s expo scene_amb vx vy vz  x y z nx ny nz
                           -> the colour index; light positions are box
                              coordinates, but inside an open box (inside 1)
                              USER positions are user coordinates of the
                              axis limits a..e and ANGL ones angles and
                              distance
  iso       nx ny nz level x[nx] y[ny] z[nz] w[nx*ny*nz] (w[(i*ny+j)*nz+k])
                           -> one line "x y z" per cube edge crossed by the
                              level (one end below it, the other not),
                              linear along the edge (numpy)
  isoarea   the same record -> the area of scikit-image's marching_cubes
                              surface; exits with 77 when scikit-image is
                              missing
"""
import math
import sys


def lighting(v):
    per = [v[i * 8:(i + 1) * 8] for i in range(11)]
    on, amb, dif, spe, c, l, q, px, py, pz, kind = per
    inside = v[88]
    lo, hi, length = v[89:92], v[92:95], v[95:98]
    ma, md, ms, e, scene, vx, vy, vz, x, y, z, nx, ny, nz = v[98:112]
    del v[:112]
    total = 0.0
    for i in range(8):
        if not on[i]:
            continue
        p = [px[i], py[i], pz[i]]
        if inside and kind[i] == 2:
            p = [(p[k] - lo[k]) * length[k] / (hi[k] - lo[k]) - length[k] / 2 for k in range(3)]
        elif inside and kind[i] == 3:
            f, t, r = p[0] * 3.1415927 / 180, p[1] * 3.1415927 / 180, p[2]
            p = [r * math.cos(t) * math.sin(f), r * math.cos(t) * math.cos(f), r * math.sin(t)]
        lx, ly, lz = p[0] - x, p[1] - y, p[2] - z
        d = math.sqrt(lx * lx + ly * ly + lz * lz)
        lx, ly, lz = lx / d, ly / d, lz / d
        k = nx * lx + ny * ly + nz * lz
        diffuse = dif[i] * md * k if k >= 0 else 0.0
        spec = 0.0
        if spe[i] * ms > 1e-35 and k > 1e-7:
            rx, ry, rz = 2 * k * nx - lx, 2 * k * ny - ly, 2 * k * nz - lz
            wx, wy, wz = vx - x, vy - y, vz - z
            w = math.sqrt(wx * wx + wy * wy + wz * wz)
            s = (rx * wx + ry * wy + rz * wz) / w
            if s > 0:
                spec = spe[i] * ms * s ** e
        att = c[i] + l[i] * d + q[i] * d * d
        total += (spec + diffuse + amb[i] * ma) / att
    index = int((total + scene * ma) * 254 + 0.5)
    print(min(index, 255))


def grid(v):
    import numpy
    nx, ny, nz, level = int(v[0]), int(v[1]), int(v[2]), v[3]
    at = 4
    x = numpy.array(v[at:at + nx]); at += nx
    y = numpy.array(v[at:at + ny]); at += ny
    z = numpy.array(v[at:at + nz]); at += nz
    w = numpy.array(v[at:at + nx * ny * nz]).reshape(nx, ny, nz); at += nx * ny * nz
    del v[:at]
    return x, y, z, w, level


def iso(v):
    import numpy
    x, y, z, w, level = grid(v)
    axes = (x, y, z)
    for a in range(3):
        lo = [slice(None)] * 3
        hi = [slice(None)] * 3
        lo[a] = slice(0, -1)
        hi[a] = slice(1, None)
        wa, wb = w[tuple(lo)], w[tuple(hi)]
        crossed = (wa < level) != (wb < level)
        for idx in zip(*numpy.nonzero(crossed)):
            t = (level - wa[idx]) / (wb[idx] - wa[idx])
            p = [axes[k][idx[k]] for k in range(3)]
            p[a] = axes[a][idx[a]] + t * (axes[a][idx[a] + 1] - axes[a][idx[a]])
            print(*[repr(float(c)) for c in p])


def isoarea(v):
    try:
        from skimage import measure
    except ImportError:
        sys.exit(77)
    x, y, z, w, level = grid(v)
    spacing = (x[1] - x[0], y[1] - y[0], z[1] - z[0])
    verts, faces, _, _ = measure.marching_cubes(w, level, spacing=spacing)
    print(repr(float(measure.mesh_surface_area(verts, faces))))


def main():
    task, path = sys.argv[1], sys.argv[2]
    with open(path) as f:
        values = [float(w) for w in f.read().split()]
    task = {"lighting": lighting, "iso": iso, "isoarea": isoarea}[task]
    while values:
        task(values)


main()
