#!/usr/bin/env python3
"""The levels measured on the live game: for every level of the table, the difficulty along
its committed finishing line (tests/scenario/level<N>_solved.script), printed as a table and
written to build/levels.json.

Beside those figures it plays every level with simulated players of three profiles
(`heartrun solve --players`: weak, novice and expert, first life only) and prints the share that
finishes with its 95 % interval, the worst 5-s window's share of the deaths and the share of
deaths by projectiles; their reports go to build/levels/players-<level>-<profile>.json and a
survival plot per chapter to build/levels/chapter<N>.svg. --players W,N,E sets how many of each
(60,20,20 by default; 0 skips a profile).

--solve first searches every level again with `heartrun solve` and writes its scripts
(level<N>_solved.script reaches the finish, level<N>_hearts.script takes the black heart and
as many pink hearts as the search finds, level<N>_hearts2.script and on each aim at the pink
hearts that no line before them takes (nor the level's other committed lines: its finishing
line, the generator's designed line, its time trial), until every one is taken or a line finds
none more) and tests/scenario/solved.json, the figures the scenario tests check.

The program is $HEARTRUN, else build/release/heartrun or build/debug/heartrun.
--scenes 1,4 limits both to those levels (solved.json keeps the other levels' figures).

Run from anywhere: python3 tools/level_report.py [--solve] [--scenes N,M] [--jobs N] [--players W,N,E]
[--out FILE]
"""

import argparse
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENARIO = os.path.join(ROOT, "tests", "scenario")
COLUMNS = [("scene", "level", "%5d"), ("seconds", "s", "%6.1f"), ("checkpoints", "cps", "%4d"),
           ("hearts", "hearts", "%6d"), ("hazardsPerMinute", "haz/min", "%7.1f"),
           ("forcedShare", "forced", "%6.1f%%"), ("handOverDeathsPerSecond", "deaths/s", "%8.3f"),
           ("longestCalmSeconds", "calm s", "%6.2f"), ("upperHalfShare", "upper", "%5.0f%%")]


def program():
    named = os.environ.get("HEARTRUN")
    if named:
        return named
    for kind in ("release", "debug"):
        path = os.path.join(ROOT, "build", kind, "heartrun")
        if os.path.exists(path):
            return path
    sys.exit("level_report: no heartrun program; build it or set HEARTRUN")


def scenes(heartrun):
    table = json.loads(subprocess.run([heartrun, "--levels"], check=True, capture_output=True, text=True).stdout)
    rows = table["levels"] if isinstance(table, dict) else table
    return [row["scene"] for row in rows]


def run(command):
    done = subprocess.run(command, capture_output=True, text=True)
    sys.stderr.write(done.stderr)
    return done


MAX_HEART_LINES = 6
RETRY_HORIZONS = (None, 3.0, 1.5, 4.0)  # seconds of look-ahead; None is the solver's own


def solve_line(heartrun, scene, goal, script, besides=(), horizon=None):
    command = [heartrun, "solve", "--scene", str(scene), "--goal", goal, "--out", script]
    if horizon is not None:
        command += ["--horizon", str(horizon)]
    for other in besides:
        command += ["--besides", other]
    done = run(command)
    print(done.stdout.strip(), flush=True)
    if done.returncode != 0:
        sys.exit("level_report: level %d: no line for the goal %s" % (scene, goal))
    return done.stdout


def hearts_of(heartrun, scene, script):
    """The names of the pink hearts a script takes, from a headless run's report."""
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report.json")
        subprocess.run([heartrun, "--headless", "--scene", str(scene), "--script", script, "--data-dir", folder,
                        "--report", report], check=True, capture_output=True)
        with open(report) as f:
            events = json.load(f)["events"]
    return {e["detail"] for e in events if e["kind"] == "heart"}


