#!/usr/bin/env python3
"""Fails when a public routine of include/tavrin.h is missing from the
routine table of README.md."""
import re
import sys

root = sys.argv[1]
header = open(root + "/include/tavrin.h").read()
readme = open(root + "/README.md").read()
public = re.findall(r"^TAV_API [^(]*?\b(\w+)\(", header, re.M)
listed = set(re.findall(r"^\| `(\w+)`", readme, re.M))
missing = [name for name in public if name not in listed]
if missing:
    print("missing from the README routine table:", " ".join(missing))
    sys.exit(1)
print("%d public routines, all in the README routine table" % len(public))
