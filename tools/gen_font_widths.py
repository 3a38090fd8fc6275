#!/usr/bin/python3
"""Generates the width tables of the 35 standard PostScript fonts.

Run from the top of the source tree on a Debian system with the package
fonts-urw-base35 installed:

    tools/gen_font_widths.py [output root]

It writes src/text/standard_font_widths.cpp and licences/urw-base35-fonts.txt
below the output root (default: the source tree). The output is committed;
the library build never runs this script and never reads the font package.

Source: the AFM files of Debian's fonts-urw-base35 package
(/usr/share/fonts/type1/urw-base35/*.afm), whose fonts are metric-compatible
with the 35 standard PostScript fonts. Copyright 2015 URW Software, 2013, 2014
(URW)++ Design & Development; licensed under the GNU Affero General Public
License version 3 with a font exception (see licences/urw-base35-fonts.txt).
Only the advance widths (WX) of the character metrics are taken.

The tables: 25 tables of 102 widths, for the character codes 32..133, in
units of 1/140 of the font size: the AFM width (1/1000 of the size) times
0.1408, rounded half up, which must lie in 0..255. Codes 32..126 take the
glyph of the font's built-in encoding (the one the PostScript device shows),
codes 127..133 the glyphs the PostScript device re-encodes them to
(Adieresis, Odieresis, Udieresis, adieresis, odieresis, udieresis,
germandbls); the symbol fonts, which have none of these, take their blank's
width there. Two widths go into one 16-bit word, the first in the high byte.
Courier has no table: every width of it is 84.
"""

import os
import sys
import textwrap
from fractions import Fraction

AFM_DIR = "/usr/share/fonts/type1/urw-base35"
COPYRIGHT = "/usr/share/doc/fonts-urw-base35/copyright"
PACKAGE = "fonts-urw-base35"

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUTPUT = os.path.join("src", "text", "standard_font_widths.cpp")
LICENCE = os.path.join("licences", "urw-base35-fonts.txt")

# Table number (1..25), the standard fonts that use it, and the AFM file of
# the metric-compatible URW font.
TABLES = [
    (1, "Times-Roman", "NimbusRoman-Regular"),
    (2, "Times-Bold", "NimbusRoman-Bold"),
    (3, "Times-Italic", "NimbusRoman-Italic"),
    (4, "Times-BoldItalic", "NimbusRoman-BoldItalic"),
    (5, "Helvetica, Helvetica-Oblique", "NimbusSans-Regular"),
    (6, "Helvetica-Bold, Helvetica-BoldOblique", "NimbusSans-Bold"),
    (7, "Helvetica-Narrow, Helvetica-Narrow-Oblique", "NimbusSansNarrow-Regular"),
    (8, "Helvetica-Narrow-Bold, Helvetica-Narrow-BoldOblique", "NimbusSansNarrow-Bold"),
    (9, "NewCenturySchlbk-Roman", "C059-Roman"),
    (10, "NewCenturySchlbk-Italic", "C059-Italic"),
    (11, "NewCenturySchlbk-Bold", "C059-Bold"),
    (12, "NewCenturySchlbk-BoldItalic", "C059-BdIta"),
    (13, "ZapfChancery-MediumItalic", "Z003-MediumItalic"),
    (14, "ZapfDingbats", "D050000L"),
    (15, "AvantGarde-Book, AvantGarde-BookOblique", "URWGothic-Book"),
    (16, "AvantGarde-Demi, AvantGarde-DemiOblique", "URWGothic-Demi"),
    (17, "Palatino-Roman", "P052-Roman"),
    (18, "Palatino-Italic", "P052-Italic"),
    (19, "Palatino-Bold", "P052-Bold"),
    (20, "Palatino-BoldItalic", "P052-BoldItalic"),
    (21, "Symbol", "StandardSymbolsPS"),
    (22, "Bookman-Light", "URWBookman-Light"),
    (23, "Bookman-LightItalic", "URWBookman-LightItalic"),
    (24, "Bookman-Demi", "URWBookman-Demi"),
    (25, "Bookman-DemiItalic", "URWBookman-DemiItalic"),
]

GERMAN = ["Adieresis", "Odieresis", "Udieresis", "adieresis", "odieresis", "udieresis", "germandbls"]
SYMBOL_FONTS = {"D050000L", "StandardSymbolsPS"}
FACTOR = Fraction(1408, 10000)


class GenError(Exception):
    pass


