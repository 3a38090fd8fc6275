#!/usr/bin/env python3
"""Writes src/fortran/entries.cpp, the Fortran entries of the library.

Reads every TAV_API prototype of include/tavrin.h and the table
tools/fortran_table.txt, which adds what the header cannot say (text
maxima, text outputs, results stored into arguments, matrices, routines
without an entry and entries written by hand). Each header routine gets an
entry routine_ in gfortran's convention on x86_64: every argument by address,
the lengths of the CHARACTER arguments as size_t after all other arguments.

    gen_fortran.py SOURCE_DIR            rewrites src/fortran/entries.cpp
    gen_fortran.py SOURCE_DIR --check    compares it with what it would write
    gen_fortran.py SOURCE_DIR --names    prints the entry names it generates

Stops with an error when a header routine has neither an entry nor a row
excluding it, a text argument has no maximum, or a row names something the
header does not have. Part of tavrin; same licence as the library.
"""
import re
import sys
from pathlib import Path

HEADER = "include/tavrin.h"
TABLE = "tools/fortran_table.txt"
OUTPUT = "src/fortran/entries.cpp"


class Fail(Exception):
    pass


class Arg:
    def __init__(self, ctype, name):
        self.ctype = ctype  # normalised C type: "int", "const char *", ...
        self.name = name
        self.spec = None  # text or matrix spec from the table

    @property
    def is_text(self):
        return self.ctype in ("const char *", "char *")


class Routine:
    def __init__(self, ret, name, args):
        self.ret = ret
        self.name = name
        self.args = args
        self.result = None  # result spec
        self.special_function = None  # Fortran type of a hand-written entry that is a function
        self.level = None  # (min, max, name)


def split_args(text):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return [p.strip() for p in parts]


def norm_type(t):
    # "const char*" and "const char *" alike: "const char *".
    return re.sub(r"\s*\*\s*", " *", " ".join(t.split())).strip()


def parse_header(path):
    text = Path(path).read_text()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    routines = {}
    order = []
    for m in re.finditer(r"^\s*TAV_API\s+([^;]*);", text, flags=re.M):
        proto = " ".join(m.group(1).split())
        pm = re.match(r"^(.*?)\b(\w+)\s*\((.*)\)$", proto)
        if not pm:
            raise Fail(f"{HEADER}: cannot read the prototype '{proto}'")
        ret, name, argtext = pm.group(1).strip(), pm.group(2), pm.group(3)
        args = []
        if argtext.strip() != "void":
            for a in split_args(argtext):
                if "(*" in a:
                    fm = re.match(r"^.*\(\s*\*\s*(\w+)\s*\)\s*\(.*\)$", a)
                    if not fm:
                        raise Fail(f"{HEADER}: cannot read the argument '{a}' of {name}")
                    args.append(Arg("function", fm.group(1)))
                    continue
                am = re.match(r"^(.*?)(\w+)$", a)
                if not am or not am.group(1).strip():
                    raise Fail(f"{HEADER}: the argument '{a}' of {name} has no name")
                args.append(Arg(norm_type(am.group(1)), am.group(2)))
        if name in routines:
            raise Fail(f"{HEADER}: {name} is declared twice")
        routines[name] = Routine(norm_type(ret), name, args)
        order.append(name)
    return routines, order


TEXT_SPEC = re.compile(r"^(\d+)(:trim)?$|^whole(:trim)?$|^buffer$|^out:(\d+)$|^inout:whole\+(\d+)$")
MATRIX_SPEC = re.compile(r"^matrix:(\w+),(\w+)$|^matrix3:(\w+),(\w+),(\w+)$")


FORTRAN_TYPES = {"int": "INTEGER", "float": "REAL"}


