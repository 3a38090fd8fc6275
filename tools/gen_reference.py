#!/usr/bin/env python3
"""The reference lists of README.md, read from the tables of the source.

The section "Keywords, names and commands" of README.md lists the device
keywords of metafl, the colour names of color, the keyword values of labels,
labmod, ticmod, shdmod and litmod, the positions of legend, the commands of
formula mode and the instruction alphabet. The keywords, names, commands and
their order come from the tables the library itself uses (the device table,
the keyword lists, the formula command tables, the cases of the instruction
switch); this script adds a plain description of each and fails when the
source holds an entry it has no description for, or when a description has
no entry left in the source.

The list of Fortran entries that stay functions, in the section "Calling
from Fortran", comes from the header and tools/fortran_table.txt as
tools/gen_fortran.py reads them.

The tables are found by their names anywhere under src/, not by file paths,
so that moving a file does not break the script.

    gen_reference.py ROOT           prints the section
    gen_reference.py ROOT --write   writes it into README.md between the markers
    gen_reference.py ROOT --check   fails when README.md differs from it
"""
import difflib
import os
import re
import sys
import textwrap

BEGIN = ("<!-- Written by tools/gen_reference.py from the tables of the source: "
         "change the script or the tables, then run it with --write. -->")
END = "<!-- End of the lists written by tools/gen_reference.py. -->"
FORTRAN_BEGIN = ("<!-- Written by tools/gen_reference.py from include/tavrin.h and "
                 "tools/fortran_table.txt: change them, then run it with --write. -->")
FORTRAN_END = "<!-- End of the Fortran functions written by tools/gen_reference.py. -->"


class SourceError(Exception):
    pass


# ---- reading the source ---------------------------------------------------------------

class Source:
    def __init__(self, root):
        self.root = root
        self.files = {}
        for folder, _, names in os.walk(os.path.join(root, "src")):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8") as f:
                        self.files[os.path.relpath(path, root)] = f.read()

    def find(self, pattern, what):
        """The one match of pattern in all of src/; an error for none or several."""
        hits = []
        for path, text in sorted(self.files.items()):
            for m in re.finditer(pattern, text, re.S | re.M):
                hits.append((path, m))
        if len(hits) != 1:
            raise SourceError("%s: %d matches of %r in src/" % (what, len(hits), pattern))
        return hits[0]

    def block(self, start_pattern, what):
        """The text of the brace block that starts with start_pattern."""
        path, m = self.find(start_pattern, what)
        text = self.files[path]
        i = text.index("{", m.start())
        depth = 0
        for j in range(i, len(text)):
            if text[j] == "{":
                depth += 1
            elif text[j] == "}":
                depth -= 1
                if depth == 0:
                    return text[i:j + 1]
        raise SourceError("%s: unbalanced braces" % what)

    def function(self, name, what=None):
        return self.block(r"^(?:extern \"C\" )?(?:void|int|bool)\s+%s\([^)]*\)\s*\{" % name, what or name)

    def keyword_list(self, name):
        """The items of a KeywordList constant, blanks removed."""
        _, m = self.find(r"KeywordList %s\((.*?)\);" % name, name)
        return split_keywords("".join(re.findall(r'"([^"]*)"', m.group(1))), name)


def split_keywords(text, what):
    items = text.split("+")
    if any(len(item) != 4 for item in items):
        raise SourceError("%s: not a list of four-character keywords: %r" % (what, text))
    return [item.rstrip() for item in items]


def literal_list(body, argument, what):
    """The keyword lists that jqqind matches argument against in body, in order."""
    lists = re.findall(r'jqqind\("([^"]*)", \d+, %s\)' % argument, body)
    if not lists:
        raise SourceError("%s: no keyword list of %s" % (what, argument))
    return [split_keywords(text, what) for text in lists]


def described(items, descriptions, what):
    """The descriptions of items in their order; an error for a missing or an unused one."""
    missing = [item for item in items if item not in descriptions]
    unused = [key for key in descriptions if key not in items]
    if missing or unused:
        raise SourceError("%s: no description of %s; description of %s not in the source" %
                          (what, missing or "none", unused or "none"))
    return [(item, descriptions[item]) for item in items]


def q(keyword):
    return '"%s"' % keyword


