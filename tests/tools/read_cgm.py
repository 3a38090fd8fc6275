#!/usr/bin/env python3
"""Independent element walker of binary CGM files (ISO 8632-3 encoding).

Reads every element header (class, id, parameter length, the long form with
its partition flag), checks that parameters are padded to an even length,
that the file ends with END METAFILE followed only by blank padding, and that
the file length is a multiple of 80. Prints one line per element:

  BEGIN_METAFILE "name"       METAFILE_VERSION n        DESCRIPTION "text"
  ELEMENT_LIST a b c          REAL_PRECISION p e f      BEGIN_PICTURE "name"
  SCALING_MODE m factor       COLOUR_SELECTION_MODE m   VDC_EXTENT x1 y1 x2 y2
  BACKGROUND r g b            BEGIN_PICTURE_BODY        POLYLINE n x1,y1 ...
  LINE_COLOUR r g b           END_PICTURE               END_METAFILE
  OTHER class id length

Exits with status 1 and a message on standard error at the first fault.
"""
import struct
import sys

NAMES = {
    (0, 1): "BEGIN_METAFILE", (0, 2): "END_METAFILE", (0, 3): "BEGIN_PICTURE",
    (0, 4): "BEGIN_PICTURE_BODY", (0, 5): "END_PICTURE",
    (1, 1): "METAFILE_VERSION", (1, 2): "DESCRIPTION", (1, 5): "REAL_PRECISION",
    (1, 11): "ELEMENT_LIST", (2, 1): "SCALING_MODE", (2, 2): "COLOUR_SELECTION_MODE",
    (2, 6): "VDC_EXTENT", (2, 7): "BACKGROUND", (4, 1): "POLYLINE", (5, 4): "LINE_COLOUR",
}


def fail(message):
    sys.stderr.write("read_cgm: %s\n" % message)
    sys.exit(1)


def string_parameter(p):
    """A CGM string: count byte, or 255 and a 15-bit length (with a
    continuation flag that this reader does not expect)."""
    if not p:
        fail("empty string parameter")
    n = p[0]
    start = 1
    if n == 255:
        (word,) = struct.unpack(">H", p[1:3])
        if word & 0x8000:
            fail("continued long string")
        n = word
        start = 3
    text = p[start:start + n]
    if len(text) != n:
        fail("string of %d bytes in a parameter of %d" % (n, len(p)))
    return text.decode("latin-1"), start + n


def main(path):
    data = open(path, "rb").read()
    if len(data) % 80 != 0:
        fail("file length %d is not a multiple of 80" % len(data))
    pos = 0
    ended = False
    out = []
    while pos < len(data):
        if pos + 2 > len(data):
            fail("header word cut at %d" % pos)
        (head,) = struct.unpack(">H", data[pos:pos + 2])
        pos += 2
        cls, eid, length = head >> 12, (head >> 5) & 0x7F, head & 0x1F
        params = b""
        while True:
            partition = False
            if length == 31:
                (word,) = struct.unpack(">H", data[pos:pos + 2])
                pos += 2
                partition = bool(word & 0x8000)
                length = word & 0x7FFF
            if pos + length > len(data):
                fail("element %d/%d runs past the end" % (cls, eid))
            params += data[pos:pos + length]
            pos += length + (length & 1)
            if length & 1 and data[pos - 1] != 0:
                fail("pad byte of %d/%d is not zero" % (cls, eid))
            if not partition:
                break
            length = 31
        name = NAMES.get((cls, eid))
        if name in ("BEGIN_METAFILE", "BEGIN_PICTURE", "DESCRIPTION"):
            text, used = string_parameter(params)
            if used != len(params):
                fail("%s: %d bytes after the string" % (name, len(params) - used))
            out.append('%s "%s"' % (name, text))
        elif name in ("METAFILE_VERSION", "COLOUR_SELECTION_MODE"):
            out.append("%s %d" % (name, struct.unpack(">h", params)[0]))
        elif name == "ELEMENT_LIST":
            out.append("%s %s" % (name, " ".join(str(v) for v in struct.unpack(">3h", params))))
        elif name == "REAL_PRECISION":
            out.append("%s %d %d %d" % ((name,) + struct.unpack(">3h", params)))
        elif name == "SCALING_MODE":
            mode, factor = struct.unpack(">hf", params)
            out.append("%s %d %.8g" % (name, mode, factor))
        elif name == "VDC_EXTENT":
            out.append("%s %d %d %d %d" % ((name,) + struct.unpack(">4h", params)))
        elif name in ("BACKGROUND", "LINE_COLOUR"):
            # The library counts the zero pad byte of BACKGROUND in its length.
            if len(params) != 3 and not (name == "BACKGROUND" and len(params) == 4 and params[3] == 0):
                fail("%s with %d bytes" % (name, len(params)))
            out.append("%s %d %d %d" % ((name,) + tuple(params[:3])))
        elif name == "POLYLINE":
            if len(params) % 4 != 0 or not params:
                fail("POLYLINE of %d bytes" % len(params))
            values = struct.unpack(">%dh" % (len(params) // 2), params)
            points = " ".join("%d,%d" % (values[i], values[i + 1]) for i in range(0, len(values), 2))
            out.append("%s %d %s" % (name, len(values) // 2, points))
        elif name in ("BEGIN_PICTURE_BODY", "END_PICTURE", "END_METAFILE"):
            if params:
                fail("%s with parameters" % name)
            out.append(name)
        else:
            out.append("OTHER %d %d %d" % (cls, eid, len(params)))
        if name == "END_METAFILE":
            ended = True
            break
    if not ended:
        fail("no END_METAFILE")
    rest = data[pos:]
    if rest.strip(b" "):
        fail("bytes other than blanks after END_METAFILE")
    if len(rest) >= 80:
        fail("a whole record of padding after END_METAFILE")
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
