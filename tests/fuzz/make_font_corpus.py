#!/usr/bin/env python3
"""Writes the font fuzz target's seed fonts into tests/fuzz/corpus/font/ (or the folder given).

Each seed is a small TrueType font of a few glyphs, built here table by table: a sound one,
and the same with one thing broken as a damaged or hostile file breaks it (cut short, wild
contour and point counts, offsets past the data, composites that point at themselves or
nest deep, a character map that runs off its table). Small seeds let the fuzzer try many
inputs a second; the shipped fonts are added as seeds by tools/fuzz.sh.

    python3 tests/fuzz/make_font_corpus.py [FOLDER]
"""
import os
import struct
import sys

UNITS_PER_EM = 1000


def simple_glyph(points, ends, box=None, contours=None, instructions=b""):
    """A simple glyph: points as (x, y, on_curve) in font units, each stored as a 16-bit
    delta; `contours` overrides the stored contour count."""
    xs = [p[0] for p in points] or [0]
    ys = [p[1] for p in points] or [0]
    box = box or (min(xs), min(ys), max(xs), max(ys))
    count = len(ends) if contours is None else contours
    out = struct.pack(">hhhhh", count, *box)
    out += b"".join(struct.pack(">H", e) for e in ends)
    out += struct.pack(">H", len(instructions)) + instructions
    out += bytes(1 if p[2] else 0 for p in points)
    last = 0
    for p in points:
        out += struct.pack(">h", p[0] - last)
        last = p[0]
    last = 0
    for p in points:
        out += struct.pack(">h", p[1] - last)
        last = p[1]
    return out


def composite_glyph(parts, box=(0, 0, 600, 700), offsets=True):
    """A composite glyph of (glyph index, dx, dy) parts; without `offsets` the two numbers
    are point indices to match instead."""
    out = struct.pack(">hhhhh", -1, *box)
    for i, (glyph, dx, dy) in enumerate(parts):
        flags = 0x0001 | (0x0002 if offsets else 0) | (0x0020 if i + 1 < len(parts) else 0)
        out += struct.pack(">HHhh", flags, glyph, dx, dy)
    return out


SQUARE = simple_glyph([(100, 0, 1), (500, 0, 1), (500, 700, 1), (100, 700, 1)], [3])
# A ring: an outer and an inner contour of quadratic curves (off-curve points between).
RING = simple_glyph(
    [(300, 0, 1), (550, 0, 0), (550, 350, 1), (550, 700, 0), (300, 700, 1), (50, 700, 0),
     (50, 350, 1), (50, 0, 0), (300, 150, 1), (150, 150, 0), (150, 350, 1), (150, 550, 0),
     (300, 550, 1), (450, 550, 0), (450, 350, 1), (450, 150, 0)],
    [7, 15])


def sound_glyphs():
    """Glyph 0 .notdef, 1 'A' a square, 2 'B' a composite of two squares, 3 ' ' blank,
    4 'O' a ring of curves."""
    return [SQUARE, SQUARE, composite_glyph([(1, 0, 0), (1, 300, 0)]), b"", RING]


def cmap_table(segments):
    """A format 4 character map of (first, last, first glyph) segments, 0xFFFF added."""
    segments = list(segments) + [(0xFFFF, 0xFFFF, 0)]
    n = len(segments)
    selector = n.bit_length() - 1
    search = 2 << selector
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * n, 0, 2 * n, search, selector, 2 * n - search)
    sub += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
    sub += b"".join(struct.pack(">H", s[0]) for s in segments)
    sub += b"".join(struct.pack(">H", (s[2] - s[0]) & 0xFFFF if s[0] != 0xFFFF else 1)
                    for s in segments)
    sub += b"\0\0" * n
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


SOUND_CMAP = [(32, 32, 3), (65, 66, 1), (79, 79, 4)]