def either(items):
    items = list(items)
    return ", ".join(items[:-1]) + " or " + items[-1] if len(items) > 1 else items[0]


# ---- devices of metafl -----------------------------------------------------------------

DEVICES = {
    "TAVM": "TAVMET, the library's own text metafile; also the device when none is chosen",
    "CGM": "binary CGM metafile",
    "KYOC": "Kyocera printer language",
    "HPGL": "HPGL plotter file, 40 plotter units per mm",
    "HPA4": "HPGL fitted to an A4 sheet",
    "HPA3": "HPGL fitted to an A3 sheet",
    "HPA2": "HPGL fitted to an A2 sheet",
    "HPA1": "HPGL fitted to an A1 sheet",
    "CONS": "Tektronix 4010 graphics on the terminal; a large X11 window when an X display answers",
    "TEKT": "Tektronix 4010 graphics stream",
    "VT34": "Tektronix 4010 graphics for a terminal in graphics mode; reads a key at the end",
    "LN03": "Tektronix 4014 (12-bit) graphics stream",
    "POST": "PostScript, white page",
    "PSCL": "PostScript, black page like a screen",
    "XWIN": "X11 graphics window 1",
    "XWI1": "X11 graphics window 1",
    "XWI2": "X11 graphics window 2",
    "XWI3": "X11 graphics window 3",
    "XWI4": "X11 graphics window 4",
    "XWI5": "X11 graphics window 5",
    "XWND": "large X11 graphics window",
    "TIFF": "raster image written as uncompressed TIFF",
    "IMAG": "raster image written as a \"!Bitmap\" file",
    "VIRT": "raster image in memory only (for the image routines and `rbfpng`)",
    "PNG": "raster image written as PNG",
    "JAVA": "Java applet source",
    "WMF": "Windows Metafile",
    "PPM": "raster image written as binary PPM",
    "PDF": "PDF, white page",
}


def devices(src):
    body = src.block(r"DeviceDescription kDevices\[\] = \{", "device table")
    rows = re.findall(r'\{"(\w+)",\s*device::\w+,\s*K::(\w+),\s*"(\w*)",\s*F::(\w+),', body)
    if not rows:
        raise SourceError("device table: no rows")
    out = ["### Output devices (`metafl`)", "",
           "| keyword | output | file |", "|---|---|---|"]
    kinds = {row[0]: row for row in rows}
    for keyword, text in described([r[0] for r in rows], DEVICES, "metafl devices"):
        _, kind, ext, file_kind = kinds[keyword]
        if kind == "window":
            where = "a window on the X display"
        elif file_kind == "standard_output":
            where = "standard output"
        elif ext:
            where = "`tavrin.%s`" % ext
        else:
            where = "none"
        out.append("| %s | %s | %s |" % (q(keyword), text, where))
    _, m = src.find(r'key >= "(MET\d)" && key <= "(MET\d)"', "metafl window range")
    if "large_window" not in src.function("metafl"):
        raise SourceError("metafl: the MET range no longer selects the large window")
    out += ["",
            "%s to %s select the large window as well. An unknown keyword gives warning 2 "
            "and leaves the device as it was. `setfil` names the file instead; an existing "
            "file is kept and the plot goes to the next free version (`tavrin_1.psc`, "
            "`tavrin_2.psc`, ...) unless `filmod` says otherwise." % (q(m.group(1)), q(m.group(2)))]
    return out


# ---- colour names of color -----------------------------------------------------------

COLOURS = {
    "WHIT": "white",
    "RED": "red",
    "GREE": "green",
    "YELL": "yellow",
    "BLUE": "blue",
    "ORAN": "orange",
    "CYAN": "cyan",
    "MAGE": "magenta",
    "BLAC": "black",
    "FORE": "the foreground colour (the colour at the start of a plot)",
    "BACK": "the background colour",
}


def colours(src):
    _, m = src.find(r'kColourNames = "([^"]*)"', "colour names")
    names = split_keywords(m.group(1), "colour names")
    if "kColourNames" not in src.function("color"):
        raise SourceError("color: does not use kColourNames")
    out = ["### Colour names (`color`)", "",
           "| name | colour |", "|---|---|"]
    for name, text in described(names, COLOURS, "colour names"):
        out.append("| %s | %s |" % (q(name), text))
    out += ["",
            "Each name selects the entry of that colour in the current colour table "
            "(`setvlt`), a grey in the grey tables. \"POST\" starts with the reversed grey "
            "table \"RGRE\": call `setvlt(\"RAIN\")` after `tavini` for colours. An unknown "
            "name gives warning 2 and keeps the current colour."]
    return out


