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


def main():
    task, path = sys.argv[1], sys.argv[2]
    with open(path) as f:
        values = [float(w) for w in f.read().split()]
    task = {"lighting": lighting}[task]
    while values:
        task(values)


main()
