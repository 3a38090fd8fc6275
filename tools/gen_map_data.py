#!/usr/bin/env python3
"""Writes the map outline files of the installation directory's "map" folder
(data/map/bdta1.dat .. bdta15.dat, gshhs_l.b, gshhs_i.b) from Natural Earth
4.1.0 (public domain) as TopoJSON in the npm package world-atlas 2.0.2 (ISC
licence, Copyright 2013-2019 Michael Bostock), fetched with

    npm pack world-atlas@2.0.2

Usage: gen_map_data.py world-atlas-2.0.2.tgz OUTPUT_DIR

The package is checked against its published sha512. Python standard
library only.

Formats (all 32-bit big-endian signed words):
- Polyline files 3..15: per line P1, -3000, P2, -2000, P3, ...; a point is
  (lon + 180) * 1000, (lat + 90) * 1000; -9000 ends the data, and the file is
  padded with -9000 to a multiple of 20 words. Coasts: 3 ASIA, 4 AUST,
  5 EURO, 6 NORT, 7 SOUT, 8 AFRI, 9 ANTA; borders: 10 AUST, 11 EURO, 12 NORT,
  13 AFRI, 14 SOUT, 15 ASIA.
- Polygon files 1 and 2: code * 1000, -1, the points of the polygon, the
  next code * 1000, -1, ...; -9000 at the end, padded as above. Codes ascend.
  File 1: each continent's countries merged (1 ANTA, 2 AFRI, 3 Asia, 4 AUST,
  5 Europe, 6 NORT, 7 SOUT) and 8 LAKE, the holes of all land merged.
  File 2: codes 1..32, the EU, EFTA and UK states in alphabetical order,
  their parts within 32W..45E, 27N..72N, holes dropped.
- gshhs_l.b (from land-110m) and gshhs_i.b (from land-50m): records of a
  36-byte header (id, n, level, west, east, south, north, area, two 16-bit
  words 0) and n points x, y in micro-degrees (x in 0..360 degrees); level 1
  land rings, level 2 their holes; the first point is repeated at the end.

Countries share arcs in TopoJSON: an arc used by one country is coast, by
two a border. Russia's coasts and borders count as Europe west of 60 E and as
Asia elsewhere; French Guiana (part of France) is South America. A border
between two continents goes to the first of EURO, AFRI, NORT, SOUT, AUST,
ASIA. Lines and polygons are cut at +-180 degrees (the source is stitched
there); Antarctica is closed along the south pole with the two closure
points last.
"""
import base64
import hashlib
import io
import json
import os
import struct
import sys
import tarfile

SHA512 = "IXfV0qwlKXpckz1FhwXVwKRjiIhOnWttOskm5CtxMsjgE/MXAYRHWJqgXOpM8IkcPBoXnyTU5lFHcYa5ChG0LQ=="

