#!/usr/bin/env python3
"""Independent reader of TAVMET files: prints one event per line.

  page W H            the header (centimetres)
  move X Y | draw X Y a point with its pen mode (coordinates as written)
  colour N            a colour change (256 means colour 0)
  end                 the end mark
"""
import sys


def main(path):
    with open(path) as f:
        header = f.readline()
        print("page %s %s" % (header[0:10].strip(), header[10:20].strip()))
        fields = []
        for line in f:
            line = line.rstrip("\n")
            assert len(line) <= 80 and len(line) % 10 == 0, "bad record length %d" % len(line)
            fields += [line[i:i + 10] for i in range(0, len(line), 10)]

    pending = []       # coordinates not yet printed
    mode = None        # the pen mode written last
    colour_add = 0

    def emit(pairs, pen):
        for i in range(0, len(pairs), 2):
            print("%s %.7f %.7f" % (pen, pairs[i], pairs[i + 1]))

    for field in fields:
        value = float(field)
        whole = int(field[0:2])
        if whole in (0, 1):
            pending.append(value)
            continue
        if field in (" 2.0000000", " 3.0000000"):
            assert len(pending) >= 2 and len(pending) % 2 == 0, "mode without a point"
            emit(pending[:-2], mode)
            mode = "draw" if whole == 2 else "move"
            emit(pending[-2:], mode)
            pending = []
            continue
        assert len(pending) % 2 == 0, "odd coordinate count"
        emit(pending, mode)
        pending = []
        if field == "99.0000000":
            colour_add += 89
        elif field == " 9.0000000":
            print("end")
        else:
            print("colour %d" % (int(round(value)) - 9 + colour_add))
            colour_add = 0
    emit(pending, mode)


if __name__ == "__main__":
    main(sys.argv[1])