# ---- labels, labmod, ticmod -------------------------------------------------------------

LABEL_LISTS = {
    "kLabelTypes": {
        "NONE": "no labels",
        "FLOA": "numbers with the decimals of `labdig` (default)",
        "EXP": "mantissa times a power of ten, 1.5\u00b710\u00b3",
        "LOG": "10 with the exponent raised, centred on the 10 (logarithmic axes)",
        "CLOG": "as \"LOG\", centred on the whole label",
        "ELOG": "the exponent only (logarithmic axes)",
        "MAP": "degrees with E/W on X and N/S on Y",
        "DMAP": "degrees with a sign",
        "LMAP": "degrees with e/w and n/s",
        "TIME": "seconds as hours and minutes, 0102 (01:02 after `timopt`)",
        "HOUR": "seconds as whole hours",
        "SECO": "seconds as hours, minutes and seconds, 010140",
        "MYLA": "the texts of `mylab`",
        "FEXP": "mantissa, E and exponent, 1.5E3",
        "DATE": "day numbers from `basdat` as dates, formed by `labmod`",
    },
    "kBarLabelModes": {
        "NONE": "no labels (default)",
        "SECO": "the end value of each bar",
        "FIRS": "the start value",
        "MAXI": "the larger of the two",
        "MINI": "the smaller of the two",
        "DELT": "end minus start",
        "POSI": "the position",
    },
    "kPieLabelModes": {
        "NONE": "no numbers",
        "PERC": "the percentage of each segment (default)",
        "DATA": "the value of each segment",
        "BOTH": "value and percentage",
    },
    "kContourLabelModes": {
        "NONE": "no labels (default)",
        "FLOA": "the level as a number",
        "CONL": "the text of `conlab`",
    },
}


def labels(src):
    body = src.function("labels")
    targets = dict(re.findall(r"case LabelTarget::(\w+):\s*value = keyword_value\((\w+), type\)", body))
    default = re.search(r"default:\s*value = keyword_value\((\w+), type\)", body)
    select = src.block(r"^LabelTarget label_target\(", "label_target")
    keys = re.findall(r'if \(key == "(\w+)"\) return LabelTarget::(\w+);', select)
    if not default or not targets or sorted(targets) != sorted(t for _, t in keys):
        raise SourceError("labels: the label targets and their lists do not match")
    out = ["### Labels (`labels`)", "",
           "`labels(type, axes)` sets the labels of the axes named (\"X\", \"Y\", \"Z\" or "
           "several, as \"XY\"), or of bars, pie segments or contour lines when the second "
           "argument begins with %s." % either(q(key) for key, _ in keys),
           "",
           "| second argument | type | labels |", "|---|---|---|"]
    groups = [("axes", default.group(1))] + [(q(key), targets[t]) for key, t in keys]
    for who, constant in groups:
        if constant not in LABEL_LISTS:
            raise SourceError("labels: no descriptions of %s" % constant)
        for keyword, text in described(src.keyword_list(constant), LABEL_LISTS[constant],
                                       "labels " + constant):
            out.append("| %s | %s | %s |" % (who, q(keyword), text))
            who = ""
    out += ["", "An unknown type gives warning 2 and keeps the labels."]
    return out


DATE_SETTINGS = {
    "YEA": ("YEAR", "kDateYearForms", {
        "FULL": "four digits (default)", "SHOR": "two digits", "NONE": "no year"}),
    "DAY": ("DAY", "kDateDayForms", {
        "NAME": "short weekday name", "SHOR": "day number (default)", "NONE": "no day",
        "FULL": "full weekday name", "LONG": "day number of two digits"}),
    "MON": ("MONTH", "kDateMonthForms", {
        "NAME": "short month name (default)", "SHOR": "month number", "NONE": "no month",
        "FULL": "full month name", "LONG": "month number of two digits", "TINY": "initial"}),
    "LAN": ("LANG", "kDateLanguages", {"ENGL": "English (default)", "GERM": "German"}),
    "FOR": ("FORM", "kDateOrders", {
        "DMY": "day, month, year (default)", "DYM": "day, year, month", "MDY": "month, day, year",
        "MYD": "month, year, day", "YDM": "year, day, month", "YMD": "year, month, day"}),
    "CAS": ("CASE", "kDateCases", {"NONE": "names as written (default)", "UPPE": "names in capitals"}),
    "STE": ("STEP", "kDateLabelSteps", {
        "DAYS": "labels at the axis step in days (default)", "MONT": "one label a month",
        "QUAR": "one a quarter", "HALF": "one a half year", "YEAR": "one a year",
        "DMON": "one every two months"}),
}