def read_afm(path):
    """The widths of the encoded characters by code and of every character by name."""
    by_code, by_name = {}, {}
    in_metrics = False
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.strip()
            if line.startswith("StartCharMetrics"):
                in_metrics = True
                continue
            if line.startswith("EndCharMetrics"):
                break
            if not in_metrics or not line:
                continue
            fields = {}
            for item in line.split(";"):
                parts = item.split()
                if len(parts) >= 2:
                    fields[parts[0]] = parts[1]
            if "C" not in fields or "WX" not in fields or "N" not in fields:
                raise GenError("%s: unreadable metrics line: %s" % (path, line))
            width = Fraction(fields["WX"])
            code = int(fields["C"])
            by_name[fields["N"]] = width
            if code >= 0:
                by_code[code] = width
    return by_code, by_name


def scaled(width, where):
    v = int((width * FACTOR + Fraction(1, 2)) // 1)
    if v < 0 or v > 255:
        raise GenError("%s: width %s gives %d, outside 0..255" % (where, width, v))
    return v


def table_widths(afm):
    path = os.path.join(AFM_DIR, afm + ".afm")
    by_code, by_name = read_afm(path)
    widths = []
    for code in range(32, 127):
        if code not in by_code:
            raise GenError("%s: no character at code %d" % (path, code))
        widths.append(scaled(by_code[code], "%s code %d" % (afm, code)))
    for name in GERMAN:
        if afm in SYMBOL_FONTS:
            widths.append(widths[0])
        elif name in by_name:
            widths.append(scaled(by_name[name], "%s %s" % (afm, name)))
        else:
            raise GenError("%s: no character %s" % (path, name))
    return widths


def unit_text(tables):
    lines = [
        "// Advance widths of the 35 standard PostScript fonts for the codes 32..133,",
        "// in units of 1/140 of the font size, two to a word (the first in the high",
        "// byte). Table n of the font list is row n - 1.",
        "//",
        "// Generated by tools/gen_font_widths.py from the AFM files of Debian's",
        "// %s package (%s)," % (PACKAGE, AFM_DIR),
        "// metric-compatible with the standard fonts: AFM width x 0.1408, rounded",
        "// half up. Copyright 2015 URW Software, 2013, 2014 (URW)++ Design &",
        "// Development; AGPL-3 with a font exception, see",
        "// licences/urw-base35-fonts.txt. Only the advance widths are taken. Never",
        "// edit by hand.",
        '#include "text/standard_fonts.h"',
        "",
        "namespace tav {",
        "",
        "const uint16_t kStandardFontWidths[kWidthTableCount][kWidthTableWords] = {",
    ]
    for number, fonts, afm, widths in tables:
        lines.append("    // %d: %s (%s.afm)" % (number, fonts, afm))
        words = ["0x%04x" % (widths[i] << 8 | widths[i + 1]) for i in range(0, len(widths), 2)]
        lines.append("    {")
        for i in range(0, len(words), 9):
            lines.append("        " + ", ".join(words[i:i + 9]) + ",")
        lines.append("    },")
    lines += ["};", "", "}  // namespace tav", ""]
    return "\n".join(lines)


def licence_text():
    with open(COPYRIGHT, encoding="utf-8") as f:
        text = f.read()
    start = text.index("Files: *")
    end = text.index("\nFiles:", start + 1)
    stanza = text[start:end].rstrip().split("\n")[1:]
    notice = "\n".join(("" if l.strip() == "." else l[1:] if l.startswith(" ") else l) for l in stanza)
    afms = "\n".join(textwrap.wrap(", ".join(afm + ".afm" for _, _, afm in TABLES), 76))
    return ("The width tables of the standard PostScript fonts\n"
            "(src/text/standard_font_widths.cpp) hold the advance widths, scaled and\n"
            "rounded, of these AFM files of Debian's %s package\n"
            "(%s):\n%s.\n"
            "No glyph outline or other font data is taken. The copyright notice and\n"
            "licence of those files (the full AGPL-3 text is in\n"
            "/usr/share/doc/%s/copyright and at\n"
            "https://www.gnu.org/licenses/agpl-3.0.txt):\n\n%s\n"
            % (PACKAGE, AFM_DIR, afms, PACKAGE, notice.strip()))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else ROOT
    tables = []
    for number, fonts, afm in TABLES:
        tables.append((number, fonts, afm, table_widths(afm)))
    if len(tables) != 25 or any(len(t[3]) != 102 for t in tables):
        raise GenError("25 tables of 102 widths expected")
    for relative, text in ((OUTPUT, unit_text(tables)), (LICENCE, licence_text())):
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


if __name__ == "__main__":
    try:
        main()
    except (GenError, OSError, ValueError) as e:
        sys.exit("gen_font_widths.py: " + str(e))