def font(glyphs=None, cmap=None, units=UNITS_PER_EM, long_loca=False, num_glyphs=None,
         hmetrics=None, extra=None):
    """The font's bytes: head, hhea, maxp, cmap, hmtx, loca and glyf (tables sorted by tag)."""
    glyphs = sound_glyphs() if glyphs is None else glyphs
    glyf, offsets = b"", []
    for g in glyphs:
        offsets.append(len(glyf))
        glyf += g + b"\0" * (len(g) % 2)
    offsets.append(len(glyf))
    if long_loca:
        loca = b"".join(struct.pack(">I", o) for o in offsets)
    else:
        loca = b"".join(struct.pack(">H", o // 2) for o in offsets)
    n = len(glyphs) if num_glyphs is None else num_glyphs
    metrics = len(glyphs) if hmetrics is None else hmetrics
    head = struct.pack(">IIIIHHQQhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 3, units, 0,
                       0, 0, -200, 800, 900, 0, 8, 2, 1 if long_loca else 0, 0)
    hhea = struct.pack(">IhhhHhhhhhh4hhH", 0x00010000, 800, -200, 0, 600, 0, 0, 600, 1, 0, 0,
                       0, 0, 0, 0, 0, metrics)
    maxp = struct.pack(">IH", 0x00005000, n)
    hmtx = b"".join(struct.pack(">Hh", 600, 50) for _ in range(len(glyphs)))
    tables = {b"cmap": cmap_table(SOUND_CMAP if cmap is None else cmap), b"glyf": glyf,
              b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca, b"maxp": maxp}
    tables.update(extra or {})
    return assemble(tables)


def assemble(tables):
    tags = sorted(tables)
    out = struct.pack(">IHHHH", 0x00010000, len(tags), 16 * 4, 2, 16 * len(tags) - 64)
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def table_at(data, tag):
    """(offset, length) of a table in a font's bytes."""
    count = struct.unpack_from(">H", data, 4)[0]
    for i in range(count):
        t, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        if t == tag:
            return offset, length
    raise KeyError(tag)


def patched(data, tag, at, fmt, *values):
    """The font with `values` written at byte `at` of table `tag`."""
    out = bytearray(data)
    struct.pack_into(fmt, out, table_at(data, tag)[0] + at, *values)
    return bytes(out)


def directory_patched(data, index, field, value):
    """The font with field 1 (offset) or 2 (length) of table record `index` replaced."""
    out = bytearray(data)
    struct.pack_into(">I", out, 12 + 16 * index + 4 + 4 * field, value)
    return bytes(out)


def seeds():
    sound = font()
    glyf = table_at(sound, b"glyf")[0]
    yield "sound", sound
    yield "sound-long-loca", font(long_loca=True)
    for cut in (12, 60, glyf + 5, len(sound) - 9):
        yield "cut-at-%d" % cut, sound[:cut]
    # Glyph 1 (the square) starts at the glyph table's 12th byte after .notdef's 36.
    square = len(SQUARE) + len(SQUARE) % 2
    yield "contours-32767", patched(sound, b"glyf", square, ">h", 32767)
    yield "contours-32767-box", font(glyphs=[SQUARE, simple_glyph(
        [(0, 0, 1)], [0], contours=32767)] + sound_glyphs()[2:])
    yield "points-65535", patched(sound, b"glyf", square + 10, ">H", 65535)
    yield "ends-falling", font(glyphs=sound_glyphs()[:4] + [simple_glyph(
        [(0, 0, 1), (9, 9, 1), (0, 9, 1)], [2, 1])])
    yield "instructions-past-end", patched(sound, b"glyf", square + 12, ">H", 60000)
    yield "box-inverted", patched(sound, b"glyf", square + 2, ">hhhh", 500, 700, 100, 0)
    yield "box-wild", patched(sound, b"glyf", square + 2, ">hhhh", -32768, -32768, 32767, 32767)
    yield "points-outside-box", patched(sound, b"glyf", square + 2, ">hhhh", 100, 0, 500, 300)
    yield "loca-past-glyf", patched(sound, b"loca", 2, ">H", 0xFFFF)
    yield "loca-falling", patched(sound, b"loca", 4, ">H", 1)
    yield "glyphs-65535", font(num_glyphs=65535)
    yield "glyphs-0", font(num_glyphs=0)
    yield "hmetrics-0", font(hmetrics=0)
    yield "hmetrics-65535", font(hmetrics=65535)
    yield "units-0", font(units=0)
    yield "units-1", font(units=1)
    yield "composite-self", font(glyphs=sound_glyphs()[:2] + [composite_glyph([(2, 0, 0)])] +
                                 sound_glyphs()[3:])
    yield "composite-past-glyphs", font(glyphs=sound_glyphs()[:2] + [
        composite_glyph([(1, 0, 0), (4000, 10, 0)])] + sound_glyphs()[3:])
    yield "composite-matching-points", font(glyphs=sound_glyphs()[:2] + [
        composite_glyph([(1, 0, 0), (1, 2, 1)], offsets=False)] + sound_glyphs()[3:])
    chain = [SQUARE, SQUARE] + [composite_glyph([(i, 5, 5), (1, 0, 0)]) for i in range(1, 12)]
    yield "composite-deep", font(glyphs=chain, cmap=[(65, 66, 12), (32, 32, 1)])
    wide = [composite_glyph([(1, i, 0) for i in range(40)])]
    yield "composite-wide", font(glyphs=[SQUARE, SQUARE] + wide * 3 + [composite_glyph(
        [(i % 3 + 2, i, 0) for i in range(40)])], cmap=[(65, 66, 5)])
    yield "cmap-glyph-past-end", font(cmap=[(32, 126, 900)])
    yield "cmap-all", font(cmap=[(32, 591, 1)])
    yield "cmap-subtable-past-end", patched(sound, b"cmap", 8, ">I", len(sound))
    yield "cmap-segments-wild", patched(sound, b"cmap", 12 + 6, ">H", 0xFFFE)
    yield "cmap-records-wild", patched(sound, b"cmap", 2, ">H", 0xFFFF)
    yield "cmap-format-12", patched(sound, b"cmap", 12, ">H", 12)
    yield "table-past-end", directory_patched(sound, 1, 1, len(sound) + 4)
    yield "table-length-wild", directory_patched(sound, 1, 2, 0xFFFFFFF0)
    yield "tables-65535", sound[:4] + struct.pack(">H", 65535) + sound[6:]
    yield "no-glyf", assemble({t: d for t, d in ((b"cmap", cmap_table(SOUND_CMAP)),
                                                 (b"head", sound[table_at(sound, b"head")[0]:][:54]),
                                                 (b"hhea", sound[table_at(sound, b"hhea")[0]:][:36]),
                                                 (b"hmtx", b"\0" * 20))})
    repeat = bytearray(font(glyphs=sound_glyphs()[:4] + [simple_glyph(
        [(0, 0, 1), (5, 5, 1), (9, 0, 1)], [2])]))
    at = table_at(bytes(repeat), b"glyf")[0] + sum(len(g) + len(g) % 2 for g in sound_glyphs()[:4])
    repeat[at + 14] = 0x09  # the first flag repeats ...
    repeat[at + 15] = 0xFF  # ... 255 times, past the glyph's end
    yield "flags-repeat-past-end", bytes(repeat)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "corpus", "font")
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(folder, "gen-" + name + ".ttf"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