TICK_MODES = {
    "NONE": "no extra ticks (default)", "DAYS": "a tick every day", "MONT": "a tick every month",
    "QUAR": "every quarter", "HALF": "every half year", "YEAR": "every year",
    "DMON": "every two months",
}


def date_labels(src):
    body = src.function("labmod")
    settings = re.findall(r'\{"(\w+)", iv::\w+, &(\w+)\}', body)
    if 'k == "SEP"' not in body or not settings:
        raise SourceError("labmod: settings not found")
    out = ["### Date labels (`labmod`, `ticmod`)", "",
           "`labmod(key, value, axes)` forms the \"DATE\" labels of the axes named; the key is "
           "matched on three characters.", "",
           "| key | value | |", "|---|---|---|"]
    for key, text in described([k for k, _ in settings], DATE_SETTINGS, "labmod keys"):
        name, constant, values = text
        if constant != dict(settings)[key]:
            raise SourceError("labmod: %s reads %s" % (key, dict(settings)[key]))
        who = q(name)
        for keyword, what in described(src.keyword_list(constant), values, "labmod " + key):
            out.append("| %s | %s | %s |" % (who, q(keyword), what))
            who = ""
    out.append("| \"SEP\" | a character | the separator of the parts (default \"-\") |")
    tick_list = re.search(r"jqqind\((\w+), mode\)", src.function("ticmod"))
    if not tick_list:
        raise SourceError("ticmod: keyword list not found")
    out += ["", "`ticmod(mode, axes)` adds ticks that follow the calendar on \"DATE\" axes:", "",
            "| mode | ticks |", "|---|---|"]
    for keyword, what in described(src.keyword_list(tick_list.group(1)), TICK_MODES, "ticmod"):
        out.append("| %s | %s |" % (q(keyword), what))
    out += ["", "An unknown key or value gives warning 2 and changes nothing."]
    return out


# ---- legend positions -----------------------------------------------------------------

def legend_positions(src):
    place = src.block(r"^void standard_place\(int ncor", "standard_place")
    def numbers(name):
        m = re.search(r"const bool %s = (ncor == \d+(?: \|\| ncor == \d+)*);" % name, place)
        if not m:
            raise SourceError("standard_place: %s not found" % name)
        return {int(n) for n in re.findall(r"\d+", m.group(1))}
    left, lower = numbers("left"), numbers("lower")
    page = re.search(r"if \(ncor <= (\d+)\)", place)
    bounds = re.search(r"jqqval\(ncor, (\d+), (\d+)\)", src.function("legend"))
    if not page or not bounds:
        raise SourceError("legend: positions not found")
    out = ["### Legend positions (`legend`)", "",
           "`legend(cbuf, ncor)` puts the legend into a corner of the page or of the axis "
           "area, inside it by the margin of `legopt` (half a character height):", "",
           "| ncor | place |", "|---|---|"]
    for n in range(int(bounds.group(1)), int(bounds.group(2)) + 1):
        where = "the page" if n <= int(page.group(1)) else "the axis area"
        corner = "%s %s" % ("lower" if n in lower else "upper", "left" if n in left else "right")
        out.append("| %d | %s corner of %s |" % (n, corner, where))
    out += ["",
            "After `legpos(nx, ny)` the legend's upper left corner is the plot "
            "point (nx, ny) and ncor is not used. A number outside 1..8 gives warning 2 and "
            "no legend."]
    return out


# ---- shdmod and litmod ------------------------------------------------------------------

