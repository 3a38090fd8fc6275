#!/usr/bin/env python3
"""Prints a PDF file as its sequence of objects with every FlateDecode
stream inflated, so that two files can be compared by what they say rather
than by their compressed bytes.

Usage: python3 tools/pdf_objects.py FILE.pdf > FILE.objects

The output is the header line, then every object in file order:

  obj N G
  <dictionary or value as written>
  stream, <filter>, <size> bytes      (stream objects only)
  <the stream data, inflated when deflated>
  endstream

The length of a deflated stream depends on the compressor, so in its
dictionary the direct length becomes "/Length (deflated)" and an indirect
length object is printed as "(length of deflated stream N)"; a length that
does not match the data is reported as "length WRONG". Of the
cross-reference table only its shape is printed (entry numbers, generations,
free or in use, and whether each offset points at its object), then the
trailer dictionary and whether startxref points at the table. Whatever
cannot be parsed is printed raw from that byte on. tools/compare-outputs.sh
uses this to compare PDF output.
"""
import re
import sys
import zlib

OBJ = re.compile(rb"(\d+)\s+(\d+)\s+obj\b")
STREAM = re.compile(rb">>\s*stream(?:\r\n|\n|\r)")
LENGTH = re.compile(rb"/Length\s+(\d+)(?:\s+(\d+)\s+R)?")
ENDSTREAM = re.compile(rb"\s*endstream")
ENDOBJ = re.compile(rb"\s*endobj")
INT_OBJECT = re.compile(rb"(\d+)\s+(\d+)\s+obj\s+(\d+)\s+endobj")
WS = b" \t\r\n\f\0"


class Unparsed(Exception):
    pass


def skip_space(data, pos):
    while pos < len(data):
        if data[pos] in WS:
            pos += 1
        elif data[pos:pos + 1] == b"%":
            while pos < len(data) and data[pos] not in b"\r\n":
                pos += 1
        else:
            break
    return pos


def stream_data(data, start, dict_text, int_objects):
    """The raw data of a stream starting at start: (data, end, length note,
    indirect length object or None)."""
    m = LENGTH.search(dict_text)
    length = None
    ref = None
    if m:
        if m.group(2) is not None:
            ref = int(m.group(1))
            length = int_objects.get(ref)
        else:
            length = int(m.group(1))
    if length is not None and start + length <= len(data) and ENDSTREAM.match(data, start + length):
        return data[start:start + length], start + length, "length correct", ref
    # The length is missing or wrong: the data end before "endstream".
    end = data.find(b"endstream", start)
    if end < 0:
        raise Unparsed("no endstream")
    raw_end = end
    if data[raw_end - 2:raw_end] == b"\r\n":
        raw_end -= 2
    elif data[raw_end - 1:raw_end] in (b"\n", b"\r"):
        raw_end -= 1
    return data[start:raw_end], end, "length WRONG", ref


