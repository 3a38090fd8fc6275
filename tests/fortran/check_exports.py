#!/usr/bin/env python3
"""Checks the Fortran entries the shared library exports.

    check_exports.py LIBRARY SOURCE_DIR

The symbols name_ that nm -D --defined-only lists are exactly the routines
of include/tavrin.h with an entry (all but those tools/fortran_table.txt
excludes) plus xjdraw_; the names of tests/fortran/entry_names.txt are among
them; the conversion helpers and the widget layer's callback convention stay
hidden.
"""
import re
import subprocess
import sys
from pathlib import Path


def main(argv):
    library, src = argv[1], Path(argv[2])
    sys.path.insert(0, str(src / "tools"))
    import gen_fortran

    routines, _ = gen_fortran.parse_header(src / gen_fortran.HEADER)
    excluded, _ = gen_fortran.parse_table(src / gen_fortran.TABLE, routines)
    expected = {name + "_" for name in routines if name not in excluded} | {"xjdraw_"}

    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True,
                         text=True).stdout
    symbols = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3:
            symbols.add(parts[2])
    entries = {s for s in symbols if re.fullmatch(r"[a-z][a-z0-9]*_", s)}

    ok = True
    for name in sorted(expected - entries):
        print(f"missing entry: {name}")
        ok = False
    for name in sorted(entries - expected):
        print(f"unexpected entry: {name}")
        ok = False
    listed = [l.strip() for l in (src / "tests/fortran/entry_names.txt").read_text().splitlines()
              if l.strip() and not l.startswith("#")]
    for name in listed:
        if name not in entries:
            print(f"listed entry not exported: {name}")
            ok = False
    for name in ("qqwrcp", "qqfocp", "qqtmat", "qqtmat3", "qqdlang"):
        if any(s == name or (s.startswith("_Z") and re.search(rf"\d{name}[A-Z]", s)) for s in symbols):
            print(f"exported: {name}")
            ok = False
    if ok:
        print(f"{len(entries)} entries, {len(listed)} listed names among them")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