SHADING = {
    "SURF": ("shaded surfaces (`surshd`, `surtri`, `surfcp`, `sphe3d`)", {
        "FLAT": "one colour per cell (default)",
        "SMOO": "colours interpolated over each cell in the z-buffer; windows and raster "
                "formats only, warning 40 and nothing drawn on the others"}),
    "CONT": ("shaded contours (`conshd`)", {
        "CELL": "cell by cell (default)",
        "POLY": "the closed contour lines filled as polygons"}),
}

SWITCHES = {"OFF": "switches the light off", "ON": "switches it on"}


def shading_and_lights(src):
    body = src.function("shdmod")
    targets = literal_list(body, "what", "shdmod")[0]
    methods = literal_list(body, "method", "shdmod")
    if len(methods) != len(targets):
        raise SourceError("shdmod: %d targets, %d method lists" % (len(targets), len(methods)))
    out = ["### Shading methods (`shdmod`) and lights (`litmod`)", "",
           "| what | method | |", "|---|---|---|"]
    for (target, text), items in zip(described(targets, SHADING, "shdmod"), methods):
        who = "%s %s" % (q(target), text[0])
        for keyword, what in described(items, text[1], "shdmod " + target):
            out.append("| %s | %s | %s |" % (who, q(keyword), what))
            who = ""
    lit = src.function("litmod")
    switches = literal_list(lit, "copt", "litmod")[0]
    if "light_index(id)" not in lit:
        raise SourceError("litmod: light numbers not checked by light_index")
    ids = re.search(r"jqqval\(id, (\d+), (\d+)\)", src.function("light_index"))
    if not ids:
        raise SourceError("light_index: range not found")
    words = " and ".join("%s %s" % (q(k), t) for k, t in described(switches, SWITCHES, "litmod"))
    out += ["",
            "`litmod(id, mode)`: light id (%s..%s) and mode: %s. Light 1 is on at the start, "
            "the others off; `light(\"ON\")` switches the lighting itself on." %
            (ids.group(1), ids.group(2), words),
            "",
            "An unknown keyword or light number gives warning 2 and changes nothing."]
    return out


# ---- formula mode -------------------------------------------------------------------

CLASSES = {
    "greek": "Greek letters",
    "space": "Spaces, in eighteenths of the character height",
    "symbol": "Symbols",
    "alphabet": "Alphabets, for the rest of the group",
    "style": "Script levels, for the rest of the group (0 the largest)",
    "size": "Sizes, as factors of the text's starting height",
    "colour": "Colours, as `color` names them",
    "function": "Function names, upright with a space on each side",
    "structure": "Structures",
}

ALPHABET_PARTS = {1: "standard", 2: "Greek", 3: "mathematical", 4: "italic", 5: "script", 6: "Russian"}

STRUCTURES = {
    "sum": "sum sign", "int": "integral sign", "oint": "contour integral sign",
    "prod": "product sign", "sqrt": "`\\sqrt{x}`, `\\sqrt[n]{x}` root",
    "frac": "`\\frac{a}{b}` fraction", "lim": "lim, its subscript set below",
    "overline": "`\\overline{x}`", "underline": "`\\underline{x}`", "vec": "`\\vec{x}` arrow above",
    "limits": "after sum, prod, int, oint or lim: scripts as limits above and below",
    "nolimits": "after them: scripts beside the sign",
}


