#!/usr/bin/env python3
"""Draws the web build's app icons: a pink heart on the game's dark background.

    make_web_icons.py OUT_FOLDER

writes icon-192.png, icon-512.png, icon-maskable-512.png (the heart inside the middle 80 %
that launchers may crop to) and apple-touch-icon.png (180 px). Plain Python, no packages.
"""

import os
import struct
import sys
import zlib

BACKGROUND = (0x1B, 0x10, 0x24)
HEART = (0xFF, 0x5F, 0xA2)
HIGHLIGHT = (0xFF, 0xB3, 0xD3)
ICONS = (("icon-192.png", 192, 0.78), ("icon-512.png", 512, 0.78), ("icon-maskable-512.png", 512, 0.56),
         ("apple-touch-icon.png", 180, 0.72))
SAMPLES = 4  # per axis, for smooth edges


def inside_heart(x, y):
    """The classic heart curve, (x² + y² − 1)³ − x² y³ ≤ 0, on about [-1.2, 1.2]²."""
    a = x * x + y * y - 1.0
    return a * a * a - x * x * y * y * y <= 0.0


def shade(size, scale):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter type: none
        for px in range(size):
            cover = 0
            shine = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    # Centred, y up, the heart's width filling `scale` of the icon.
                    u = ((px + (sx + 0.5) / SAMPLES) / size - 0.5) * 2.4 / scale
                    v = (0.5 - (py + (sy + 0.5) / SAMPLES) / size) * 2.4 / scale + 0.1
                    if inside_heart(u, v):
                        cover += 1
                        if (u + 0.45) ** 2 + (v - 0.55) ** 2 < 0.05:
                            shine += 1
            total = SAMPLES * SAMPLES
            for k in range(3):
                heart = HEART[k] + (HIGHLIGHT[k] - HEART[k]) * shine / max(cover, 1)
                row.append(round(BACKGROUND[k] + (heart - BACKGROUND[k]) * cover / total))
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        print("usage: make_web_icons.py OUT_FOLDER", file=sys.stderr)
        return 2
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, size, scale in ICONS:
        path = os.path.join(folder, name)
        with open(path + ".part", "wb") as stream:
            stream.write(png(size, shade(size, scale)))
        os.replace(path + ".part", path)
    print(f"make_web_icons: {len(ICONS)} icons in {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
