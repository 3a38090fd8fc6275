#!/usr/bin/env python3
"""The colour indices of a colour matrix, computed on their own: reads
"nx ny ixpts iypts za ze first last" and nx*ny values z[i*ny + j] from the
input file and prints, column by column, the colour index of every
sub-point (bilinear value mapped linearly onto first..last)."""
import math
import sys

words = open(sys.argv[1]).read().split()
nx, ny, ixpts, iypts = (int(w) for w in words[:4])
za, ze = float(words[4]), float(words[5])
first, last = int(words[6]), int(words[7])
z = [float(w) for w in words[8:8 + nx * ny]]


def node(i, j):
    return z[i * ny + j]


def value(u, v):
    """The bilinear value at grid coordinates u (0..nx-1), v (0..ny-1)."""
    i = min(int(math.floor(u)), nx - 2)
    j = min(int(math.floor(v)), ny - 2)
    s, t = u - i, v - j
    return ((1 - s) * (1 - t) * node(i, j) + (1 - s) * t * node(i, j + 1)
            + s * (1 - t) * node(i + 1, j) + s * t * node(i + 1, j + 1))


def colour(zv):
    lo, hi = min(za, ze), max(za, ze)
    if zv < lo or zv > hi:
        return -1
    c = math.trunc((zv - za) * (last - first + 1) / (ze - za) + first)
    return min(max(c, first), last)


for a in range((nx - 1) * ixpts + 1):
    for b in range((ny - 1) * iypts + 1):
        print(colour(value(a / ixpts, b / iypts)))
