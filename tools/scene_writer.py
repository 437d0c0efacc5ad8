"""What the scene generators share: the level table, the scene-file values they all write
and the writing (or checking) of the generated files.

The level table comes from the game itself (heartrun --levels), so the generators and the
game can never disagree on which scene is which level. The program is $HEARTRUN, else the
debug or release build of this checkout.
"""

import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILT = [os.path.join(ROOT, "build", preset, "heartrun") for preset in ("debug", "release")]

_levels = None
_chapters = {}


def heartrun():
    if os.environ.get("HEARTRUN"):
        return os.environ["HEARTRUN"]
    for path in BUILT:
        if os.access(path, os.X_OK):
            return path
    sys.exit("the level table comes from heartrun --levels: build the game first "
             "(cmake --preset debug && cmake --build --preset debug) or set HEARTRUN")


def levels():
    """The level table's rows by scene index: chapter, blackHeart, dialog, fields."""
    global _levels
    if _levels is None:
        program = heartrun()
        done = subprocess.run([program, "--levels"], capture_output=True, text=True, check=False)
        if done.returncode != 0:
            sys.exit("%s --levels failed: %s" % (program, done.stderr.strip()))
        table = json.loads(done.stdout)
        _levels = {row["scene"]: row for row in table["levels"]}
        _chapters.update({row["chapter"]: row for row in table["chapters"]})
    return _levels


def chapter_row(chapter):
    """The chapter table's row: title, panel, lock ("open" or "afterChapterBefore"), and whether
    the reduced dialog of its last level offers the kiss."""
    levels()
    return _chapters[chapter]


def chapter_of(scene):
    return levels()[scene]["chapter"]


def chapter_levels(chapter):
    """The scene indices of a chapter, in play order."""
    return [scene for scene, row in levels().items() if row["chapter"] == chapter]


def chapters():
    return sorted({row["chapter"] for row in levels().values()})


def level_in_chapter(scene):
    return chapter_levels(chapter_of(scene)).index(scene) + 1


def black_heart_id(scene):
    return levels()[scene]["blackHeart"]


def ref(path):
    return {"ref": path}


def call(target, operation, arg=None):
    binding = {"target": target, "call": operation}
    if arg is not None:
        binding["arg"] = arg
    return binding


def json_text(value, ascii_only=True):
    return json.dumps(value, indent=1, ensure_ascii=ascii_only) + "\n"


def write_or_check(files, check, tool):
    """Writes each file (path relative to the repository -> text), or with check, exits 1
    naming the files whose committed text differs from what the generator makes now."""
    stale = []
    for rel, text in files.items():
        path = os.path.join(ROOT, rel)
        if check:
            old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
            if old != text:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
    if check and stale:
        print("out of date: " + ", ".join(stale) + " (run python3 %s)" % tool)
        sys.exit(1)


def check_requested():
    return "--check" in sys.argv[1:]