def solve(heartrun, scene):
    figures = {"scene": scene}
    spares = []  # finished lines that missed the black heart: they may still take other hearts
    for goal, name in (("finish", "solved"), ("black-heart", "hearts")):
        script = os.path.join(SCENARIO, "level%d_%s.script" % (scene, name))
        for attempt, horizon in enumerate(RETRY_HORIZONS):
            out = solve_line(heartrun, scene, goal, script, horizon=horizon)
            # Another look-ahead steers another way: tried until the line takes the black heart.
            if goal != "black-heart" or "and the black heart" in out:
                break
            if attempt + 1 < len(RETRY_HORIZONS):
                spare = "%s.spare%d" % (script, attempt)
                shutil.copyfile(script, spare)
                spares.append(spare)
        found = re.search(r"the finish at ([0-9.]+) s with (\d+) hearts", out)
        figures[name + "FinishTime"] = round(float(found.group(1)), 3)
        figures[name + "Hearts"] = int(found.group(2))
        figures[name + "BlackHeart"] = "and the black heart" in out
    lines = [os.path.join(SCENARIO, "level%d_hearts.script" % scene)]
    # The other committed lines of the level take hearts too: its finishing line, the
    # generator's designed line and its time trial.
    others = [os.path.join(SCENARIO, "level%d_%s.script" % (scene, kind)) for kind in ("solved", "line", "timetrial")]
    others = [path for path in others if os.path.exists(path)]
    taken_before = set()
    for path in lines + others:
        taken_before |= hearts_of(heartrun, scene, path)
    for spare in spares:
        fresh_hearts = hearts_of(heartrun, scene, spare) - taken_before
        if fresh_hearts and len(lines) < MAX_HEART_LINES:
            kept = os.path.join(SCENARIO, "level%d_hearts%d.script" % (scene, len(lines) + 1))
            os.replace(spare, kept)
            lines.append(kept)
            taken_before |= fresh_hearts
        else:
            os.remove(spare)
    besides = lines + others
    taken, placed = None, None
    horizons = list(RETRY_HORIZONS)
    while len(lines) < MAX_HEART_LINES:
        script = os.path.join(SCENARIO, "level%d_hearts%d.script" % (scene, len(lines) + 1))
        out = solve_line(heartrun, scene, "hearts", script + ".new", besides, horizons[0])
        found = re.search(r"(\d+) of them not taken by the lines besides; together they take (\d+) of (\d+)", out)
        fresh, taken, placed = int(found.group(1)), int(found.group(2)), int(found.group(3))
        if fresh == 0:
            os.remove(script + ".new")
            # Another look-ahead steers another way: the last hearts are tried with each.
            horizons.pop(0)
            if not horizons or taken == placed:
                break
            continue
        os.replace(script + ".new", script)
        lines.append(script)
        besides = lines + others
        if taken == placed:
            break
    # Lines of an earlier search beyond this one's are stale.
    for k in range(len(lines) + 1, MAX_HEART_LINES + 1):
        stale = os.path.join(SCENARIO, "level%d_hearts%d.script" % (scene, k))
        if os.path.exists(stale):
            os.remove(stale)
    figures["heartLines"] = len(lines)
    figures["pinkHeartsTaken"] = taken
    figures["pinkHeartsPlaced"] = placed
    return figures


def measure(heartrun, scene, folder):
    out = os.path.join(folder, "level%d.json" % scene)
    script = os.path.join(SCENARIO, "level%d_solved.script" % scene)
    done = run([heartrun, "solve", "--scene", str(scene), "--script", script, "--report", out])
    if done.returncode != 0:
        sys.exit("level_report: level %d: %s does not reach the finish" % (scene, script))
    with open(out) as f:
        return json.load(f)


PROFILES = ("weak", "novice", "expert")
CHAPTER_LEVELS = 3
PROFILE_DASH = {"weak": "", "novice": "6,3", "expert": "2,3"}
LEVEL_COLOUR = ("#c2185b", "#1565c0", "#2e7d32")


def play(heartrun, scene, profile, players, jobs, folder):
    out = os.path.join(folder, "players-%d-%s.json" % (scene, profile))
    done = run([heartrun, "solve", "--scene", str(scene), "--players", str(players), "--profile", profile,
                "--jobs", str(jobs), "--report", out])
    if done.returncode != 0:
        sys.exit("level_report: level %d: the %s players could not be played" % (scene, profile))
    with open(out) as f:
        return json.load(f)


def survival_curve(report):
    """(seconds from the runner's start, share still alive) at every death, from 1 down."""
    players = report["players"]
    deaths = sorted(o["seconds"] - 1.0 for o in report["outcomes"] if not o["finished"] and o["cause"])
    end = max([o["seconds"] - 1.0 for o in report["outcomes"]] + [1.0])
    points, alive = [(0.0, 1.0)], players
    for t in deaths:
        points.append((t, alive / players))
        alive -= 1
        points.append((t, alive / players))
    points.append((end, alive / players))
    return points