# Continents by Natural Earth's own assignment (Oceania as AUST); its
# open-ocean islands go to the nearest continent.
CONTINENTS = {
    "AFRI": """Algeria|Angola|Benin|Botswana|Burkina Faso|Burundi|Cabo Verde|Cameroon|Central African Rep.|Chad|
Comoros|Congo|Côte d'Ivoire|Dem. Rep. Congo|Djibouti|Egypt|Eq. Guinea|Eritrea|Ethiopia|Gabon|Gambia|Ghana|
Guinea|Guinea-Bissau|Kenya|Lesotho|Liberia|Libya|Madagascar|Malawi|Mali|Mauritania|Mauritius|Morocco|
Mozambique|Namibia|Niger|Nigeria|Rwanda|S. Sudan|Saint Helena|São Tomé and Principe|Senegal|Seychelles|
Sierra Leone|Somalia|Somaliland|South Africa|Sudan|Tanzania|Togo|Tunisia|Uganda|W. Sahara|Zambia|Zimbabwe|
eSwatini""",
    "ASIA": """Afghanistan|Armenia|Azerbaijan|Bahrain|Bangladesh|Bhutan|Br. Indian Ocean Ter.|Brunei|Cambodia|China|
Cyprus|N. Cyprus|Georgia|Hong Kong|India|Indian Ocean Ter.|Indonesia|Iran|Iraq|Israel|Japan|Jordan|Kazakhstan|
Kuwait|Kyrgyzstan|Laos|Lebanon|Macao|Malaysia|Maldives|Mongolia|Myanmar|Nepal|North Korea|Oman|Pakistan|
Palestine|Philippines|Qatar|Saudi Arabia|Siachen Glacier|Singapore|South Korea|Sri Lanka|Syria|Taiwan|
Tajikistan|Thailand|Timor-Leste|Turkey|Turkmenistan|United Arab Emirates|Uzbekistan|Vietnam|Yemen""",
    "EURO": """Albania|Andorra|Austria|Belarus|Belgium|Bosnia and Herz.|Bulgaria|Croatia|Czechia|Denmark|Estonia|
Faeroe Is.|Finland|France|Germany|Greece|Guernsey|Hungary|Iceland|Ireland|Isle of Man|Italy|Jersey|Kosovo|
Latvia|Liechtenstein|Lithuania|Luxembourg|Macedonia|Malta|Moldova|Monaco|Montenegro|Netherlands|Norway|
Poland|Portugal|Romania|Russia|San Marino|Serbia|Slovakia|Slovenia|Spain|Sweden|Switzerland|Ukraine|
United Kingdom|Vatican|Åland""",
    "NORT": """Anguilla|Antigua and Barb.|Aruba|Bahamas|Barbados|Belize|Bermuda|British Virgin Is.|Canada|
Cayman Is.|Costa Rica|Cuba|Curaçao|Dominica|Dominican Rep.|El Salvador|Greenland|Grenada|Guatemala|Haiti|
Honduras|Jamaica|Mexico|Montserrat|Nicaragua|Panama|Puerto Rico|Sint Maarten|St-Barthélemy|St-Martin|
St. Kitts and Nevis|St. Pierre and Miquelon|Saint Lucia|St. Vin. and Gren.|Trinidad and Tobago|
Turks and Caicos Is.|U.S. Virgin Is.|United States of America""",
    "SOUT": """Argentina|Bolivia|Brazil|Chile|Colombia|Ecuador|Falkland Is.|Guyana|Paraguay|Peru|
S. Geo. and the Is.|Suriname|Uruguay|Venezuela""",
    "AUST": """American Samoa|Ashmore and Cartier Is.|Australia|Cook Is.|Fiji|Fr. Polynesia|Guam|Kiribati|
Marshall Is.|Micronesia|N. Mariana Is.|Nauru|New Caledonia|New Zealand|Niue|Norfolk Island|Palau|
Papua New Guinea|Pitcairn Is.|Samoa|Solomon Is.|Tonga|Vanuatu|Wallis and Futuna Is.""",
    "ANTA": """Antarctica|Fr. S. Antarctic Lands|Heard I. and McDonald Is.""",
}
CONTINENT_OF = {}
for _c, _names in CONTINENTS.items():
    for _n in _names.replace("\n", "").split("|"):
        CONTINENT_OF[_n] = _c

COAST_FILE = {"ASIA": 3, "AUST": 4, "EURO": 5, "NORT": 6, "SOUT": 7, "AFRI": 8, "ANTA": 9}
BORDER_FILE = {"AUST": 10, "EURO": 11, "NORT": 12, "AFRI": 13, "SOUT": 14, "ASIA": 15}
BORDER_ORDER = ["EURO", "AFRI", "NORT", "SOUT", "AUST", "ASIA"]
POLYGON_CODE = {"ANTA": 1, "AFRI": 2, "ASIA": 3, "AUST": 4, "EURO": 5, "NORT": 6, "SOUT": 7}
LAKE_CODE = 8

EUROPE_STATES = ["Austria", "Belgium", "Bulgaria", "Croatia", "Cyprus", "Czechia", "Denmark", "Estonia",
                 "Finland", "France", "Germany", "Greece", "Hungary", "Iceland", "Ireland", "Italy", "Latvia",
                 "Liechtenstein", "Lithuania", "Luxembourg", "Malta", "Netherlands", "Norway", "Poland",
                 "Portugal", "Romania", "Slovakia", "Slovenia", "Spain", "Sweden", "Switzerland",
                 "United Kingdom"]
EUROPE_BOX = (-32.0, 45.0, 27.0, 72.0)

END = -9000
MOVE = -3000
DRAW = -2000
SEPARATOR = -1


def load_package(path):
    data = open(path, "rb").read()
    digest = base64.b64encode(hashlib.sha512(data).digest()).decode()
    if digest != SHA512:
        sys.exit("sha512 mismatch: %s is not world-atlas 2.0.2" % path)
    files = {}
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
        for name in ("countries-50m.json", "land-50m.json", "land-110m.json"):
            files[name] = json.load(tar.extractfile("package/" + name))
    return files


