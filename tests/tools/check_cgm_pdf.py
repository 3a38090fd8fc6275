#!/usr/bin/env python3
"""Checks a PDF that another program made from a CGM file of the library:
every stroked point of each page lies, within 0.5 pt, on one uniform map
(the same scale on both axes) of the POLYLINE points of the CGM picture of
that page, in the colour the CGM gave it; and every polyline of two or more
points of the picture is drawn.

Usage: check_cgm_pdf.py FILE.cgm FILE.pdf
Needs qpdf (to inflate the content streams) and read_cgm.py beside this
script. Prints "pages N points M" and exits 0, or exits 1 with the fault.
"""
import os
import re
import subprocess
import sys
import tempfile

TOLERANCE = 0.5


def fail(message):
    sys.stderr.write("check_cgm_pdf: %s\n" % message)
    sys.exit(1)


def cgm_pictures(path):
    """The polyline points of each picture: lists of (x, y, (r, g, b), n)
    with n the number of points of the polyline."""
    walker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read_cgm.py")
    out = subprocess.run([sys.executable, walker, path], capture_output=True, text=True)
    if out.returncode != 0:
        fail("read_cgm: " + out.stderr.strip())
    pictures, colour = [], (0, 0, 0)
    for line in out.stdout.splitlines():
        words = line.split()
        if words[0] == "BEGIN_PICTURE":
            pictures.append([])
        elif words[0] == "LINE_COLOUR":
            colour = tuple(int(v) for v in words[1:4])
        elif words[0] == "POLYLINE":
            n = int(words[1])
            for p in words[2:]:
                x, y = p.split(",")
                pictures[-1].append((int(x), int(y), colour, n))
    return pictures


def multiply(a, b):
    """The matrix a then b, PDF style [a b c d e f]."""
    return [a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
            a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]]


def pdf_pages(path):
    """The stroked points of each page: lists of (x, y, (r, g, b))."""
    with tempfile.TemporaryDirectory() as tmp:
        qdf = os.path.join(tmp, "q.pdf")
        r = subprocess.run(["qpdf", "--qdf", "--object-streams=disable", path, qdf], capture_output=True)
        if r.returncode not in (0, 3):
            fail("qpdf: " + r.stderr.decode(errors="replace"))
        data = open(qdf, "rb").read().decode("latin-1")
    pages = []
    for chunk in re.split(r"%% Contents for page \d+\n", data)[1:]:
        start = chunk.index("stream\n") + 7
        body = chunk[start:chunk.index("endstream", start)]
        pages.append(stroked_points(body))
    return pages


def stroked_points(body):
    points, path, stack = [], [], []
    ctm = [1, 0, 0, 1, 0, 0]
    colour = (0, 0, 0)
    operands = []
    for token in re.findall(r"<[^>]*>|\([^)]*\)|/[^\s/\[\]<>()]+|[^\s/\[\]<>()]+", body):
        try:
            operands.append(float(token))
            continue
        except ValueError:
            pass
        if token == "q":
            stack.append((ctm, colour))
        elif token == "Q" and stack:
            ctm, colour = stack.pop()
        elif token == "cm" and len(operands) >= 6:
            ctm = multiply(operands[-6:], ctm)
        elif token == "RG" and len(operands) >= 3:
            colour = tuple(int(round(255 * v)) for v in operands[-3:])
        elif token in ("m", "l") and len(operands) >= 2:
            x, y = operands[-2:]
            path.append((ctm[0] * x + ctm[2] * y + ctm[4], ctm[1] * x + ctm[3] * y + ctm[5], colour))
        elif token in ("S", "s"):
            points += path
            path = []
        elif token in ("n", "f", "f*", "F", "B", "B*", "b", "b*", "re"):
            path = [] if token != "re" else path
        operands = []
    return points


def main(cgm_path, pdf_path):
    pictures, pages = cgm_pictures(cgm_path), pdf_pages(pdf_path)
    if len(pictures) != len(pages):
        fail("%d pictures, %d pages" % (len(pictures), len(pages)))
    total = 0
    for number, (vdc, drawn) in enumerate(zip(pictures, pages), 1):
        lines = [p for p in vdc if p[3] >= 2]
        if not lines or not drawn:
            fail("page %d: nothing to compare" % number)
        # The uniform map from the extremes of both point sets.
        xs, ys = [p[0] for p in lines], [p[1] for p in lines]
        px, py = [p[0] for p in drawn], [p[1] for p in drawn]
        a = (max(px) - min(px)) / (max(xs) - min(xs))
        ay = (max(py) - min(py)) / (max(ys) - min(ys))
        if abs(a - ay) > 1e-3 * a:
            fail("page %d: scales %g and %g differ" % (number, a, ay))
        bx, by = min(px) - a * min(xs), min(py) - a * min(ys)
        mapped = [(a * x + bx, a * y + by, c) for x, y, c, _ in lines]
        for x, y, c in drawn:
            if not any(abs(x - u) <= TOLERANCE and abs(y - v) <= TOLERANCE and c == k for u, v, k in mapped):
                fail("page %d: point %.3f %.3f in %s is on no polyline point" % (number, x, y, c))
        for u, v, k in mapped:
            if not any(abs(x - u) <= TOLERANCE and abs(y - v) <= TOLERANCE and c == k for x, y, c in drawn):
                fail("page %d: polyline point %.3f %.3f in %s is not drawn" % (number, u, v, k))
        total += len(drawn)
    print("pages %d points %d" % (len(pages), total))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