def formula(src):
    _, m = src.find(r"constexpr CommandTable kTables\[\] = \{(.*?)\};", "formula tables")
    tables = re.findall(r"\{K::(\w+), (\w+), std::size\(\w+\)\}", m.group(1))
    if not tables:
        raise SourceError("formula tables: none listed")
    _, ends = src.find(r'^bool ends_word\(.*?std::strchr\(" ([^"]*)", c\)', "ends_word")
    _, plain = src.find(r'^bool escapable\(.*?std::strchr\("([^"]*)", c\)', "escapable")
    out = ["### Formula mode (`texmod(\"ON\")`)", "",
           "In formula mode math mode lies between dollar signs: letters are italic, \"^\" "
           "raises and \"_\" lowers the next character or braced group. A command is a "
           "backslash (the TEX character of `setmix`) and a word, which ends at a blank (the "
           "blank is dropped), a backslash or one of %s; digits belong to the word. A "
           "backslash before one of %s gives the character itself. The words are looked up "
           "in this order:" % (" ".join("`%s`" % c for c in ends.group(1)),
                               " ".join("`%s`" % c for c in plain.group(1))), "",
           "| commands | words |", "|---|---|"]
    classes = [kind for kind, _ in tables]
    described(classes, CLASSES, "formula command classes")
    for kind, array in tables:
        _, body = src.find(r"constexpr Command %s\[\] = \{(.*?)\};" % array, array)
        entries = re.findall(r'\{"((?:[^"\\]|\\.)*)", K::(\w+), (\'.\'|-?\d+)\}', body.group(1))
        if not entries or any(k != kind for _, k, _ in entries):
            raise SourceError("%s: no entries of class %s" % (array, kind))
        if kind == "space":
            words = ", ".join("`\\%s` %s" % (w, c) for w, _, c in entries)
        elif kind == "size":
            words = ", ".join("`\\%s` %s" % (w, ("%.3f" % (int(c) / 1000)).rstrip("0").rstrip("."))
                              for w, _, c in entries)
        elif kind == "alphabet":
            words = ", ".join("`\\%s` %s" % (w, ALPHABET_PARTS[int(c)]) for w, _, c in entries)
        elif kind == "style":
            words = ", ".join("`\\%s` %s" % (w, c) for w, _, c in entries)
        elif kind == "structure":
            words = "; ".join("`\\%s` %s" % (w, t) for w, t in
                              described([w for w, _, _ in entries], STRUCTURES, "structures"))
        else:
            words = " ".join("`\\%s`" % w for w, _, _ in entries)
        out.append("| %s | %s |" % (CLASSES[kind], words))
    out += ["",
            "An unknown command gives warning 101 (\"Unknown TeX command\") and the whole "
            "text is left out; so is a text with another error of form, such as a brace "
            "without its partner or a fraction without its denominator (warning 101 with "
            "the error)."]
    return out


# ---- instruction alphabet ---------------------------------------------------------------

INSTRUCTIONS = {
    "A": "moves the pen on by v heights (1)",
    "C": "moves the pen on by n character gaps (1)",
    "D": "lowers the baseline by v heights (1); X back to it",
    "U": "raises the baseline by v heights (1); X back to it",
    "E": "exponent: raises by 0.75 height and sets 0.6 of the height; X back",
    "I": "index: lowers by 0.35 height and sets 0.6 of the height; X back",
    "R": "back to the baseline and the starting height",
    "F": "moves the pen on by n blanks (1)",
    "P": "stores the pen's distance from the line start as tab stop n (1..20; 1)",
    "G": "moves the pen to tab stop n (1..20; 1)",
    "T": "moves the pen to n plot units from the line start (0)",
    "H": "height v times the current one (0.6), or -v times the starting height for v < 0; X the starting height",
    "J": "two lines below the text from tab stop n (1) to the pen",
    "L": "underlines from tab stop n (1) to the pen",
    "V": "strikes through from tab stop n (1) to the pen",
    "K": "fixed spacing with factor v (0.8); X off",
    "M": "the alphabet 1..6 the text returns to after the section (1); X the base alphabet",
    "N": "colour n (1), 0..255; X the text's starting colour",
    "O": "shifts the baseline by v heights (1); X no shift",
    "S": "draws plot symbol n (0), 0..21, and moves on",
    "W": "character width factor v (1); X that of `chawth`",
    "Y": "extra character spacing v (0); X that of `chaspc`",
    "Z": "slant v degrees (0), -60..60; X that of `chaang`",
}


def instructions(src):
    body = src.function("inscmd")
    letters = re.findall(r"case '([A-Z])':", body)
    known = re.search(r'std::strchr\("([A-Z]+)", letter\)', body)
    if not letters or not known or sorted(known.group(1)) != sorted(letters):
        raise SourceError("inscmd: the letters of the switch and of the check differ")
    if "default:\n      warn(kUnknownCommand)" not in body:
        raise SourceError("inscmd: an unknown letter no longer gives kUnknownCommand")
    out = ["### Instructions (`smxalf(\"INST\", ...)`)", "",
           "Between the start and end characters of the \"INST\" alphabet a text holds "
           "instructions: a letter in either case and an argument, a number v (or whole "
           "number n) or X for the value at the start of the text; in parentheses the value "
           "without an argument. With `smxalf(\"INST\", \"{\", \"}\", 1)` the text "
           "\"m{E}2{R}\" draws m\u00b2.", "",
           "| letter | what it does |", "|---|---|"]
    for letter, text in described(letters, INSTRUCTIONS, "instructions"):
        out.append("| %s | %s |" % (letter, text))
    out += ["",
            "An unknown letter gives warning 46 (\"Instruction code: unknown command\"), a "
            "bad argument warning 43, 44 or 45; the instruction is skipped and the rest of "
            "the text is drawn."]
    return out