def parse(data, out):
    end_header = data.find(b"\n")
    if not data.startswith(b"%PDF-") or end_header < 0:
        raise Unparsed("no PDF header")
    out.append(b"header " + data[:end_header].rstrip(b"\r") + b"\n")
    pos = end_header + 1

    int_objects = {int(m.group(1)): int(m.group(3)) for m in INT_OBJECT.finditer(data)}
    objects = []       # (number, generation, offset, text, stream or None)
    deflated_lengths = {}  # length object -> the deflated stream it measures
    tail = []          # the cross-reference table and trailer, as text lines
    xref_offsets = []  # offsets of the "xref" keywords
    while True:
        pos = skip_space(data, pos)
        if pos >= len(data):
            break
        if data.startswith(b"xref", pos):
            xref_offsets.append(pos)
            pos = parse_xref(data, pos + 4, tail)
            continue
        if data.startswith(b"trailer", pos):
            end = data.find(b"startxref", pos)
            if end < 0:
                raise Unparsed("no startxref")
            tail.append(b"trailer\n" + data[pos + 7:end].strip(WS) + b"\n")
            pos = end
            continue
        if data.startswith(b"startxref", pos):
            m = re.compile(rb"startxref\s+(\d+)").match(data, pos)
            if not m:
                raise Unparsed("bad startxref")
            target = int(m.group(1))
            tail.append(b"startxref " + (b"points at the table" if target in xref_offsets
                                         else b"WRONG") + b"\n")
            pos = m.end()
            continue
        m = OBJ.match(data, pos)
        if not m:
            raise Unparsed("no object at byte %d" % pos)
        number, generation = int(m.group(1)), int(m.group(2))
        body = m.end()
        end = data.find(b"endobj", body)
        s = STREAM.search(data, body)
        if s and (end < 0 or s.start() < end):
            dict_text = data[body:s.start() + 2].strip(WS)
            raw, after, note, ref = stream_data(data, s.end(), dict_text, int_objects)
            e = ENDSTREAM.match(data, after)
            if not e:
                raise Unparsed("no endstream in object %d" % number)
            e2 = ENDOBJ.match(data, e.end())
            if not e2:
                raise Unparsed("no endobj after stream %d" % number)
            pos = e2.end()
            stream = decode(dict_text, raw, note)
            if stream[0]:
                if ref is not None:
                    deflated_lengths[ref] = number
                else:
                    dict_text = LENGTH.sub(b"/Length (deflated)", dict_text, count=1)
            objects.append((number, generation, m.start(), dict_text, stream[1]))
        else:
            if end < 0:
                raise Unparsed("no endobj in object %d" % number)
            objects.append((number, generation, m.start(), data[body:end].strip(WS), None))
            pos = end + 6

    where = {}
    for number, generation, offset, text, stream in objects:
        where[(number, generation)] = offset
        if number in deflated_lengths and stream is None:
            text = b"(length of deflated stream %d)" % deflated_lengths[number]
        out.append(b"obj %d %d\n%s\n" % (number, generation, text))
        if stream is not None:
            out.append(stream)
            out.append(b"\nendstream\n")
    for line in tail:
        parts = line.split()
        if parts[0] == b"entry" and parts[3] == b"n":
            # "entry N G n OFFSET": say whether the offset is right.
            key = (int(parts[1]), int(parts[2]))
            ok = where.get(key) == int(parts[4])
            line = b" ".join(parts[:4]) + (b" offset correct\n" if ok else b" offset WRONG\n")
        out.append(line)


def parse_xref(data, pos, tail):
    lines = re.compile(rb"[^\r\n]*(?:\r\n|\n|\r)")
    m = lines.match(data, skip_space(data, pos))
    while m:
        fields = m.group(0).split()
        if len(fields) != 2 or not all(f.isdigit() for f in fields):
            break
        first, count = int(fields[0]), int(fields[1])
        tail.append(b"xref %d %d\n" % (first, count))
        pos = m.end()
        for i in range(count):
            entry = data[pos:pos + 20]
            f = entry.split()
            if len(entry) != 20 or len(f) != 3 or f[2] not in (b"n", b"f"):
                raise Unparsed("bad xref entry %d" % (first + i))
            if f[2] == b"n":
                tail.append(b"entry %d %d n %d\n" % (first + i, int(f[1]), int(f[0])))
            else:
                tail.append(b"entry %d %s f %s\n" % (first + i, f[1], f[0]))
            pos += 20
        m = lines.match(data, pos)
    return pos


def decode(dict_text, raw, note):
    """(deflated, text) of a stream's data."""
    flate = re.search(rb"/Filter\s*(?:\[\s*)?/FlateDecode\s*\]?", dict_text) is not None
    if not flate:
        return False, b"stream, raw, %d bytes, %s\n" % (len(raw), note.encode()) + raw
    try:
        plain = zlib.decompress(raw)
    except zlib.error as e:
        return False, (b"stream, FlateDecode, inflate failed (%s), %d raw bytes, %s\n"
                       % (str(e).encode(), len(raw), note.encode()) + raw)
    return True, b"stream, FlateDecode, %d bytes inflated, %s\n" % (len(plain), note.encode()) + plain


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    out = []
    try:
        parse(data, out)
    except Unparsed as e:
        out = [b"unparsed (%s), the file raw:\n" % str(e).encode(), data]
    sys.stdout.buffer.write(b"".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write("usage: pdf_objects.py FILE.pdf\n")
        sys.exit(2)
    main(sys.argv[1])