def svg_plot(chapter, curves):
    """Share of first lives still running against time, one line per level and profile."""
    width, height, left, bottom, top, right = 640, 400, 50, 40, 30, 130
    longest = max(max(t for t, _ in points) for _, _, points in curves)
    longest = max(5.0, 5.0 * math.ceil(longest / 5.0))
    def x(t):
        return left + (width - left - right) * t / longest
    def y(share):
        return top + (height - top - bottom) * (1.0 - share)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" '
             'font-size="11">' % (width, height),
             '<rect width="100%" height="100%" fill="white"/>',
             '<text x="%d" y="18" font-size="13">Chapter %d: first lives still running</text>' % (left, chapter)]
    for k in range(0, 11, 2):
        share = k / 10.0
        parts.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#ddd"/>' % (left, width - right, y(share),
                                                                                  y(share)))
        parts.append('<text x="%d" y="%.1f" text-anchor="end">%.1f</text>' % (left - 4, y(share) + 4, share))
    for t in range(0, int(longest) + 1, 10):
        parts.append('<text x="%.1f" y="%d" text-anchor="middle">%d s</text>' % (x(t), height - bottom + 15, t))
    parts.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="black"/>' % (left, width - right, y(0), y(0)))
    parts.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="black"/>' % (left, left, y(0), y(1)))
    for i, (scene, profile, points) in enumerate(curves):
        colour = LEVEL_COLOUR[(scene - 1) % len(LEVEL_COLOUR)]
        path = " ".join("%.1f,%.1f" % (x(t), y(share)) for t, share in points)
        parts.append('<polyline fill="none" stroke="%s" stroke-width="2" stroke-dasharray="%s" points="%s"/>' % (
            colour, PROFILE_DASH[profile], path))
        ly = top + 16 * i
        parts.append('<line x1="%d" x2="%d" y1="%d" y2="%d" stroke="%s" stroke-width="2" stroke-dasharray="%s"/>'
                     % (width - right + 10, width - right + 35, ly, ly, colour, PROFILE_DASH[profile]))
        parts.append('<text x="%d" y="%d">level %d %s</text>' % (width - right + 40, ly + 4, scene, profile))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def players_table(reports):
    print("simulated players, first life: finish share [95 % interval]; worst 5-s window's share of the deaths;"
          " deaths by projectiles; through the time-trial ring")
    for profile in PROFILES:
        rows = [r for r in reports if r["profile"] == profile]
        if not rows:
            continue
        print("%s (%d players)" % (profile, rows[0]["players"]))
        for r in rows:
            f = r["finished"]
            projectiles = "%3.0f%%" % (100.0 * r["projectileDeaths"] / r["deaths"]) if r["deaths"] else "   -"
            print("  level %d  %.2f [%.2f, %.2f]  spike %3.0f%%  projectiles %s  ring %d" % (
                r["scene"], f["fraction"], f["low"], f["high"], 100.0 * r["worstWindowShare"], projectiles,
                r["tookTrial"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--solve", action="store_true")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "levels.json"))
    parser.add_argument("--scenes", help="comma-separated scene indices; default every level")
    parser.add_argument("--players", default="60,20,20", help="weak,novice,expert players per level")
    args = parser.parse_args()
    heartrun = program()
    levels = scenes(heartrun)
    if args.scenes:
        wanted = [int(n) for n in args.scenes.split(",")]
        unknown = [n for n in wanted if n not in levels]
        if unknown:
            sys.exit("level_report: not a level's scene: %s" % ", ".join(map(str, unknown)))
        levels = wanted
    folder = os.path.join(os.path.dirname(os.path.abspath(args.out)), "levels")
    os.makedirs(folder, exist_ok=True)
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        if args.solve:
            solved = list(pool.map(lambda s: solve(heartrun, s), levels))
            path = os.path.join(SCENARIO, "solved.json")
            figures = {}
            if args.scenes and os.path.exists(path):
                with open(path) as f:
                    figures = json.load(f)
            figures.update({str(s["scene"]): s for s in solved})
            with open(path, "w") as f:
                f.write(json.dumps(figures, indent=1, sort_keys=True) + "\n")
        report = list(pool.map(lambda s: measure(heartrun, s, folder), levels))
    counts = [int(n) for n in args.players.split(",")]
    if len(counts) != len(PROFILES) or min(counts) < 0:
        sys.exit("level_report: --players takes three counts, weak,novice,expert")
    # The players run in parallel copies of their own: one level at a time keeps to --jobs.
    players = [play(heartrun, scene, profile, count, args.jobs, folder)
               for profile, count in zip(PROFILES, counts) if count > 0 for scene in levels]
    with open(args.out, "w") as f:
        f.write(json.dumps({"levels": report}, indent=1) + "\n")
    print(" ".join(title.rjust(len(fmt % 0) if "%%" not in fmt else 6) for _, title, fmt in COLUMNS))
    for row in report:
        cells = []
        for key, _, fmt in COLUMNS:
            value = row[key] * 100 if fmt.endswith("%%") else row[key]
            cells.append(fmt % value)
        print(" ".join(cells))
    players_table(players)
    for chapter in sorted({(scene - 1) // CHAPTER_LEVELS + 1 for scene in levels}):
        curves = [(r["scene"], r["profile"], survival_curve(r)) for r in players
                  if (r["scene"] - 1) // CHAPTER_LEVELS + 1 == chapter]
        if not curves:
            continue
        path = os.path.join(folder, "chapter%d.svg" % chapter)
        with open(path, "w") as f:
            f.write(svg_plot(chapter, curves))
        print("written: %s" % os.path.relpath(path, os.getcwd()))
    print("written: %s" % os.path.relpath(args.out, os.getcwd()))


if __name__ == "__main__":
    main()
