#!/usr/bin/env python3
"""Cuts the game's font down to the glyphs the game can show, for the web build.

The whole font is most of the browser's download, and the game shows a few dozen letters of
it. This keeps every printable ASCII character (numbers and labels are formatted at run
time), the Spanish letters and marks, the typographic marks the text renderer bakes, and
every other character found in a text of the game: the string values of the scenes and
templates under assets/, and the string literals of the C++ sources under src/.

    make_web_font.py OUT.ttf [--font FONT.ttf]   write the cut font
    make_web_font.py --check FONT.ttf            exit 1, naming them, when the game has
                                                 characters that FONT.ttf cannot draw

Needs Debian's python3-fonttools (scripts/install-web-deps.sh installs it).
"""

import argparse
import json
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FULL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

ASCII = {chr(c) for c in range(32, 127)}
SPANISH = set("áéíóúüñÁÉÍÓÚÜÑ¿¡«»ºª")
# Dashes, quotes, ellipsis, star, heart, euro and the replacement mark: the text renderer
# bakes these for any text, so they must draw when a text holds one.
TYPOGRAPHIC = {chr(c) for c in (0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x2605, 0x2665,
                                0x20AC, 0xFFFD)}

# A C++ string literal (with an optional u8 prefix), escapes included.
CPP_STRING = re.compile(r'(?:u8)?"((?:[^"\\\n]|\\.)*)"')


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from json_strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from json_strings(item)


def files_under(folder, suffixes):
    for base, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith(suffixes):
                yield os.path.join(base, name)


def game_texts(root):
    """Every text the game can show, as (where, text)."""
    for folder in ("scenes", "templates"):
        for path in files_under(os.path.join(root, "assets", folder), (".json",)):
            with open(path, encoding="utf-8") as stream:
                for text in json_strings(json.load(stream)):
                    yield path, text
    for path in files_under(os.path.join(root, "src"), (".cpp", ".h")):
        with open(path, encoding="utf-8") as stream:
            for match in CPP_STRING.finditer(stream.read()):
                yield path, match.group(1)


def needed_characters(root):
    wanted = ASCII | SPANISH | TYPOGRAPHIC
    for _, text in game_texts(root):
        wanted.update(c for c in text if ord(c) >= 32 and not 0x7F <= ord(c) < 0xA0)
    return wanted


def missing_from(font_path, characters):
    cmap = TTFont(font_path).getBestCmap()
    return sorted(c for c in characters if ord(c) not in cmap)


def cut(source, target, characters):
    options = subset.Options()
    options.hinting = False  # the text is baked into an atlas at one size
    options.desubroutinize = True
    options.layout_features = []
    options.name_IDs = ["*"]  # keeps the font's names and its licence notice
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]  # a font editor's timestamp, of no use here
    font = subset.load_font(source, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=[ord(c) for c in characters])
    cutter.subset(font)
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    temporary = target + ".part"
    subset.save_font(font, temporary, options)
    os.replace(temporary, target)


def describe(characters):
    return " ".join(f"U+{ord(c):04X} {c!r}" for c in characters)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?", help="the cut font to write")
    parser.add_argument("--font", default=FULL_FONT, help="the full font to cut (default: %(default)s)")
    parser.add_argument("--check", metavar="FONT", help="only check that FONT draws every text of the game")
    args = parser.parse_args()
    if (args.out is None) == (args.check is None):
        parser.error("give either OUT.ttf or --check FONT.ttf")

    characters = needed_characters(ROOT)
    if args.check:
        missing = missing_from(args.check, characters)
        if missing:
            print(f"{args.check}: cannot draw {describe(missing)}", file=sys.stderr)
            return 1
        print(f"{args.check}: draws all {len(characters)} characters of the game's texts")
        return 0

    absent = missing_from(args.font, characters)
    if absent:
        # Drawn as the font's empty box, as in the desktop build.
        print(f"make_web_font: {args.font} has no glyph for {describe(absent)}", file=sys.stderr)
    cut(args.font, args.out, characters)
    print(f"make_web_font: {args.out}: {len(characters)} characters, {os.path.getsize(args.out)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
