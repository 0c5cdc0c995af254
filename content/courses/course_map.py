"""Top-down maps of the courses for the course checker, as PNG pictures: the terrain types,
trees, herring, markers and landmarks, and the riders' paths. The course runs from left
(its top) to right; 2 pixels a metre. Reads and writes 8-bit RGBA PNG with the standard
library only.
"""
import os
import struct
import zlib

import riders

PX = 2  # pixels per metre
TERRAIN = {(255, 255, 255): (236, 240, 246), (180, 200, 255): (178, 196, 232),
           (0, 120, 255): (96, 160, 236), (128, 128, 128): (120, 114, 108)}
PATHS = {"hands-off": (90, 90, 90), "paddle-only": (236, 140, 30), "steering": (200, 20, 40),
         "beginner": (120, 50, 200)}
HERRING = {"line": (250, 200, 0), "choice": (240, 60, 200), "branch": (240, 60, 200)}
MARKERS = {"post": (255, 90, 40), "flag": (220, 30, 30)}
ARCHES = {"gate", "finish", "checkpoint"}


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 6:
                raise ValueError(f"{path}: only 8-bit RGBA pictures are read here")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prior = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prior[i], prior[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prior = line
    return width, height, rows


def write_png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


class Picture:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = bytearray(width * height * 3)

    def dot(self, x, z, radius, colour):
        """A disc at world (x, z) of `radius` metres."""
        cx, cy = -z * PX, x * PX
        r = max(radius * PX, 0.8)
        for py in range(int(cy - r), int(cy + r) + 1):
            for px in range(int(cx - r), int(cx + r) + 1):
                if 0 <= px < self.w and 0 <= py < self.h and (px - cx) ** 2 + (py - cy) ** 2 <= r * r:
                    self.px[(py * self.w + px) * 3:(py * self.w + px) * 3 + 3] = bytes(colour)


def draw(data_dir, m, path):
    course = m["course"]
    folder = os.path.join(data_dir, "courses", course.key)
    nx, ny, terrain = read_png(os.path.join(folder, "terrain.png"))
    pic = Picture(int(course.length * PX), int(course.width * PX))
    for py in range(pic.h):
        col = min(nx - 1, int(py / PX))
        for px in range(pic.w):
            r = min(ny - 1, int(px / PX))
            p = terrain[r][(nx - 1 - col) * 4:(nx - 1 - col) * 4 + 3]
            pic.px[(py * pic.w + px) * 3:(py * pic.w + px) * 3 + 3] = bytes(TERRAIN.get(tuple(p), (255, 0, 255)))
    for t in riders.read_list(os.path.join(folder, "items.lst")):
        name, x, z = t.get("name"), course.width - float(t["x"]), float(t["z"]) - course.length
        if name in riders.TREES:
            pic.dot(x, z, float(t["diam"]) * 0.3, (30, 90, 50))
        elif name in MARKERS:
            pic.dot(x, z, 0.7, MARKERS[name])
        elif name in ARCHES:
            for k in range(int(float(t["diam"]) * PX)):
                pic.dot(x - float(t["diam"]) / 2 + k / PX, z, 0.4, (40, 40, 40))
        elif name != "herring":
            pic.dot(x, z, float(t["diam"]) / 2, (140, 80, 40))
    for style, colour in PATHS.items():
        for r in m["runs"][style][0][::3]:
            pic.dot(r[1], r[3], 0.35, colour)
    for x, z, tag in course.herring:
        pic.dot(x, z, 0.9, HERRING.get(tag, (40, 200, 220)))
    write_png(path, pic.w, pic.h, pic.px)