# ---- the section -----------------------------------------------------------------------

def section(root):
    src = Source(root)
    out = [BEGIN, "",
           "Keywords are matched on their first four characters in either case; \"POSTSCRIPT\" "
           "is \"POST\".", ""]
    for part in (devices, colours, labels, date_labels, legend_positions,
                 shading_and_lights, formula, instructions):
        out += part(src) + [""]
    out.append(END)
    return "\n".join(wrap(line) for line in out) + "\n"


def wrap(line):
    """A paragraph of prose wrapped as the rest of the README is; table rows,
    headings and markers stay whole."""
    if line.startswith(("|", "#", "<!--")) or len(line) <= 78:
        return line
    return textwrap.fill(line, width=78, break_long_words=False, break_on_hyphens=False)


def fortran_functions(root):
    """The Fortran entries that stay functions, as the Fortran generator
    reads them from the header and its table, in two lines by type."""
    sys.path.insert(0, os.path.join(root, "tools"))
    import gen_fortran
    from pathlib import Path
    try:
        functions = gen_fortran.fortran_functions(Path(root))
    except gen_fortran.Fail as e:
        raise SourceError(str(e))
    # A list inside the README's list item on results, indented as its text.
    out = [FORTRAN_BEGIN, ""]
    for kind in ("INTEGER", "REAL"):
        names = sorted(n.upper() for n, t in functions if t == kind)
        # Implicit typing makes names from I to N INTEGER, the others REAL.
        mistyped = ["`%s`" % n for n in names if ("I" <= n[0] <= "N") != (kind == "INTEGER")]
        line = "  - %s functions: %s." % (kind, ", ".join("`%s`" % n for n in names))
        if mistyped:
            line += " Implicit typing would make %s %s." % (
                ", ".join(mistyped), "REAL" if kind == "INTEGER" else "INTEGER")
        out.append(textwrap.fill(line, width=78, subsequent_indent="    ", break_long_words=False,
                                 break_on_hyphens=False))
    out += ["", "  " + FORTRAN_END]
    return "\n".join(out) + "\n"


# The regions of README.md this script writes: their markers and contents.
REGIONS = ((BEGIN, END, section), (FORTRAN_BEGIN, FORTRAN_END, fortran_functions))


def split_readme(text, begin, end):
    start = text.find(begin)
    stop = text.find(end)
    if start < 0 or stop < start:
        raise SourceError("README.md: the markers %r are missing" % begin)
    return text[:start], text[start:stop + len(end) + 1], text[stop + len(end) + 1:]


def main(argv):
    if len(argv) < 2 or len(argv) > 3 or (len(argv) == 3 and argv[2] not in ("--write", "--check")):
        print(__doc__)
        return 2
    root = argv[1]
    readme_path = os.path.join(root, "README.md")
    try:
        generated = [(begin, end, make(root)) for begin, end, make in REGIONS]
        if len(argv) == 2:
            for _, _, text in generated:
                sys.stdout.write(text)
            return 0
        with open(readme_path, encoding="utf-8") as f:
            readme = f.read()
        differs = False
        for begin, end, text in generated:
            before, current, after = split_readme(readme, begin, end)
            if current != text:
                differs = True
                sys.stdout.writelines(difflib.unified_diff(current.splitlines(True), text.splitlines(True),
                                                           "README.md", "tools/gen_reference.py"))
            readme = before + text + after
    except SourceError as e:
        print("gen_reference.py:", e)
        return 1
    if argv[2] == "--write":
        with open(readme_path, "w", encoding="utf-8") as f:
            f.write(readme)
        return 0
    if differs:
        print("README.md: the lists differ from the source; run tools/gen_reference.py %s --write" % root)
        return 1
    print("README.md: the lists match the tables of the source")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