class Topology:
    def __init__(self, topo):
        sx, sy = topo["transform"]["scale"]
        tx, ty = topo["transform"]["translate"]
        self.arcs = []
        for arc in topo["arcs"]:
            x = y = 0
            pts = []
            for dx, dy in arc:
                x += dx
                y += dy
                pts.append((x * sx + tx, y * sy + ty))
            self.arcs.append(pts)
        self.objects = topo["objects"]

    def arc(self, i):
        return self.arcs[i] if i >= 0 else self.arcs[~i][::-1]

    def ring(self, arc_ids):
        pts = []
        for i in arc_ids:
            a = self.arc(i)
            pts.extend(a if not pts else a[1:])
        return pts


def polygons_of(geometry):
    if geometry["type"] == "Polygon":
        return [geometry["arcs"]]
    if geometry["type"] == "MultiPolygon":
        return geometry["arcs"]
    if geometry["type"] == "GeometryCollection":
        out = []
        for g in geometry["geometries"]:
            out.extend(polygons_of(g))
        return out
    return []


# ---- cutting at +-180 -----------------------------------------------------------


def cut_line(pts):
    """Splits a polyline where it jumps across +-180 degrees."""
    lines = [[pts[0]]]
    for p, q in zip(pts, pts[1:]):
        d = q[0] - p[0]
        if abs(d) > 180:
            qx = q[0] - 360 if d > 0 else q[0] + 360
            edge = 180.0 if qx > 0 else -180.0
            t = (edge - p[0]) / (qx - p[0]) if qx != p[0] else 0.0
            lat = p[1] + t * (q[1] - p[1])
            lines[-1].append((edge, lat))
            lines.append([(-edge, lat)])
        lines[-1].append(q)
    return [line for line in lines if len(line) >= 2]


def unwrap(pts):
    out = [pts[0]]
    shift = 0.0
    for p, q in zip(pts, pts[1:]):
        d = q[0] - p[0]
        if d > 180:
            shift -= 360
        elif d < -180:
            shift += 360
        out.append((q[0] + shift, q[1]))
    return out


def clip_strip(pts, lo, hi):
    """Sutherland-Hodgman clipping of a closed ring to lo <= x <= hi."""
    def clip(poly, inside, cross):
        out = []
        for i in range(len(poly)):
            p, q = poly[i - 1], poly[i]
            if inside(q):
                if not inside(p):
                    out.append(cross(p, q))
                out.append(q)
            elif inside(p):
                out.append(cross(p, q))
        return out

    def at_x(x):
        def cross(p, q):
            t = (x - p[0]) / (q[0] - p[0])
            return (x, p[1] + t * (q[1] - p[1]))
        return cross

    poly = clip(pts, lambda p: p[0] >= lo, at_x(lo))
    if poly:
        poly = clip(poly, lambda p: p[0] <= hi, at_x(hi))
    return poly