def parse_table(path, routines):
    excluded, special, rows = set(), set(), set()
    for lineno, raw in enumerate(Path(path).read_text().splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        where = f"{TABLE}:{lineno}"
        words = line.split()
        if words[0] in ("exclude", "special"):
            for name in words[1:]:
                if name not in routines:
                    raise Fail(f"{where}: {name} is no routine of {HEADER}")
                if name in excluded or name in special or name in rows:
                    raise Fail(f"{where}: {name} is named twice")
                (excluded if words[0] == "exclude" else special).add(name)
            continue
        if words[0] == "function":
            if len(words) != 3 or words[2] not in FORTRAN_TYPES.values():
                raise Fail(f"{where}: a function row is 'function NAME INTEGER|REAL'")
            if words[1] not in special:
                raise Fail(f"{where}: {words[1]} is no entry written by hand")
            routines[words[1]].special_function = words[2]
            continue
        name = words[0]
        if name not in routines:
            raise Fail(f"{where}: {name} is no routine of {HEADER}")
        if name in excluded or name in special or name in rows:
            raise Fail(f"{where}: {name} is named twice")
        rows.add(name)
        r = routines[name]
        for word in words[1:]:
            key, _, value = word.partition("=")
            if not value:
                # A spec for every text argument.
                if not TEXT_SPEC.match(key):
                    raise Fail(f"{where}: '{word}' is no text spec")
                texts = [a for a in r.args if a.is_text]
                if not texts:
                    raise Fail(f"{where}: {name} has no text argument")
                for a in texts:
                    a.spec = key
            elif key == "result":
                if not re.match(r"^out(@\d+)?$|^text(@\d+)?$|^into:\w+$", value):
                    raise Fail(f"{where}: '{value}' is no result spec")
                if r.ret == "void":
                    raise Fail(f"{where}: {name} returns nothing")
                r.result = value
            elif key == "level":
                lm = re.match(r"^(\d+)\.\.(\d+):(\w+)$", value)
                if not lm:
                    raise Fail(f"{where}: '{value}' is no level range")
                r.level = (int(lm.group(1)), int(lm.group(2)), lm.group(3))
            else:
                arg = next((a for a in r.args if a.name == key), None)
                if arg is None:
                    raise Fail(f"{where}: {name} has no argument {key}")
                if arg.is_text:
                    if not TEXT_SPEC.match(value):
                        raise Fail(f"{where}: '{value}' is no text spec")
                elif arg.ctype == "const float *":
                    mm = MATRIX_SPEC.match(value)
                    if not mm:
                        raise Fail(f"{where}: '{value}' is no matrix spec")
                    for dim in filter(None, mm.groups()):
                        d = next((a for a in r.args if a.name == dim), None)
                        if d is None or d.ctype != "int":
                            raise Fail(f"{where}: {name} has no int argument {dim}")
                else:
                    raise Fail(f"{where}: the argument {key} of {name} takes no spec")
                arg.spec = value
    return excluded, special


# ---- Code ----------------------------------------------------------------

SCALARS = {"int", "float", "short"}
POINTERS = {"const float *", "float *", "const int *", "int *", "unsigned char *", "const unsigned char *",
            "short *", "char *"}


class Entry:
    """The Fortran argument list and body of one entry."""

    def __init__(self, r):
        self.r = r
        self.params = []  # (declaration, is_character, length name)
        self.before = []  # statements before the call
        self.call = []  # C arguments
        self.after = []  # statements after the call
        self.frees = []  # heap copies to free


def text_arg(e, a):
    spec = a.spec
    r = e.r
    if spec is None:
        raise Fail(f"{r.name}: the text argument {a.name} has no maximum in {TABLE}")
    p, n = a.name, f"{a.name}_len"
    writable = a.ctype == "char *" or spec.startswith(("out:", "inout:"))
    e.params.append((f"char *{p}" if writable else f"const char *{p}", True, n))
    m = re.match(r"^(\d+)(:trim)?$", spec)
    if m:
        size = int(m.group(1))
        length = f"tf::trimmed_length({p}, {n})" if m.group(2) else n
        e.before.append(f"char t_{p}[{size + 1}];")
        e.before.append(f"tf::qqwrcp(t_{p}, {p}, {size}, {length});")
        e.call.append(f"t_{p}")
        return
    m = re.match(r"^whole(:trim)?$", spec)
    if m:
        if m.group(1):
            e.before.append(f"size_t l_{p} = tf::trimmed_length({p}, {n});")
            e.before.append(f"if (l_{p} == 0) l_{p} = {n};")
            length = f"l_{p}"
        else:
            length = n
        e.before.append(f"char *t_{p} = tf::whole_text({p}, {length});")
        e.frees.append(f"t_{p}")
        e.call.append(f"t_{p}")
        return
    if spec == "buffer":
        e.call.append(p)
        return
    m = re.match(r"^out:(\d+)$", spec)
    if m:
        if a.ctype != "char *":
            raise Fail(f"{r.name}: {a.name} is no output text")
        e.before.append(f"char t_{p}[{int(m.group(1))}] = {{}};")
        e.call.append(f"t_{p}")
        e.after.append(f"tf::qqfocp({p}, t_{p}, {n});")
        return
    m = re.match(r"^inout:whole\+(\d+)$", spec)
    if m:
        if a.ctype != "char *":
            raise Fail(f"{r.name}: {a.name} is no output text")
        e.before.append(f"char *t_{p} = tf::whole_text({p}, {n}, {int(m.group(1))});")
        e.frees.append(f"t_{p}")
        e.call.append(f"t_{p}")
        e.after.append(f"tf::qqfocp({p}, t_{p}, {n});")
        return
    raise Fail(f"{r.name}: unknown spec {spec}")


def build_entry(r):
    e = Entry(r)
    for a in r.args:
        if a.name.startswith(("result", "t_", "l_")):
            raise Fail(f"{r.name}: the argument name {a.name} is one the entries use for their own")
    if any(a.ctype == "function" or a.ctype == "FILE *" for a in r.args) or r.ret == "FILE *":
        raise Fail(f"{r.name}: takes or returns a C-only type; it needs an exclusion or an entry by hand")
    for a in r.args:
        if a.is_text:
            text_arg(e, a)
        elif a.ctype in SCALARS:
            if a.spec is not None:
                raise Fail(f"{r.name}: {a.name} takes no spec")
            e.params.append((f"const {a.ctype} *{a.name}", False, None))
            e.call.append(f"*{a.name}")
        elif a.ctype in POINTERS:
            e.params.append((f"{a.ctype}{a.name}", False, None))
            if a.spec is not None:
                dims = [d for d in MATRIX_SPEC.match(a.spec).groups() if d]
                fn = "qqtmat" if len(dims) == 2 else "qqtmat3"
                e.before.append(f"float *t_{a.name} = tf::{fn}({a.name}, {', '.join('*' + d for d in dims)});")
                e.frees.append(f"t_{a.name}")
                e.call.append(f"t_{a.name}")
            else:
                e.call.append(a.name)
        else:
            raise Fail(f"{r.name}: the argument type '{a.ctype}' of {a.name} has no Fortran form")
    if r.level is not None and not any(a.spec and a.spec.startswith("matrix") for a in r.args):
        raise Fail(f"{r.name}: a level check belongs to a matrix entry")
    return e


def render(r):
    e = build_entry(r)
    ret = r.ret
    result = r.result
    params = list(e.params)
    body_call = f"::{r.name}({', '.join(e.call)})"
    entry_ret = "void"
    store = []
    if ret == "void":
        call_stmt = f"{body_call};"
    elif result is None:
        if not r.args:
            raise Fail(f"{r.name}: returns a value without taking arguments; give its result a place in {TABLE}")
        if ret == "const char *":
            raise Fail(f"{r.name}: a text result needs result=text or result=into")
        entry_ret = ret
        call_stmt = f"{ret} result = {body_call};"
        store.append("return result;")
    else:
        rm = re.match(r"^(out|text)(?:@(\d+))?$", result)
        kind, where = (rm.group(1), rm.group(2)) if rm else ("into", None)
        if kind == "into":
            target = result[5:]
            a = next((x for x in r.args if x.name == target), None)
            if a is None:
                raise Fail(f"{r.name}: has no argument {target}")
            if ret == "const char *":
                if not a.is_text:
                    raise Fail(f"{r.name}: the text result goes into a text argument")
                # The argument is an input and receives the result.
                idx = next(i for i, p in enumerate(params) if p[0].endswith(f"*{target}"))
                params[idx] = (f"char *{target}", True, f"{target}_len")
                call_stmt = f"const char *result = {body_call};"
                store.append(f"tf::qqfocp({target}, result, {target}_len);")
            else:
                if a.ctype not in SCALARS or a.ctype != ret:
                    raise Fail(f"{r.name}: {target} cannot hold the result")
                idx = next(i for i, p in enumerate(params) if p[0] == f"const {a.ctype} *{target}")
                params[idx] = (f"{a.ctype} *{target}", False, None)
                entry_ret = ret
                call_stmt = f"{ret} result = {body_call};"
                store.append(f"*{target} = result;")
                store.append("return result;")
        else:
            pos = int(where) if where else len(params) + 1
            if not 1 <= pos <= len(params) + 1:
                raise Fail(f"{r.name}: no position {pos}")
            if kind == "out":
                if ret == "const char *":
                    raise Fail(f"{r.name}: a text result needs result=text")
                params.insert(pos - 1, (f"{ret} *result_out", False, None))
                entry_ret = ret
                call_stmt = f"{ret} result = {body_call};"
                store.append("*result_out = result;")
                store.append("return result;")
            else:
                if ret != "const char *":
                    raise Fail(f"{r.name}: result=text needs a text result")
                params.insert(pos - 1, ("char *result_text", True, "result_text_len"))
                call_stmt = f"const char *result = {body_call};"
                store.append("tf::qqfocp(result_text, result, result_text_len);")
    # The lengths follow all other arguments; one the entry does not use
    # keeps its place without a name.
    body_lines = e.before + [call_stmt] + e.after + store
    decls = [p[0] for p in params]
    for p in params:
        if p[1]:
            used = any(re.search(rf"\b{p[2]}\b", b) for b in body_lines)
            decls.append(f"size_t {p[2]}" if used else f"size_t /*{p[2]}*/")
    lines = []
    lines.append(f"TAV_ENTRY {entry_ret} {r.name}_({', '.join(decls) if decls else 'void'}) {{")
    if r.level is not None:
        lo, hi, nm = r.level
        lines.append(f"  if (tav::jqqlev({lo}, {hi}, \"{nm}\") != 0) return;")
    if e.frees and r.level is None:
        # Warning 53 of a copy that cannot be had names the routine.
        lines.append(f"  tav::name_routine(\"{r.name}\");")
    for b in e.before:
        lines.append(f"  {b}")
    if e.frees:
        cond = " || ".join(f"{f} == nullptr" for f in e.frees)
        failed_ret = "" if entry_ret == "void" else " 0"
        lines.append(f"  if ({cond}) {{")
        if len(e.frees) > 1:
            for f in e.frees:
                lines.append(f"    std::free({f});")
        lines.append(f"    return{failed_ret};")
        lines.append("  }")
    ret_stmt = [s for s in store if s.startswith("return")]
    other_store = [s for s in store if not s.startswith("return")]
    lines.append(f"  {call_stmt}")
    for s in e.after + other_store:
        lines.append(f"  {s}")
    for f in e.frees:
        lines.append(f"  std::free({f});")
    for s in ret_stmt:
        lines.append(f"  {s}")
    lines.append("}")
    return "\n".join(lines)


PROLOGUE = """\
// Generated by tools/gen_fortran.py from include/tavrin.h and
// tools/fortran_table.txt; do not edit. Part of tavrin; same licence as the
// library.
//
// The Fortran entries: routine_ for each routine of the header, in
// gfortran's convention on x86_64 (every argument by address, the lengths of
// the CHARACTER arguments as size_t after all other arguments, in their
// order). The entries written by hand are in special_entries.cpp.
#include <cstddef>
#include <cstdlib>

#include "core/internal.h"
#include "fortran/convert.h"
#include "tavrin.h"

#define TAV_ENTRY __attribute__((visibility("default")))

namespace tf = tav::fortran;

extern "C" {
"""

EPILOGUE = """
}  // extern "C"
"""


def generate(src):
    routines, order = parse_header(src / HEADER)
    excluded, special = parse_table(src / TABLE, routines)
    chunks = []
    names = []
    for name in order:
        if name in excluded or name in special:
            continue
        r = routines[name]
        texts_without = [a.name for a in r.args if a.is_text and a.spec is None]
        if texts_without:
            raise Fail(f"{name}: the text argument {texts_without[0]} has no maximum in {TABLE}")
        chunks.append(render(r))
        names.append(name + "_")
    return PROLOGUE + "\n" + "\n\n".join(chunks) + "\n" + EPILOGUE, names


def fortran_functions(src):
    """The entries that a Fortran program calls as functions, in the order of
    the header, each with its Fortran type: the generated entries of routines
    that return a value the table gives no other place, and the hand-written
    entries that the table names as functions."""
    routines, order = parse_header(src / HEADER)
    excluded, special = parse_table(src / TABLE, routines)
    functions = []
    for name in order:
        r = routines[name]
        if name in special:
            if r.special_function:
                functions.append((name, r.special_function))
        elif name not in excluded and r.ret != "void" and r.result is None:
            functions.append((name, FORTRAN_TYPES[r.ret]))
    return functions


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    src = Path(argv[1])
    try:
        text, names = generate(src)
    except Fail as f:
        print(f"gen_fortran.py: {f}", file=sys.stderr)
        return 1
    out = src / OUTPUT
    if "--names" in argv:
        print("\n".join(names))
        return 0
    if "--check" in argv:
        if not out.exists() or out.read_text() != text:
            print(f"gen_fortran.py: {OUTPUT} differs from what the script writes; run it", file=sys.stderr)
            return 1
        return 0
    out.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
