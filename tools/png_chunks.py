#!/usr/bin/env python3
"""Prints a PNG file as its chunks with the image data inflated, so that two
files can be compared by their pixels rather than by their compressed bytes.

Usage: python3 tools/png_chunks.py FILE.png > FILE.chunks

The output is every chunk in file order as its type and length, with its
data in hexadecimal, except that the IDAT chunks are printed as one block:
the zlib stream they carry inflated (the filtered rows), whatever the
compressor and however the stream is split into chunks. A wrong CRC or a
stream that does not inflate is reported. tools/compare-outputs.sh uses
this to compare PNG output.
"""
import binascii
import struct
import sys
import zlib


def main(path):
    data = open(path, "rb").read()
    out = sys.stdout
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        out.write("not a PNG file\n")
        return 1
    pos = 8
    idat = bytearray()
    idat_printed = False
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        pos += 12 + length
        name = kind.decode("latin-1")
        if len(crc) != 4 or struct.unpack(">I", crc)[0] != binascii.crc32(kind + body):
            out.write("%s: CRC WRONG\n" % name)
        if kind == b"IDAT":
            idat += body
            continue
        if idat and not idat_printed:
            idat_printed = True
            try:
                rows = zlib.decompress(bytes(idat))
            except zlib.error as e:
                out.write("IDAT: does not inflate: %s\n" % e)
            else:
                out.write("IDAT inflated, %d bytes\n" % len(rows))
                for at in range(0, len(rows), 64):
                    out.write(rows[at:at + 64].hex() + "\n")
        out.write("%s %d\n%s\n" % (name, length, body.hex()))
    if pos != len(data):
        out.write("%d bytes after the last chunk\n" % (len(data) - pos))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