def cut_ring(ring):
    """A closed ring (first point repeated) as rings within -180..180 (open:
    the first point not repeated). A ring around a pole is closed along it,
    the two closure points last."""
    u = unwrap(ring)
    if u[0] == u[-1] or abs(u[-1][0] - u[0][0]) < 1e-9:
        u = u[:-1]
        turn = 0
    else:
        turn = u[-1][0] - u[0][0]
    if abs(turn) > 1e-6:
        # Around a pole: rotate to start at the smallest longitude so that
        # the ring runs from -180 to 180, then close along the pole.
        pole = -90.0 if sum(p[1] for p in u) < 0 else 90.0
        pts = u[:-1] if abs(abs(turn) - 360) < 1e-6 else u
        k = min(range(len(pts)), key=lambda i: pts[i][0])
        lon0 = pts[k][0]
        shift = -180.0 - lon0
        rot = [(x + shift, y) for x, y in pts[k:]] + [(x + shift + turn, y) for x, y in pts[:k]]
        rot.append((rot[0][0] + turn, rot[0][1]))
        if turn < 0:
            rot = rot[::-1]
        # Back onto the source longitudes: the start lies at lon0.
        rot = [(x - shift, y) for x, y in rot]
        if abs(lon0 + 180) > 1e-6:
            # Not starting at -180: shift the whole ring into -180..180.
            rot = [(x - lon0 - 180, y) for x, y in rot]
        out = rot + [(rot[-1][0], pole), (rot[0][0], pole)]
        return [out]
    lo = min(p[0] for p in u)
    hi = max(p[0] for p in u)
    if lo >= -180 - 1e-9 and hi <= 180 + 1e-9:
        return [u]
    pieces = []
    k0 = int((lo + 180) // 360)
    k1 = int((hi + 180) // 360)
    for k in range(k0, k1 + 1):
        piece = clip_strip(u, -180 + 360 * k, 180 + 360 * k)
        if len(piece) >= 3:
            pieces.append([(x - 360 * k, y) for x, y in piece])
    return pieces


def signed_area(pts):
    u = unwrap(pts)
    a = 0.0
    for i in range(len(u)):
        x1, y1 = u[i - 1]
        x2, y2 = u[i]
        a += x1 * y2 - x2 * y1
    return a / 2


# ---- merging countries ----------------------------------------------------------


def merged_rings(topo, rings):
    """Rings (lists of arc ids) merged: arcs used in both directions cancel;
    the rest chained into closed rings of points."""
    count = {}
    for ring in rings:
        for i in ring:
            k = i if i >= 0 else ~i
            count[k] = count.get(k, 0) + (1 if i >= 0 else -1)
    directed = []
    for ring in rings:
        for i in ring:
            k = i if i >= 0 else ~i
            c = count.get(k, 0)
            if c != 0 and ((c > 0) == (i >= 0)):
                directed.append(i)
                count[k] = c - 1 if c > 0 else c + 1
    key = lambda p: (round(p[0], 6), round(p[1], 6))
    by_start = {}
    for i in directed:
        by_start.setdefault(key(topo.arc(i)[0]), []).append(i)
    out = []
    used = set()
    for i in directed:
        if i in used:
            continue
        chain = [i]
        used.add(i)
        start = key(topo.arc(i)[0])
        end = key(topo.arc(i)[-1])
        while end != start:
            nxt = [j for j in by_start.get(end, []) if j not in used]
            if not nxt:
                break
            chain.append(nxt[0])
            used.add(nxt[0])
            end = key(topo.arc(nxt[0])[-1])
        if end == start:
            out.append(topo.ring(chain))
    return out


# ---- writers --------------------------------------------------------------------


def word_lon(x):
    return int(round((x + 180.0) * 1000))


def word_lat(y):
    return int(round((y + 90.0) * 1000))


def quantised(pts):
    out = []
    for x, y in pts:
        w = (min(max(word_lon(x), 0), 360000), min(max(word_lat(y), 0), 180000))
        if not out or out[-1] != w:
            out.append(w)
    return out


def padded(words):
    words = list(words) + [END]
    while len(words) % 20:
        words.append(END)
    return struct.pack(">%di" % len(words), *words)


def polyline_file(lines):
    words = []
    for line in lines:
        q = quantised(line)
        if len(q) < 2:
            continue
        for i, (x, y) in enumerate(q):
            words += [x, y]
            if i == 0:
                words.append(MOVE)
            elif i == 1:
                words.append(DRAW)
    return padded(words)


def polygon_file(polygons):
    words = []
    for code, pts in sorted(polygons, key=lambda cp: cp[0]):
        q = quantised(pts)
        if len(q) >= 2 and q[0] == q[-1]:
            q = q[:-1]
        if len(q) < 3:
            continue
        words += [code * 1000, SEPARATOR]
        for x, y in q:
            words += [x, y]
    return padded(words)


def gshhs_file(topo):
    out = bytearray()
    rid = 0
    for poly in polygons_of(topo.objects["land"]):
        for level, ring_ids in enumerate(poly):
            ring = topo.ring(ring_ids)
            if ring[0] != ring[-1]:
                ring.append(ring[0])
            pts = [(int(round((x + 360.0 if x < 0 else x) * 1e6)), int(round(y * 1e6))) for x, y in ring]
            lons = [x for x, _ in ring]
            lats = [y for _, y in ring]
            header = struct.pack(">8i2h", rid, len(pts), 1 if level == 0 else 2, int(min(lons) * 1e6),
                                 int(max(lons) * 1e6), int(min(lats) * 1e6), int(max(lats) * 1e6), 0, 0, 0)
            out += header
            out += struct.pack(">%di" % (2 * len(pts)), *[v for p in pts for v in p])
            rid += 1
    return bytes(out)


# ---- the files ------------------------------------------------------------------


def continent_at(name, pts):
    """The continent of a line of a country: Russia by 60 E, French Guiana."""
    c = CONTINENT_OF[name]
    if name == "Russia":
        mean = sum(p[0] for p in pts) / len(pts)
        return "EURO" if 0 <= mean < 60 else "ASIA"
    if name == "France" and all(-56 < x < -50 and 1 < y < 7 for x, y in pts):
        return "SOUT"
    return c


def split_russia(pts):
    """A Russian line cut where it crosses 60 E (pieces keep the crossing
    segment on both sides)."""
    pieces = [[pts[0]]]
    for p, q in zip(pts, pts[1:]):
        if (p[0] < 60) != (q[0] < 60):
            pieces[-1].append(q)
            pieces.append([p, q])
        else:
            pieces[-1].append(q)
    return [x for x in pieces if len(x) >= 2]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    files = load_package(sys.argv[1])
    out_dir = sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    topo = Topology(files["countries-50m.json"])
    countries = topo.objects["countries"]["geometries"]
    missing = [g["properties"]["name"] for g in countries if g["properties"]["name"] not in CONTINENT_OF]
    if missing:
        sys.exit("no continent for: " + ", ".join(missing))

    # Which countries use each arc.
    users = {}
    for n, g in enumerate(countries):
        for poly in polygons_of(g):
            for ring in poly:
                for i in ring:
                    users.setdefault(i if i >= 0 else ~i, []).append(n)

    lines = {k: [] for k in range(3, 16)}
    for arc, us in sorted(users.items()):
        distinct = sorted(set(us))
        pts = topo.arcs[arc]
        for piece in cut_line(pts):
            parts = [piece]
            if any(countries[u]["properties"]["name"] == "Russia" for u in distinct):
                parts = split_russia(piece)
            for part in parts:
                conts = [continent_at(countries[u]["properties"]["name"], part) for u in distinct]
                if len(us) == 1:
                    lines[COAST_FILE[conts[0]]].append(part)
                elif len(distinct) == 2:
                    if "ANTA" in conts:
                        continue
                    first = min(conts, key=BORDER_ORDER.index)
                    lines[BORDER_FILE[first]].append(part)

    for number, ls in lines.items():
        with open(os.path.join(out_dir, "bdta%d.dat" % number), "wb") as f:
            f.write(polyline_file(ls))

    # File 1: continents and lakes.
    groups = {}
    for g in countries:
        c = CONTINENT_OF[g["properties"]["name"]]
        for poly in polygons_of(g):
            groups.setdefault(c, []).extend(poly)
    polygons = []
    all_rings = []
    for c, rings in groups.items():
        all_rings.extend(rings)
        merged = merged_rings(topo, rings)
        exterior_sign = None
        biggest = max(merged, key=lambda r: abs(signed_area(r)))
        exterior_sign = signed_area(biggest) > 0
        for ring in merged:
            u = unwrap(ring)
            polar = abs(u[-1][0] - u[0][0]) > 1e-6
            if not polar and (signed_area(ring) > 0) != exterior_sign:
                continue  # a hole
            for piece in cut_ring(ring):
                polygons.append((POLYGON_CODE[c], piece))
    merged = merged_rings(topo, all_rings)
    biggest = max(merged, key=lambda r: abs(signed_area(r)))
    exterior_sign = signed_area(biggest) > 0
    for ring in merged:
        u = unwrap(ring)
        if abs(u[-1][0] - u[0][0]) > 1e-6:
            continue
        if (signed_area(ring) > 0) != exterior_sign:
            for piece in cut_ring(ring):
                polygons.append((LAKE_CODE, piece))
    # Antarctica's large polygon (closed along the pole) last among code 1.
    polygons.sort(key=lambda cp: (cp[0], cp[0] == 1 and len(cp[1]) > 500))
    with open(os.path.join(out_dir, "bdta1.dat"), "wb") as f:
        f.write(polygon_file(polygons))

    # File 2: European states.
    by_name = {g["properties"]["name"]: g for g in countries}
    europe = []
    for code, name in enumerate(EUROPE_STATES, start=1):
        for poly in polygons_of(by_name[name]):
            ring = topo.ring(poly[0])
            lons = [p[0] for p in ring]
            lats = [p[1] for p in ring]
            if min(lons) >= EUROPE_BOX[0] and max(lons) <= EUROPE_BOX[1] and min(lats) >= EUROPE_BOX[2] and \
                    max(lats) <= EUROPE_BOX[3]:
                europe.append((code, ring))
    with open(os.path.join(out_dir, "bdta2.dat"), "wb") as f:
        f.write(polygon_file(europe))

    with open(os.path.join(out_dir, "gshhs_l.b"), "wb") as f:
        f.write(gshhs_file(Topology(files["land-110m.json"])))
    with open(os.path.join(out_dir, "gshhs_i.b"), "wb") as f:
        f.write(gshhs_file(Topology(files["land-50m.json"])))


if __name__ == "__main__":
    main()
