#!/usr/bin/env python3
"""Writes levels 2 to 9 (scene indices 2..9): assets/scenes/level<N>.json, the scripts that
steer each as a time trial (tests/scenario/level<N>_timetrial.script) and along the line it is
designed round (tests/scenario/level<N>_line.script), the figures the scenario
test checks (tests/scenario/levels_expect.json) and the scene index
(assets/scenes/index.json). Level 1 and the templates come from make_level1.py; the building
blocks and run simulation both use are tools/level_kit.py.

Each level is a tube like level 1 built from named patterns (PATTERNS: slalom, spiral,
double gate, funnel, full turn, torpedo and swallow lanes, missile chase, mine field, cannon
duel), each with a difficulty: the level's new idea shown alone first, then one checkpoint
section after another, each after a calm stretch and mostly easiest first (from level 6 a
harder pattern sometimes opens a section: a sorted order tried there made worse levels). One
scripted finishing line is steered through the patterns; rings of wall open round it and
hazards are aimed beside it. The time-trial line leaves it after the first checkpoint for the
ring on the other side of the tube and comes back onto it; the ring sits where the detour turns
back, in a keyhole of wall that no runner holding its side can pass through it by (keyhole_walls,
keyhole_leak), so only a runner who steers for the ring takes it. The layout
is tried by seed until it passes the checks of the design (`sound_level`): both lines pass
every ring, a straight run from the start and from every respawn point meets a wall, nothing
rests inside a wall, every ring and hazard is in sight 1.5 s before it must be acted on, a
shield clears every wall at every speed the level reaches, and no two rings follow one another
sooner than the weak player can steer between them (check_gate_pairs; the rings' openings are
first widened towards each other until they pass, ease_gate_pairs). A level uses only the
slalom, the funnel and the new ideas of levels up to its own.

Run from anywhere: python3 tools/make_level.py [--check]
--check exits 1 when a committed file differs from what this script writes.
"""

import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_kit as kit  # noqa: E402
from scene_writer import (ROOT, chapter_of, check_requested, json_text, level_in_chapter, levels, ref,  # noqa: E402
                          write_or_check)
from level_kit import (obj, on_wall, wrap, Run, NOW, START_FRAME, FRAME, STEP, BASE_SPEED,  # noqa: E402
                         TUNNEL_RADIUS, CAPSULE_RADIUS, CAPSULE_HEIGHT)

# Each level's look: tunnel, sky and wall colours, the length of one tunnel section (its
# ribs are one per section, so shorter sections mean thinner, closer ribs) and the light. The
# three levels of a chapter differ from one another, and from level 1's pale tube; walls keep a
# clear lightness gap from every tunnel and tunnels stay darker than the hearts and hazards, so
# the light hazards stand out where they must be acted on.
LEVEL_LOOK = {
    2: {"tunnel": [0.15, 0.286, 0.136, 1.0], "sky": [0.04, 0.12, 0.04, 1.0], "wall": [1.0, 0.86, 0.5, 1.0],
        "rib": 25.0, "light": (1.0, [60, 25, 0])},
    3: {"tunnel": [0.357, 0.17, 0.34, 1.0], "sky": [0.12, 0.03, 0.1, 1.0], "wall": [0.72, 1.0, 0.78, 1.0],
        "rib": 40.0, "light": (0.9, [35, 40, 0])},
    4: {"tunnel": [0.139, 0.227, 0.315, 1.0], "sky": [0.04, 0.1, 0.2, 1.0], "wall": [1.0, 0.72, 0.35, 1.0],
        "rib": 30.0, "light": (1.1, [60, -20, 0])},
    5: {"tunnel": [0.112, 0.294, 0.28, 1.0], "sky": [0.02, 0.14, 0.14, 1.0], "wall": [1.0, 0.9, 0.55, 1.0],
        "rib": 20.0, "light": (1.0, [40, 60, 0])},
    6: {"tunnel": [0.168, 0.157, 0.291, 1.0], "sky": [0.06, 0.05, 0.18, 1.0], "wall": [1.0, 0.7, 0.36, 1.0],
        "rib": 45.0, "light": (1.2, [70, 0, 0])},
    7: {"tunnel": [0.294, 0.168, 0.112, 1.0], "sky": [0.16, 0.04, 0.05, 1.0], "wall": [1.0, 0.86, 0.6, 1.0],
        "rib": 35.0, "light": (0.9, [45, -45, 0])},
    8: {"tunnel": [0.252, 0.098, 0.14, 1.0], "sky": [0.12, 0.02, 0.06, 1.0], "wall": [0.95, 0.95, 0.75, 1.0],
        "rib": 22.0, "light": (1.1, [55, 30, 0])},
    9: {"tunnel": [0.175, 0.14, 0.14, 1.0], "sky": [0.08, 0.03, 0.03, 1.0], "wall": [1.0, 0.6, 0.5, 1.0],
        "rib": 50.0, "light": (0.8, [30, 10, 0])},
}

# The pattern library: each 3-6 s piece of a level by name, with its difficulty (1 easy to 5
# hard) and what it is made of. "walls" patterns are rings of wall spaced `spacing` units with
# `half` degrees (added to the level's own gap) open each side of the line; the line's keys are
# held for `holds` frames (a choice each time). Hazard patterns fly their hazards with no walls
# where they fly.
PATTERNS = {
    "slalom": {"seconds": 4.0, "difficulty": 2, "holds": [30, 33, 36, 42], "spacing": (34.0, 42.0),
               "half": 0.0},
    "spiral": {"seconds": 4.0, "difficulty": 3, "holds": [120, 150], "spacing": (26.0, 32.0), "half": 4.0},
    "double gate": {"seconds": 4.0, "difficulty": 3, "holds": [45, 50], "spacing": (40.0, 44.0),
                    "half": 2.0, "pairs": 14.0},
    "funnel": {"seconds": 5.0, "difficulty": 2, "holds": [48, 60, 72], "spacing": (24.0, 30.0),
               "half": 18.0, "narrows": 24.0},
    "full turn": {"seconds": 5.0, "difficulty": 4, "holds": [190, 210], "spacing": (28.0, 34.0), "half": 0.0},
    # A hazard pattern names its kind (HAZARD_KINDS) and the template its projectiles come from,
    # or that the level says which ("level": the level's "<kind> shot"); a repeating one plans
    # hazard after hazard through its stretch, the others one.
    "torpedo lanes": {"seconds": 4.0, "difficulty": 2, "holds": [60, 90], "hazard": "volley", "shot": "Torpedo0",
                      "repeats": True},
    "swallow lanes": {"seconds": 4.0, "difficulty": 3, "holds": [60, 90], "hazard": "volley", "shot": "Torpedo1"},
    "missile chase": {"seconds": 4.0, "difficulty": 3, "holds": [48, 72], "hazard": "missile", "shot": "Missile",
                      "repeats": True},
    "mine field": {"seconds": 5.0, "difficulty": 3, "holds": [54, 72], "hazard": "mines", "shot": "Mine"},
    "cannon duel": {"seconds": 5.0, "difficulty": 4, "holds": [60, 90], "hazard": "cannon", "shot": "level"},
}
CALM_HOLDS = [60, 90, 120]

# Per level: seeds of its layout; its new idea, shown first alone with no walls; its four
# checkpoint sections as lists of patterns (mostly easiest first, so the tension rises within
# each section, the headline pattern last); the calm after each checkpoint (s); the level's own
# wall gap (degrees each side of the line) narrowing over the level and a factor on the
# patterns' ring spacing; the torpedoes a volley may
# hold; the gap between patterns (s); the template a cannon duel's shots come from.
LEVELS = {
    2: {"seed": 202, "new": "torpedo lanes", "calm": 7.0, "half_gap": (82.0, 74.0), "spacing": 1.5, "lanes": [2, 3], "rest": 0.75,
        "sections": [["funnel", "slalom"], ["slalom", "torpedo lanes"], ["funnel", "torpedo lanes"],
                     ["slalom", "torpedo lanes", "slalom"]]},
    3: {"seed": 313, "new": "swallow lanes", "calm": 6.5, "half_gap": (46.0, 40.0), "spacing": 1.2, "lanes": [3, 4], "rest": 0.75,
        "sections": [["slalom", "funnel"], ["torpedo lanes", "slalom"], ["slalom", "swallow lanes", "funnel"],
                     ["funnel", "swallow lanes", "slalom"]]},
    4: {"seed": 404, "new": "missile chase", "calm": 6.0, "half_gap": (40.0, 34.0), "spacing": 1.2, "lanes": [3, 4, 5], "rest": 0.5,
        "sections": [["slalom", "torpedo lanes"], ["funnel", "missile chase", "slalom"],
                     ["swallow lanes", "slalom", "missile chase"], ["slalom", "missile chase", "funnel"]]},
    5: {"seed": 505, "new": "mine field", "calm": 6.0, "half_gap": (34.0, 29.0), "spacing": 1.1, "lanes": [4, 5], "rest": 0.5,
        "sections": [["slalom", "missile chase"], ["funnel", "mine field", "slalom"],
                     ["torpedo lanes", "slalom", "mine field"], ["slalom", "mine field", "swallow lanes", "funnel"]]},
    6: {"seed": 606, "new": "full turn", "calm": 5.5, "half_gap": (37.75, 31.75), "spacing": 1.0, "lanes": [4, 5], "rest": 0.25,
        "sections": [["slalom", "full turn"], ["mine field", "slalom", "full turn"],
                     ["missile chase", "funnel", "full turn"], ["torpedo lanes", "slalom", "mine field", "full turn"]]},
    7: {"seed": 707, "new": "cannon duel", "cannon shot": "Torpedo1", "calm": 5.0, "half_gap": (37.5, 32.5), "spacing": 0.95, "lanes": [4, 5, 6], "rest": 0.25,
        "sections": [["slalom", "cannon duel"], ["mine field", "full turn", "cannon duel"],
                     ["funnel", "missile chase", "full turn"], ["swallow lanes", "slalom", "cannon duel", "full turn"]]},
    8: {"seed": 808, "new": "double gate", "cannon shot": "Torpedo0", "calm": 5.0, "half_gap": (36.0, 30.0), "spacing": 0.95, "lanes": [4, 5, 6], "rest": 0.25,
        "sections": [["slalom", "double gate"], ["missile chase", "slalom", "double gate"],
                     ["cannon duel", "full turn", "double gate"], ["mine field", "slalom", "cannon duel", "double gate"]]},
    9: {"seed": 919, "new": "spiral", "cannon shot": "Torpedo0", "calm": 5.0, "half_gap": (32.6, 26.6), "spacing": 0.9, "lanes": [4, 5, 6], "rest": 0.25,
        "sections": [["slalom", "spiral"], ["cannon duel", "spiral", "full turn"],
                     ["mine field", "double gate", "missile chase", "spiral"],
                     ["swallow lanes", "slalom", "cannon duel", "double gate", "spiral"]]},
}
START_CALM = 3.0           # seconds from the start to the first pattern
END_CALM = 2.5             # seconds from the last pattern to the finish line
SHOWCASE = 2.5             # seconds of calm after the new idea, shown alone
SHOWCASE_WIDER = 6.0       # degrees more opening each side while the new idea is shown alone
PINK_HEARTS = 36
ACROSS_LANES_AFTER = 14.0  # units past a volley's meeting place to the heart between its lanes
ACROSS_LANES_REACH = 60.0  # degrees from the finishing line to that heart, at most
STEADY_REACH = 8.0         # units each side of a ring-edge heart where the line must not turn back
STEADY_SWEEP = 4.0         # degrees of sweep that count as no turn
EDGE_HEART_SWERVE = 16.0   # degrees from the finishing line to a heart at a ring's edge, at most
EDGE_HEART_ROOM = 20.0     # units from a ring-edge heart to the rings either side, more than
TORPEDO_SPEED = 5.0
TORPEDO_LIFE = 6.0
LAUNCH_AHEAD = 50.0        # a volley leaves this far ahead of its trigger volume
LANE_MARGIN = 28.0         # degrees between a projectile's lane and the path where they meet
MISSILE_AHEAD = 38.0
MISSILE_CLEARANCE = 0.9    # units between the missile's and the character's shapes, at least
VILLAIN_AHEAD = 30.0
VILLAIN_HIGH = 2.75        # units from the axis, on the side away from the character
VILLAIN_EYE = 0.5          # its ray origins' distance from its centre
VILLAIN_SIGHT = 0.25       # the length of its rays
VILLAIN_SIZE = 2.25        # its model's scale: about 3.6 units across, read from the far end
MINE_MARGIN = 30.0
MINE_FLIGHT = 0.75         # seconds from the throw to the landing (the mine's own figure)
MARK_SIZE = 2.2            # across a landing mark, units: wider than the mine it announces
MARK_LIFT = 0.06           # off the wall, so the tube never hides it
MARK_COLOUR = [1.0, 0.3, 0.1, 1.0]
CANNON_AHEAD = 60.0
CANNON_SPEED = 5.0
CANNON_TURN = 60.0
CANNON_SHOTS = 4
CANNON_RATE = 0.5
CANNON_SIZE = 2.4
CANNON_COLOUR = [1.0, 0.72, 0.3, 1.0]


# ---- the path --------------------------------------------------------------------------


def z_frame(z):
    """The frame in which a run that started at rest reaches z, roughly: for key schedules."""
    return START_FRAME + int(round(z / BASE_SPEED * 60))


def segment_at(segments, z):
    return next((s for s in segments if s["z0"] <= z < s["z1"]), None)


def steering_schedule(seed, segments, length):
    """Key presses of the finishing line, by frame: right first, then the keys alternate,
    each held for one of the lengths the pattern under way asks for (long holds in the calm)."""
    rng = random.Random(seed)
    first = START_FRAME + 18
    presses = {first: "D"}
    frame = first + rng.choice([96, 120])
    key = "A"
    while frame < z_frame(length) + 30:
        presses[frame] = key
        key = "D" if key == "A" else "A"
        segment = segment_at(segments, (frame - START_FRAME) / 60.0 * BASE_SPEED)
        frame += rng.choice(PATTERNS[segment["name"]]["holds"] if segment else CALM_HOLDS)
    return presses


class Path:
    """A run replayed once, with the character's place at the end of every frame."""

    def __init__(self, presses, length):
        last = START_FRAME + int(length / BASE_SPEED * 60) + 240
        self.run = Run(presses).simulate(last, stop_z=length + 5)
        self.by_frame = {}
        for frame, z, angle in self.run.samples:
            self.by_frame[frame] = (z, angle)
        self.first = self.run.samples[0][0]
        self.last = self.run.samples[-1][0]

    def at_frame(self, frame):
        """(z, angle) after the physics steps of `frame`."""
        if frame < self.first:
            return (0.0, 0.0)
        while frame not in self.by_frame and frame > self.first:
            frame -= 1
        return self.by_frame.get(frame, self.by_frame[self.last])

    def angle_at(self, z):
        return self.run.angle_at(z)

    def angles_between(self, z0, z1):
        return self.run.angles_between(z0, z1)

    def frame_at(self, z):
        return self.run.frame_at(z)


def lane_clear(paths, angle, z0, z1, margin):
    return all(abs(wrap(a - angle)) >= margin for p in paths for a in p.angles_between(z0, z1))


def nearest(paths, angle, z0, z1):
    return min(abs(wrap(a - angle)) for p in paths for a in p.angles_between(z0, z1))


# ---- hazards ---------------------------------------------------------------------------


def contact_frame(path, z):
    """The frame in which the character enters a full-width trigger volume at z."""
    return path.frame_at(z - 0.5 - CAPSULE_RADIUS)


def plan_volley(paths, rng, zt, tag, counts=(4, 5, 6)):
    """Torpedoes along several lanes ahead; the lanes where the path meets them stay free."""
    zs = zt + LAUNCH_AHEAD
    zm = (zt - 0.9) + BASE_SPEED * (zs - zt + 0.9) / (BASE_SPEED + TORPEDO_SPEED)
    offset = rng.uniform(0, 30)
    lanes = []
    for k in range(12):
        a = wrap(offset + 30.0 * k)
        if lane_clear(paths, a, zm - 4.0, zm + 4.0, LANE_MARGIN):
            lanes.append(a)
    # The lanes closest to the path are the ones a careless runner meets.
    lanes.sort(key=lambda a: nearest(paths, a, zm - 4.0, zm + 4.0))
    lanes = lanes[:rng.choice(counts)]
    if not lanes or nearest(paths, lanes[0], zm - 4.0, zm + 4.0) > 70:
        return None
    return {"kind": "volley", "tag": tag, "z": zt, "spawn_z": zs, "meet_z": zm, "lanes": sorted(lanes),
            "keep_out": (zm - 4.0, zs + 1.5), "shots": len(lanes), "life": TORPEDO_LIFE}


def segment_points(centre, direction, half):
    return [[centre[i] + direction[i] * half * (k / 4.0 - 1.0) for i in range(3)] for k in range(9)]


def shape_gap(char_pos, angle, missile_pos, heading):
    """Distance between the character's capsule and the missile's, shape to shape."""
    a = math.radians(angle)
    radial = [math.sin(a), -math.cos(a), 0.0]
    half_char = CAPSULE_HEIGHT / 2 - CAPSULE_RADIUS
    best = 1e9
    for p in segment_points(char_pos, radial, half_char):
        for q in segment_points(missile_pos, heading, 0.55):
            best = min(best, math.dist(p, q))
    return best - CAPSULE_RADIUS - 0.2


def missile_track(path, zt, launch_angle):
    """Replays a missile launched from ahead of the trigger volume at zt (5 units a second,
    homing until 10 units from the character, then straight on, gone 2 s after launch) and
    returns the smallest gap between it and the character and the seconds after launch when it
    is smallest."""
    f0 = contact_frame(path, zt)
    z_char, a_char = path.at_frame(f0)
    pos = on_wall(launch_angle, zt + MISSILE_AHEAD)
    heading = [0.0, 0.0, -1.0]
    homing = True
    elapsed = 0.0
    best = (1e9, 0.0)
    first = True
    for frame in range(f0, f0 + 200):
        z_char, a_char = path.at_frame(frame)
        target = on_wall(a_char, z_char)
        best = min(best, (shape_gap(target, a_char, pos, heading), elapsed))
        dt = STEP if first else FRAME
        first = False
        if homing and math.dist(pos, target) > 10.0:
            d = math.dist(pos, target)
            move = min(5.0 * dt, d)
            pos = [pos[i] + (target[i] - pos[i]) / d * move for i in range(3)]
            d = math.dist(pos, target)
            if d > 1e-6:
                heading = [(target[i] - pos[i]) / d for i in range(3)]
        else:
            homing = False
            pos = [pos[i] + heading[i] * 5.0 * dt for i in range(3)]
        elapsed += dt
        best = min(best, (shape_gap(target, a_char, pos, heading), elapsed))
        if elapsed >= 2.0 + FRAME:
            break
    return best


def missile_gap(path, zt, launch_angle):
    return missile_track(path, zt, launch_angle)[0]


def missile_meeting(path, zt, launch_angle):
    return missile_track(path, zt, launch_angle)[1]


def plan_missile(paths, rng, zt, tag):
    base = paths[0].angle_at(zt + MISSILE_AHEAD * 0.6)
    for offset in rng.sample([0, 20, -20, 40, -40, 60, -60, 90, -90, 180], 10):
        a = wrap(base + offset)
        if all(missile_gap(p, zt, a) >= MISSILE_CLEARANCE for p in paths):
            return {"kind": "missile", "tag": tag, "z": zt, "spawn_z": zt + MISSILE_AHEAD, "lanes": [a],
                    "keep_out": (zt + 10.0, zt + MISSILE_AHEAD + 1.5), "shots": 1, "life": 2.0}
    return None


def plan_mines(paths, rng, zt, tag):
    """Targets on the tube wall where the mines rest while the runner goes by."""
    targets = []
    for k in range(rng.choice([3, 4, 5])):
        for _ in range(30):
            z = zt + rng.uniform(50.0, 74.0)
            near = paths[0].angle_at(z)
            a = wrap(near + rng.choice([-1, 1]) * rng.uniform(MINE_MARGIN + 4, 150.0))
            if lane_clear(paths, a, z - 3.0, z + 3.0, MINE_MARGIN) and \
                    all(math.dist(on_wall(a, z), on_wall(b, w)) > 2.5 for (w, b) in targets):
                targets.append((z, a))
                break
    if len(targets) < 2:
        return None
    zs = [z for z, _ in targets]
    return {"kind": "mines", "tag": tag, "z": zt, "targets": targets, "keep_out": (min(zs) - 3.0, max(zs) + 3.0),
            "shots": len(targets), "life": 4.5}


def cannon_shots(path, zt, start_angle):
    """Lanes and meeting places of the cannon's shots: it backs away along +z at 5 units a
    second while circling the axis at 60 degrees a second, and fires 1.0, 1.5, 2.0 and 2.5 s
    after the runner enters its trigger volume."""
    f0 = contact_frame(path, zt)
    z_trig, _ = path.at_frame(f0)
    shots = []
    for k in range(CANNON_SHOTS):
        t = 1.0 + CANNON_RATE * k
        angle = start_angle + CANNON_TURN * (t + STEP)
        z_shot = zt + CANNON_AHEAD + CANNON_SPEED * (t + STEP)
        # The runner at z_trig + 20 t', the torpedo at z_shot - 5 (t' - t).
        t_meet = (z_shot + TORPEDO_SPEED * t - z_trig) / (BASE_SPEED + TORPEDO_SPEED)
        shots.append((wrap(angle), z_trig + BASE_SPEED * t_meet, z_shot))
    return shots


def plan_cannon(paths, rng, zt, tag):
    candidates = [wrap(paths[0].angle_at(zt + CANNON_AHEAD) + d) for d in range(0, 360, 15)]
    rng.shuffle(candidates)
    for start in candidates:
        ok = True
        close = 1e9
        for p in paths:
            for angle, zm, _ in cannon_shots(p, zt, start):
                if not lane_clear([p], angle, zm - 4.0, zm + 4.0, LANE_MARGIN):
                    ok = False
                close = min(close, nearest([p], angle, zm - 4.0, zm + 4.0))
        if ok and close < 75:
            shots = cannon_shots(paths[0], zt, start)
            return {"kind": "cannon", "tag": tag, "z": zt, "start": start, "shots_at": shots,
                    "keep_out": (min(s[1] for s in shots) - 4.0, max(s[2] for s in shots) + 2.0),
                    "shots": CANNON_SHOTS, "life": TORPEDO_LIFE + 3.0}
    return None


def hazard_kind(kind):
    """The table's row of a hazard kind; a kind it lacks is a mistake in this file, never a
    default and never a layout to retry with another seed."""
    if kind not in HAZARD_KINDS:
        sys.exit("tools/make_level.py: unknown hazard kind %r (known: %s)" % (kind, ", ".join(sorted(HAZARD_KINDS))))
    return HAZARD_KINDS[kind]


def pattern_shot(cfg, name):
    """The template a hazard pattern's projectiles come from: its own, or the level's."""
    shot = PATTERNS[name]["shot"]
    if shot != "level":
        return shot
    key = PATTERNS[name]["hazard"] + " shot"
    if key not in cfg:
        sys.exit("tools/make_level.py: the %s pattern needs the level's %r" % (name, key))
    return cfg[key]


def plan_pattern_hazards(cfg, segment, paths, rng):
    """The hazards of one hazard pattern, from its start: a repeating pattern (torpedo lanes,
    a missile chase) plans one after another through its stretch, the others one volley, one
    mine throw or one cannon."""
    pattern = PATTERNS[segment["name"]]
    kind = hazard_kind(pattern["hazard"])
    shot = pattern_shot(cfg, segment["name"])
    out = []
    z = segment["z0"]
    while z < segment["z1"] - 10.0 and not (out and not pattern.get("repeats")):
        plan = kind["plan"](paths, rng, z, shot, cfg)
        if plan is None:
            z += 3.0
            continue
        out.append(plan)
        z = plan["keep_out"][1] + 8.0
    if not out:
        raise kit.DesignError("no %s fits at z %.0f" % (segment["name"], segment["z0"]))
    return out


def pool_sizes(hazards):
    """Enough copies of each projectile that none is handed out again while still in flight."""
    sizes = {}
    for h in hazards:
        t0 = h["z"] / BASE_SPEED
        live = sum(o["shots"] for o in hazards if o["tag"] == h["tag"] and
                   t0 - o["life"] - 0.5 <= o["z"] / BASE_SPEED <= t0)
        sizes[h["tag"]] = max(sizes.get(h["tag"], 0), live + 2)
    return sizes


# ---- walls and hearts ------------------------------------------------------------------


def level_half_gap(cfg, z, length):
    """The level's own gap each side of the line, narrowing from its start to its finish."""
    wide, narrow = cfg["half_gap"]
    return wide + (narrow - wide) * min(1.0, max(0.0, z / length))


def ring_around(paths, z, half):
    """A ring of wall at z open `half` degrees beyond where every run passes, or None when
    the opening would be nearly the whole tube."""
    depth = kit.WALL_DEPTH / 2 + CAPSULE_RADIUS + 0.6
    angles = []
    for p in paths:
        angles += p.angles_between(z - depth, z + depth)
    centre = paths[0].angle_at(z)
    offsets = [wrap(a - centre) for a in angles]
    low, high = centre + min(offsets) - half, centre + max(offsets) + half
    return (z, low, high) if high - low < 300 else None


def pattern_gates(cfg, segment, paths, length, rng):
    """The rings of a walls pattern: spaced as the pattern says, narrowing as the tension of
    the section rises and, in a funnel, along the pattern; a double gate is rings in pairs."""
    pattern = PATTERNS[segment["name"]]
    out = []
    z = segment["z0"] + 4.0
    while z < segment["z1"]:
        along = (z - segment["z0"]) / (segment["z1"] - segment["z0"])
        half = level_half_gap(cfg, z, length) + pattern["half"] - TENSION_DEGREES * segment["tension"]
        half += SHOWCASE_WIDER if segment["showcase"] else 0.0
        half += pattern.get("narrows", 0.0) * (1.0 - along)
        for zz in (z, z + pattern["pairs"]) if "pairs" in pattern else (z,):
            ring = ring_around(paths, zz, half)
            if ring is not None:
                out.append(ring)
        z += rng.uniform(*pattern["spacing"]) * cfg["spacing"]
    return out


def line_steady_at(main, z):
    """Whether the finishing line keeps turning one way (or hardly turns) near z: at the turn of
    a slalom a swerve beyond the line is a swerve against the next ring."""
    before = wrap(main.angle_at(z) - main.angle_at(z - STEADY_REACH))
    after = wrap(main.angle_at(z + STEADY_REACH) - main.angle_at(z))
    return before * after >= 0 or max(abs(before), abs(after)) < STEADY_SWEEP


def edge_heart_angle(gate, main):
    """Inside a ring's opening towards a wall's edge, taken by brushing the wall: a short swerve
    from the finishing line, on the side it is turning to (so a runner reaches it by turning a
    little early, not by fighting the turn), else towards the nearer edge."""
    z, low, high = gate
    line = kit.unwrap_into(gate, main.angle_at(z))
    inset = kit.EDGE_MARGIN + 4.0
    turning = wrap(main.angle_at(z + 3.0) - main.angle_at(z - 3.0))
    if abs(turning) > 1.0:
        upwards = turning > 0
    else:
        upwards = high - line < line - low
    if upwards:
        return min(high - inset, line + EDGE_HEART_SWERVE)
    return max(low + inset, line - EDGE_HEART_SWERVE)


def across_lanes_angle(volley, main):
    """Between two neighbouring lanes of a volley, the pair nearest the finishing line, just past
    where the volley meets the runner: taken by crossing one lane right behind its torpedo. None
    when every pair lies further off than a runner swerves in that time."""
    line = main.angle_at(volley["meet_z"] + ACROSS_LANES_AFTER)
    lanes = volley["lanes"]
    middles = [wrap(a + wrap(b - a) / 2) for a, b in zip(lanes, lanes[1:]) if abs(wrap(b - a)) < 90.0]
    near = [m for m in middles if abs(wrap(m - line)) <= ACROSS_LANES_REACH]
    return min(near, key=lambda m: abs(wrap(m - line))) if near else None


def heart_places(layout, main, gate_list, hazards):
    """Pink hearts: runs of them along the finishing line in the calm and between the rings,
    one on the line beside the black heart, some at the edge of a ring's opening and some
    across torpedo lanes, off the safe line."""
    blocked = [g[0] for g in gate_list] + layout["checkpoints"] + [layout["black_z"]]
    flying = [h["keep_out"] for h in hazards]
    rng = random.Random(layout["seed"] * 5 + 3)
    places = []
    z = 45.0
    while z < layout["length"] - 20:
        for i in range(rng.choice([3, 4, 5])):
            zz = z + i * 3.5
            if all(abs(zz - b) > 5 for b in blocked) and all(not (lo - 2 < zz < hi + 2) for lo, hi in flying):
                places.append((zz, main.angle_at(zz)))
        z += layout["length"] / (PINK_HEARTS / 3.5)
    for first in range(2, len(gate_list), 5):
        # A swerve for a heart needs room from the rings either side: none in a close pair.
        steady = [g for g in gate_list[first:first + 5]
                  if line_steady_at(main, g[0]) and not any(0 < abs(o[0] - g[0]) <= EDGE_HEART_ROOM for o in gate_list)]
        if steady:
            places.append((steady[0][0], edge_heart_angle(steady[0], main)))
    # The black heart's price: the hearts on the line beside it are left behind.
    places += [(layout["black_z"] + d, main.angle_at(layout["black_z"] + d)) for d in (-5.25, -1.75, 1.75, 5.25)]
    for h in hazards:
        if h["kind"] == "volley" and len(h["lanes"]) >= 2:
            angle = across_lanes_angle(h, main)
            if angle is not None:
                places.append((h["meet_z"] + ACROSS_LANES_AFTER, angle))
    places.sort()
    return places


# ---- the scene -------------------------------------------------------------------------


def landing_mark(angle):
    """A glowing disc on the tube's wall under a mine's target, shown from the throw's wind-up to
    the landing: flat on the wall, so the runner reads it as the spot, not as the mine."""
    out = on_wall(angle, 0.0, TUNNEL_RADIUS - MARK_LIFT)
    at = on_wall(angle, 0.0)
    return obj("Mark", [
        {"type": "MeshRenderer", "mesh": "cylinder", "color": MARK_COLOUR, "emission": 0.8},
        {"type": "Animator", "states": [{"name": "Beat", "motion": "pulse", "speed": 3.0, "amount": 1.0}]},
    ], position=[out[0] - at[0], out[1] - at[1], 0.0], rotation=[0, 0, wrap(angle)],
        scale=[MARK_SIZE, 0.04, MARK_SIZE], active=False)


def launcher_objects(h, n, trigger, label):
    """A volley's or a missile's trigger volume and the launch points it fires from."""
    zt = h["z"]
    name = "%s %d" % (label, n)
    points = []
    for j, a in enumerate(h["lanes"], start=1):
        p = on_wall(a, h["spawn_z"])
        points.append(obj("Launch %d" % j, position=[p[0], p[1], p[2] - zt], rotation=[0, 180, 0]))
    trigger.append({"type": "SpawnTorpedos", "theTag": h["tag"],
                    "spawnPoints": [ref("Hazards/%s/Launch %d" % (name, j)) for j in range(1, len(points) + 1)]})
    return [obj(name, trigger, points, position=[0, 0, zt])]


def volley_objects(h, n, trigger):
    return launcher_objects(h, n, trigger, "Volley")


def missile_objects(h, n, trigger):
    return launcher_objects(h, n, trigger, "Missile")


def mine_objects(h, n, trigger):
    """A mine throw's trigger volume and the marked targets its mines land on."""
    zt = h["z"]
    name = "Mines %d" % n
    points = []
    for j, (z, a) in enumerate(h["targets"], start=1):
        p = on_wall(a, z)
        points.append(obj("Target %d" % j, [
            {"type": "LandingMark", "launcher": ref("Hazards/%s#MinaSpawn" % name),
             "mark": ref("Hazards/%s/Target %d/Mark" % (name, j)), "flightSeconds": MINE_FLIGHT},
        ], [landing_mark(a)], position=[p[0], p[1], p[2] - zt]))
    trigger.append({"type": "MinaSpawn", "theTag": h["tag"],
                    "objsMinas": [ref("Hazards/%s/Target %d" % (name, j)) for j in range(1, len(points) + 1)]})
    return [obj(name, trigger, points, position=[0, 0, zt])]


def cannon_objects(h, n, trigger):
    """A cannon's trigger volume, the drawn cannon that backs away firing, and its axis."""
    zt = h["z"]
    name = "Cannon Trigger %d" % n
    trigger.append({"type": "VillainCannon", "cannon": ref("Hazards/Cannon %d" % n),
                    "eje": ref("Hazards/Cannon Axis %d" % n), "theTag": h["tag"],
                    "canonSpeed": CANNON_SPEED, "rotSpeed": CANNON_TURN, "shotsFired": CANNON_SHOTS,
                    "fireRate": CANNON_RATE})
    zc = zt + CANNON_AHEAD
    # Coloured as a hazard and lit from within, large enough to read as the thing that
    # fires from the moment it comes into sight.
    cannon = obj("Cannon %d" % n, [{"type": "MeshRenderer", "mesh": "cannon", "color": CANNON_COLOUR,
                                    "emission": 0.7},
                                   {"type": "SoundSource", "clip": "music/cannon_charge.json", "spatial": True},
                                   {"type": "CannonChargeWarning", "sound": ref("Hazards/Cannon %d#SoundSource" % n),
                                    "cannon": ref("Hazards/%s#VillainCannon" % name)},
                                   {"type": "SeenAs", "role": HAZARD_KINDS["cannon"]["role"]}],
                 active=False, position=on_wall(h["start"], zc), rotation=[0, 180, -wrap(h["start"])],
                 scale=[CANNON_SIZE] * 3)
    return [obj(name, trigger, position=[0, 0, zt], tag="Cañon"), cannon,
            obj("Cannon Axis %d" % n, position=[0, 0, zc])]


def hazard_objects(hazards):
    out = []
    for n, h in enumerate(hazards, start=1):
        trigger = [{"type": "BoxCollider", "size": [2 * TUNNEL_RADIUS + 2, 2 * TUNNEL_RADIUS + 2, 1], "isTrigger": True},
                   {"type": "TriggerSpawn"}]
        out += hazard_kind(h["kind"])["objects"](h, n, trigger)
    return obj("Hazards", children=out)


def luminance(colour):
    """Relative luminance of an sRGB colour (0 to 1 a channel)."""
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in colour[:3]]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def coil_shade(wall, tunnel):
    """The wall colour of every second ring, a deeper shade, so the coils of a spiral read apart
    from afar: a light wall on a dark tunnel only so much deeper that it still stands out from
    the tunnel, a dark wall on a light tunnel deeper still."""
    factor = 0.8 if luminance(wall) > luminance(tunnel) else 0.55
    return [kit.rnd(c * factor) for c in wall[:3]] + [wall[3]]


def villain():
    e = VILLAIN_EYE
    eyes = [("Derecha", [e, 0, 0], [0, 90, 0]), ("Arriba", [0, e, 0], [-90, 0, 0]),
            ("Izquierda", [-e, 0, 0], [0, -90, 0]), ("Abajo", [0, -e, 0], [90, 0, 0])]
    return obj("Villain", [
        {"type": "VillainMove", "origins": [ref("Villain/%s" % e[0]) for e in eyes],
         "centro": ref("Player/VillainSpot"), "rayDist": VILLAIN_SIGHT, "movSpeed": 150},
        {"type": "SeenAs", "role": "villain"},
    ], [obj("Model", [
        {"type": "MeshRenderer", "mesh": "villain", "emission": 0.6},
        {"type": "Animator", "states": [{"name": "Float", "motion": "idle"},
                                        {"name": "Attack", "trigger": "Atacar", "motion": "attack", "seconds": 0.8,
                                         "next": "Float"}]},
    ], rotation=[0, 180, 0], scale=[VILLAIN_SIZE] * 3)] + [obj(n, position=p, rotation=r) for n, p, r in eyes],
        position=[0, 0, VILLAIN_AHEAD], tag="Villano")


def look_of(index):
    """A level's own look, else that of the nearest earlier level with one (of its chapter first):
    a new level plays before anyone has chosen its colours."""
    if index in LEVEL_LOOK:
        return LEVEL_LOOK[index]
    earlier = [n for n in LEVEL_LOOK if n < index]
    same_chapter = [n for n in earlier if chapter_of(n) == chapter_of(index)]
    return LEVEL_LOOK[max(same_chapter or earlier or LEVEL_LOOK)]


def level_scene(index, built):
    look = look_of(index)
    level, hazards, hearts = built["level"], built["hazards"], built["hearts"]
    length, checkpoints = level["length"], level["checkpoints"]
    objects = []
    intensity, direction = look["light"]
    objects.append(obj("Light", [{"type": "Light", "intensity": intensity}], rotation=direction))
    objects.append(obj("GM", [
        {"type": "GData"},
        {"type": "GameManager", "totalPinkHeartsInLevel": len(hearts),
         "player": ref("Player/Character#PlayerComponent"),
         "corazonesN": [ref("UI Manager/HUD/BlackHearts/BH%d" % i) for i in range(len(levels()))],
         "corazonNegro": ref("Black Heart"),
         "temporalBHsave": False, "permaSave": False,
         "uI": ref("UI Manager#UIManager"),
         "psNormal": ref("Player/Character/Trail#ParticleEffect"),
         "psBoost": ref("Player/Character/BoostTrail#ParticleEffect"),
         "deads": 0, "maxDeadsForShield": kit.MAX_DEADS_FOR_SHIELD},
        {"type": "BendingManager"},
        {"type": "ColourSafePalette"},
    ]))
    objects.append(obj("LM", [{"type": "LevelManager"}]))
    objects.append(obj("Input", [{"type": "Detector", "izquierda": False, "derecha": False,
                                  "reductor": kit.REDUCTOR}]))
    objects.append(obj("cathheart", [{"type": "SoundSource", "clip": "sounds/pickup.wav"}]))
    objects.append(obj("CheckPoint", [{"type": "SoundSource", "clip": "sounds/checkpoint.wav"}]))
    objects.append(obj("BOOM", [{"type": "SoundSource", "clip": "sounds/explosion.wav"}]))
    objects.append(obj("FirstSpawn", tag="FirstSpawn", position=[0, 0, 0]))
    objects.append(obj("Axis", position=[0, 0, 0]))

    rig = kit.player_rig()
    if any(h["kind"] == "mines" for h in hazards):
        # The villain floats ahead of the runner towards this point, across the axis from the
        # character: high on the screen, clear of the vanishing point where the next ring shows.
        rig["children"].append(obj("VillainSpot", position=[0, VILLAIN_HIGH, VILLAIN_AHEAD]))
    objects.append(rig)
    objects.append(obj("Main Camera", [
        {"type": "Camera", "fieldOfView": 80, "farClip": 320, "fogStart": 80, "fogEnd": 300,
         "clearColor": look["sky"]},
        {"type": "FollowCamera", "player": ref("Player/PivotCamera")},
        {"type": "InterpolatedPose", "followPositionOf": ref("Player/PivotCamera")},
    ], position=[0, 0.5, -14], tag="MainCamera"))

    sizes = pool_sizes(hazards)
    order = ["Torpedo0", "Torpedo1", "Missile", "Mine"]
    objects.append(obj("Pool", [{"type": "TorpedoPooler", "pools": [
        {"tag": t, "prefab": t, "size": sizes[t]} for t in order if t in sizes]}]))

    sections = []
    z = -50.0
    i = 0
    rib = look["rib"]
    while z < length + 100:
        sections.append(obj("Section %d" % i, [{"type": "MeshRenderer", "mesh": "tunnel", "color": look["tunnel"]}],
                            position=[0, 0, z + rib / 2], scale=[TUNNEL_RADIUS, TUNNEL_RADIUS, rib]))
        z += rib
        i += 1
    objects.append(obj("Tunnel", [{"type": "SeenAs", "role": "tunnel"}], children=sections))

    ring = built["ring"]
    objects.append(kit.time_trial_gate(ring["gate_angle"], ring["gate_z"], len(checkpoints)))
    objects.append(obj("Trial Hint Trigger", [
        {"type": "BoxCollider", "size": [2 * TUNNEL_RADIUS + 2, 2 * TUNNEL_RADIUS + 2, 1], "isTrigger": True},
        {"type": "HintTrigger", "hint": ref("UI Manager/Trial Hint"), "seconds": kit.TRIAL_HINT_SECONDS},
    ], position=[0, 0, ring["gate_z"] - kit.TRIAL_HINT_AHEAD]))
    objects.extend(kit.checkpoint_objects(checkpoints))
    objects.append(kit.wall_objects(built["gates"], look["wall"], coil_shade(look["wall"], look["tunnel"])))

    objects.append(hazard_objects(hazards))
    if any(h["kind"] == "mines" for h in hazards):
        objects.append(villain())

    objects.extend(kit.pickups_and_finish(built["main"].run, hearts, level["black_z"], index, length,
                                         black_angle=built["black_angle"]))

    ui = kit.interface(scene_index=index, with_tutorial=False, lost_title="Ouch!")
    ui["children"].append(kit.trial_hint())
    objects.append(ui)
    objects.append(kit.music(chapter_of(index)))
    return {"settings": {"queriesHitTriggers": False}, "objects": objects}


# ---- one level -------------------------------------------------------------------------

TENSION_DEGREES = 6.0      # degrees the gap narrows from a section's first pattern to its last
CHECKPOINT_AFTER = 10.0    # units from the end of a section to its checkpoint
BLACK_DETOUR = 100.0       # degrees between the black heart and the finishing line


def layout(cfg, seed):
    """Where each pattern, checkpoint and calm stretch lies: the level's new idea alone first,
    then the sections, each after a checkpoint and its calm."""
    speed = BASE_SPEED
    segments = []
    z = START_CALM * speed
    segments.append({"name": cfg["new"], "z0": z, "z1": z + PATTERNS[cfg["new"]]["seconds"] * speed,
                     "tension": 0.0, "showcase": True})
    z = segments[-1]["z1"] + SHOWCASE * speed
    checkpoints = []
    for si, section in enumerate(cfg["sections"]):
        if si > 0:
            checkpoints.append(z + CHECKPOINT_AFTER)
            z = checkpoints[-1] + cfg["calm"] * speed
        for pi, name in enumerate(section):
            tension = (pi + 1) / float(len(section))
            segments.append({"name": name, "z0": z, "z1": z + PATTERNS[name]["seconds"] * speed,
                             "tension": tension, "showcase": False})
            z = segments[-1]["z1"] + cfg["rest"] * speed
    length = float(round((z + END_CALM * speed) / 10.0) * 10)
    # The black heart lies in the calm after the second checkpoint, off the line.
    black_z = checkpoints[1] + cfg["calm"] * speed * 0.4
    return {"seed": seed, "segments": segments, "checkpoints": checkpoints, "length": length,
            "black_z": black_z}


# Units after the first checkpoint where the time-trial detour may leave the finishing line:
# the first whose turn lies far round from the line and in sight from the respawn point.
REJOIN_MOST = 3.0     # degrees between the time-trial line and the finishing line after the detour
RING_OFF_LINE = 60.0  # degrees from the finishing line to the time-trial ring, at least
DETOUR_AFTER = (8.0, 12.0, 16.0, 20.0, 24.0, 28.0)


def lines(cfg, level):
    """The finishing line and the time-trial line, which leaves it after the first checkpoint
    for the ring on the other side of the tube and comes back to it before the next pattern;
    the ring sits where the detour turns back, in its keyhole."""
    length = level["length"]
    main_presses = steering_schedule(level["seed"], level["segments"], length)
    main = Path(main_presses, length)
    cp = level["checkpoints"][0]
    reasons = []
    for after in DETOUR_AFTER:
        trial_presses = kit.trial_schedule(main_presses, main.run, detour_z=cp + after)
        trial = Path(trial_presses, length)
        try:
            # Past the detour the trial line must run the finishing line's course: every later
            # ring opens round both, and one left off to the side would open them wide.
            back = cp + after + BASE_SPEED * (kit.TRIAL_REJOIN_FRAMES + 30) / 60.0
            if max(abs(wrap(trial.angle_at(z) - main.angle_at(z))) for z in (back, back + 20.0, back + 40.0)) > REJOIN_MOST:
                raise kit.DesignError("the time-trial line does not come back to the finishing line")
            ring = trial_turn(main, trial, detour_z=cp + after)
            if abs(wrap(ring["gate_angle"] - main.angle_at(ring["gate_z"]))) < RING_OFF_LINE:
                raise kit.DesignError("the time-trial ring sits near the finishing line")
            if (ring["gate_z"] - KEYHOLE_REACH - (cp + 1.5)) / BASE_SPEED < WARNING_SECONDS:
                raise kit.DesignError("the time-trial ring's keyhole is too near the respawn point")
            keyhole = keyhole_walls(ring, trial, main)
            return main_presses, main, trial_presses, trial, ring, keyhole
        except kit.DesignError as error:
            reasons.append(str(error))
    raise kit.DesignError("; ".join(reasons))


# The time-trial ring sits in a keyhole at the detour's turn: KEYHOLE_REACH units before and
# after it a ring of wall stands with two frames, as narrow as serves, each side of the
# trial line, KEYHOLE_HALF degrees from it (its sweep across a wall's depth at full sideways
# speed and the edge margin). A line that turns back at the ring passes both; a runner that
# holds its side, sweeping 6 degrees a unit, cannot be in both openings (keyhole_leak).
KEYHOLE_HALF = kit.EDGE_MARGIN + 20.0
KEYHOLE_FRAME = 30.0        # degrees of a frame at first
KEYHOLE_FRAME_STEP = 5.0    # degrees it widens at a time
KEYHOLE_FRAME_MOST = 150.0
KEYHOLE_REACH = 8.0
# The ring's trigger reaches this far round from its middle (its half-width and the capsule's
# radius, at the running radius) and this far along the axis.
TRIAL_RING_REACH_DEGREES = math.degrees((1.3 + CAPSULE_RADIUS) / kit.RUN_RADIUS)
TRIAL_RING_REACH_Z = 1.0 + CAPSULE_RADIUS


def trial_turn(main, trial, detour_z):
    """The time-trial ring's place: where the detour turns back, furthest round from the
    finishing line."""
    end = detour_z + BASE_SPEED * kit.TRIAL_REJOIN_FRAMES / 60.0
    samples = [(z, a) for _, z, a in trial.run.samples if detour_z <= z <= end]
    turns = [samples[i] for i in range(1, len(samples) - 1)
             if (samples[i][1] - samples[i - 1][1]) * (samples[i + 1][1] - samples[i][1]) <= 0]
    if not turns:
        raise kit.DesignError("the time-trial detour never turns back")
    z, angle = max(turns, key=lambda t: abs(wrap(t[1] - main.angle_at(t[0]))))
    return {"gate_z": round(z, 2), "gate_angle": angle}


def keyhole_walls(ring, trial, main):
    """The frames of the ring's keyhole, each a ring of wall open all round but for one arc:
    each as narrow as leaves no runner holding its side a way to the ring (a frame a runner
    slips past is widened), and the finishing line its way past them."""
    frames = [KEYHOLE_FRAME] * 4
    while True:
        walls = keyhole_frames(ring, trial, frames)
        leak = keyhole_leak(ring, walls)
        if leak is None:
            break
        # The frame the runner slipped past by the least is the one to widen, unless widening
        # it would close on the finishing line.
        passed = []
        for k in range(4):
            beyond = beyond_frame(ring, trial, frames, k, leak[2])
            if beyond is not None:
                wider = list(frames)
                wider[k] += KEYHOLE_FRAME_STEP
                meets_line = kit.first_doubt(main.run, keyhole_frames(ring, trial, wider)[k:k + 1]) is not None
                passed.append((meets_line, beyond, k))
        if not passed or max(frames) > KEYHOLE_FRAME_MOST:
            raise kit.DesignError("a runner holding its side through z %.1f at %.0f degrees passes the "
                                  "time-trial ring" % leak[:2])
        frames[min(passed)[2]] += KEYHOLE_FRAME_STEP
    if kit.first_doubt(main.run, walls) is not None:
        raise kit.DesignError("the finishing line meets the time-trial ring's keyhole")
    return walls


def keyhole_frames(ring, trial, frames):
    """Before and after the ring, a frame below the trial line and one above it."""
    h = KEYHOLE_HALF
    walls = []
    for i, z in enumerate((ring["gate_z"] - KEYHOLE_REACH, ring["gate_z"] + KEYHOLE_REACH)):
        a = trial.angle_at(z)
        below, above = frames[2 * i], frames[2 * i + 1]
        walls.append((z, a - h - 360.0, a - h - below))  # the wall from a - h - below to a - h
        walls.append((z, a + h + above - 360.0, a + h))  # the wall from a + h to a + h + above
    return walls


def beyond_frame(ring, trial, frames, k, runner):
    """Degrees past the far end of frame k (0 and 1 before the ring, below and above the trial
    line; 2 and 3 after it) at which a runner passes it; None when it passes on the keyhole's side."""
    z = ring["gate_z"] + (KEYHOLE_REACH if k >= 2 else -KEYHOLE_REACH)
    side = 1.0 if k % 2 else -1.0
    rel = side * wrap(runner(z) - trial.angle_at(z))
    beyond = rel - (KEYHOLE_HALF + frames[k] - kit.EDGE_MARGIN)
    return beyond if beyond > -kit.EDGE_MARGIN else None


def keyhole_leak(ring, keyhole):
    """A runner holding one side at full sideways speed that both survives the keyhole's frames
    and touches the time-trial ring, as (z, angle there, its angle at any z); None when none does."""
    z0, a0 = ring["gate_z"], ring["gate_angle"]
    slope = kit.MAX_LATERAL / BASE_SPEED
    for direction in (-1.0, 1.0):
        for k in range(720):
            start = a0 + k * 0.5

            def at(z, start=start, direction=direction):
                return start + direction * slope * (z - z0)

            touches = any(abs(wrap(at(z0 + d * TRIAL_RING_REACH_Z / 4.0) - a0)) <= TRIAL_RING_REACH_DEGREES
                          for d in range(-4, 5))
            survives = not any(kit.surely_closed(g, at(g[0] + d * 0.3)) for g in keyhole for d in range(-3, 4))
            if touches and survives:
                return (z0, wrap(start), at)
    return None


def walls_and_hazards(index, cfg, level, paths):
    rng = random.Random(level["seed"] * 3 + 2)
    gate_list, hazards = [], []
    for segment in level["segments"]:
        if "hazard" in PATTERNS[segment["name"]]:
            hazards += plan_pattern_hazards(cfg, segment, paths, rng)
        else:
            gate_list += pattern_gates(cfg, segment, paths, level["length"], rng)
    keep_out = [h["keep_out"] for h in hazards]
    gate_list = [g for g in gate_list if all(not (lo - 2.0 < g[0] < hi + 2.0) for lo, hi in keep_out)]
    return ease_gate_pairs(sorted(gate_list)), hazards


EASE_STEP = 5.0  # degrees a ring's opening widens at a time towards the ring before it


def ease_gate_pairs(gate_list):
    """Widens each ring's opening towards the one before it until the weak player can steer
    from one into the other in the time between them (check_gate_pairs); a ring that would be
    nearly all opening goes."""
    eased = []
    for gate in gate_list:
        if eased:
            first = eased[-1]
            z, low, high = gate
            seconds = (z - first[0]) / BASE_SPEED
            below = (first[1] + first[2]) / 2.0 < (low + high) / 2.0 + 360.0 * round(
                ((first[1] + first[2]) - (low + high)) / 720.0)
            while seconds < pair_seconds_needed(first, (z, low, high)) and high - low < 300:
                if below:
                    low -= EASE_STEP
                else:
                    high += EASE_STEP
            if high - low >= 300:
                continue
            gate = (z, low, high)
        eased.append(gate)
    return eased


def black_heart_angle(main, black_z):
    return wrap(main.angle_at(black_z) + BLACK_DETOUR)


def check_lines(level, gate_list, main, trial):
    for name, p in (("finish", main), ("time trial", trial)):
        hit = kit.first_doubt(p.run, gate_list)
        if hit is not None:
            raise kit.DesignError("the %s line hits the wall at z %.1f" % (name, hit[0]))


def check_straight_runs(level, gate_list):
    """A run that never steers meets walls, and so does one from every respawn point."""
    if not any(kit.blocked(g, 0.0) for g in gate_list):
        raise kit.DesignError("a run that never steers must meet walls")
    for z in level["checkpoints"]:
        if not any(g[0] > z + 1.5 and kit.blocked(g, 0.0) for g in gate_list):
            raise kit.DesignError("a straight run from the respawn point at z %.1f reaches the finish" % (z + 1.5))


def inside_a_wall(gate_list, z, angle, reach):
    """Whether something of `reach` units round at (z, angle) touches a ring's boxes."""
    for gate in gate_list:
        if abs(gate[0] - z) < kit.WALL_DEPTH / 2 + reach and not kit.surely_open(gate, angle):
            return True
    return False


def check_villain_sight():
    """The villain holds its course only while none of its rays sees a wall, so they must not
    reach one from anywhere it flies (between the axis and its spot): a villain that sees a wall
    dodges on the spot, the runner leaves it behind and its mines come from behind."""
    reach = VILLAIN_HIGH + VILLAIN_EYE + VILLAIN_SIGHT
    if reach >= kit.WALL_INNER_RADIUS - 0.1:
        raise kit.DesignError("the villain's rays reach %.2f from the axis, walls begin at %.2f" % (
            reach, kit.WALL_INNER_RADIUS))


def check_nothing_in_walls(level, gate_list, hearts, hazards, ring, black_angle):
    """No heart, ring or mine rests inside a wall, where it could not be reached or seen."""
    things = [("heart", z, a, kit.HEART_RADIUS) for z, a in hearts]
    things.append(("black heart", level["black_z"], black_angle, kit.HEART_RADIUS * 1.3))
    things.append(("time-trial ring", ring["gate_z"], ring["gate_angle"], 1.3))
    for h in hazards:
        things += [("mine", z, a, 0.8) for z, a in h.get("targets", [])]
    for name, z, a, reach in things:
        if inside_a_wall(gate_list, z, a, reach):
            raise kit.DesignError("a %s at z %.1f, %.0f degrees sits in a wall" % (name, z, a))
    for z in level["checkpoints"]:
        if any(abs(g[0] - z) < 12 for g in gate_list):
            raise kit.DesignError("a wall stands on the checkpoint at z %.1f" % z)


def warning_seconds(h, main):
    """Seconds between a hazard's first sight and the moment the runner must act on it."""
    return hazard_kind(h["kind"])["warning"](h, main)


def volley_warning(h, main):
    """Until the volley reaches the runner."""
    return h["meet_z"] / BASE_SPEED - h["z"] / BASE_SPEED


def missile_warning(h, main):
    """Until the missile meets the runner."""
    return missile_meeting(main, h["z"], h["lanes"][0])


def mines_warning(h, main):
    """Until the first mine rests on the wall."""
    return min(z for z, _ in h["targets"]) / BASE_SPEED - h["z"] / BASE_SPEED


def cannon_warning(h, main):
    """Until the cannon's first shot reaches the runner."""
    return min(s[1] for s in h["shots_at"]) / BASE_SPEED - h["z"] / BASE_SPEED


# Every hazard kind a pattern can name: how it is planned beside the lines (None where it does
# not fit), the objects it is built of, the seconds it warns before it must be acted on, and the
# colour-safe role of what it throws (its projectile templates carry the same; checked).
HAZARD_KINDS = {
    "volley": {"plan": lambda paths, rng, z, shot, cfg: plan_volley(paths, rng, z, shot, cfg["lanes"]),
               "objects": volley_objects, "warning": volley_warning, "role": "hazard"},
    "missile": {"plan": lambda paths, rng, z, shot, cfg: plan_missile(paths, rng, z, shot),
                "objects": missile_objects, "warning": missile_warning, "role": "hazard"},
    "mines": {"plan": lambda paths, rng, z, shot, cfg: plan_mines(paths, rng, z, shot),
              "objects": mine_objects, "warning": mines_warning, "role": "hazard"},
    "cannon": {"plan": lambda paths, rng, z, shot, cfg: plan_cannon(paths, rng, z, shot),
               "objects": cannon_objects, "warning": cannon_warning, "role": "hazard"},
}


WARNING_SECONDS = 1.5


def check_warnings(level, gate_list, hazards, main):
    """Every pattern is in sight at least WARNING_SECONDS before it must be acted on: rings
    from the start and from every respawn point, hazards from their launch."""
    starts = [0.0] + [z + 1.5 for z in level["checkpoints"]]
    for z, _, _ in gate_list:
        start = max(s for s in starts if s < z)
        if (z - start) / BASE_SPEED < WARNING_SECONDS:
            raise kit.DesignError("the ring at z %.1f is in sight for less than %.1f s" % (z, WARNING_SECONDS))
    for h in hazards:
        if warning_seconds(h, main) < WARNING_SECONDS:
            raise kit.DesignError("the %s at z %.1f warns only %.2f s ahead" % (h["kind"], h["z"],
                                                                            warning_seconds(h, main)))


# The weakest player the levels are made for: it acts this long after it sees a ring and its
# presses come up to two standard deviations of its timing error early or late.
WEAK_REACTION = 0.35
WEAK_TIMING_ERROR = 0.060
PRESS_GAP = 0.3            # seconds between a person's presses, at least (a few a second)
# From the motion: a press reverses a third of the sideways speed and the ramp does the rest,
# so a runner that keeps pressing to stay put still swings 300 T^2 degrees each way with
# presses T apart (its speed settles at 450 T, a third of which the press reverses).
HOLD_SWING = kit.ROT_SPEED * PRESS_GAP ** 2
# A press off by two standard deviations at full sideways speed misplaces the runner by this.
TIMING_SLIP = 2 * WEAK_TIMING_ERROR * kit.MAX_LATERAL
# Two rings closer than the weak player can steer between must share this much opening.
PAIR_OVERLAP = HOLD_SWING + TIMING_SLIP


def steering_seconds(degrees):
    """The least time from a standstill to `degrees` round the tube: the ramp, then the cap."""
    degrees = max(0.0, degrees)
    ramp_reach = kit.MAX_LATERAL ** 2 / (2 * kit.ROT_SPEED)
    if degrees <= ramp_reach:
        return math.sqrt(2 * degrees / kit.ROT_SPEED)
    return kit.MAX_LATERAL / kit.ROT_SPEED + (degrees - ramp_reach) / kit.MAX_LATERAL


def pair_overlap(first, second):
    """Degrees of opening two rings share, each taken where it is surely open (negative: the
    gap between their openings)."""
    _, lo1, hi1 = first
    _, lo2, hi2 = second
    lo1, hi1 = lo1 + kit.EDGE_MARGIN, hi1 - kit.EDGE_MARGIN
    lo2, hi2 = lo2 + kit.EDGE_MARGIN, hi2 - kit.EDGE_MARGIN
    shift = 360.0 * round((((lo1 + hi1) - (lo2 + hi2)) / 2.0) / 360.0)
    lo2, hi2 = lo2 + shift, hi2 + shift
    return min(hi1, hi2) - max(lo1, lo2)


def pair_seconds_needed(first, second):
    """How long the weak player needs between two rings: what their openings do not share of
    PAIR_OVERLAP it must steer across, after reacting and timing its press. Holding on through
    both would not spare it this: a runner at the cap cannot catch up with a line at the cap."""
    overlap = pair_overlap(first, second)
    if overlap >= PAIR_OVERLAP:
        return 0.0
    return WEAK_REACTION + 2 * WEAK_TIMING_ERROR + steering_seconds(PAIR_OVERLAP - overlap)


def check_gate_pairs(gate_list, speed=BASE_SPEED):
    """Refuses rings that follow one another sooner than the weak player can steer from one
    opening into the next (pair_seconds_needed)."""
    ordered = sorted(gate_list)
    for first, second in zip(ordered, ordered[1:]):
        needed = pair_seconds_needed(first, second)
        seconds = (second[0] - first[0]) / speed
        if seconds < needed:
            overlap = pair_overlap(first, second)
            raise kit.DesignError("rings at z %.1f and %.1f are %.2f s apart (%.2f s needed) and share %.0f "
                                 "degrees of opening (%.0f needed)" % (first[0], second[0], seconds, needed,
                                                                       overlap, PAIR_OVERLAP))


def sound_level(index, cfg):
    """The first layout, by seed, that passes every check of the design."""
    reasons = {}
    for attempt in range(40):
        try:
            level = layout(cfg, cfg["seed"] + 1000 * attempt)
            main_presses, main, trial_presses, trial, ring, keyhole = lines(cfg, level)
            gate_list, hazards = walls_and_hazards(index, cfg, level, [main, trial])
            hearts = heart_places(level, main, gate_list, hazards)
            if any(lo - 2.0 < z < hi + 2.0 for z, _, _ in keyhole for lo, hi in (h["keep_out"] for h in hazards)):
                raise kit.DesignError("the time-trial ring's keyhole stands where hazards fly")
            gate_list = sorted(gate_list + keyhole)
            black_angle = black_heart_angle(main, level["black_z"])
            check_lines(level, gate_list, main, trial)
            check_gate_pairs(gate_list)
            check_straight_runs(level, gate_list)
            check_nothing_in_walls(level, gate_list, hearts, hazards, ring, black_angle)
            check_warnings(level, gate_list, hazards, main)
            check_villain_sight()
            kit.check_shield(kit.boosted_speeds(main_presses, main.last))
            if len(hearts) < 30:
                raise kit.DesignError("only %d pink hearts" % len(hearts))
            return {"level": level, "main_presses": main_presses, "main": main, "trial_presses": trial_presses,
                    "trial": trial, "ring": ring, "gates": gate_list, "hazards": hazards, "hearts": hearts,
                    "black_angle": black_angle}
        except kit.DesignError as error:
            reasons[str(error)] = reasons.get(str(error), 0) + 1
    sys.exit("level %d: no layout passes the checks: %s" % (index, "; ".join("%s (%d)" % r for r in reasons.items())))


def finishing_script(presses, continue_time, about):
    """A script's lines: the presses, then Continue on the end screen and quit."""
    lines = kit.script_lines(presses, about + ["Written by tools/make_level.py; do not edit."])
    return lines + ["%.2f press ContinueButton" % continue_time, "%.2f quit" % (continue_time + 1.0)]


def build(index):
    cfg = LEVELS[index]
    built = sound_level(index, cfg)
    level, main, trial = built["level"], built["main"], built["trial"]
    length = level["length"]
    finish_frame = main.frame_at(length - 1.0)
    finish_time = NOW[finish_frame]
    continue_time = round(finish_time + 3.5, 2)
    chapter, in_chapter = chapter_of(index), level_in_chapter(index)
    trial_finish_frame = trial.frame_at(length - 1.0)
    trial_start_frame = trial.frame_at(built["ring"]["gate_z"] - 1.5)
    trial_continue = round(NOW[trial_finish_frame] + 3.5, 2)
    trial_lines = finishing_script(built["trial_presses"], trial_continue, [
        "Level %d of chapter %d (scene %d) as a time trial: the detour after the first checkpoint" % (
            in_chapter, chapter, index),
        "through the clock ring, then round every wall and hazard to the finish."])
    main_lines = finishing_script(built["main_presses"], continue_time, [
        "Level %d of chapter %d (scene %d) along the line it is designed round: every ring opens" % (
            in_chapter, chapter, index),
        "about it and every hazard is aimed beside it; the pink hearts of the calm lie on it."])

    scene = level_scene(index, built)
    gate_list, hazards = built["gates"], built["hazards"]
    figures = {
        "scene": index, "chapter": chapter, "level": in_chapter,
        "pinkHeartsInLevel": len(built["hearts"]),
        "finishHearts": kit.hearts_taken(main.run, built["hearts"], length),
        "finishTime": round(finish_time, 3), "continueTime": continue_time,
        "trialStartTime": round(NOW[trial_start_frame], 3),
        "trialTime": round(NOW[trial_finish_frame] - NOW[trial_start_frame], 3),
        "checkpoints": len(level["checkpoints"]), "gates": len(gate_list),
        "walls": sum(len(kit.wall_segments(0, *g)) for g in gate_list),
        "torpedoVolleys": sum(1 for h in hazards if h["kind"] == "volley"),
        "missiles": sum(1 for h in hazards if h["kind"] == "missile"),
        "mineThrows": sum(1 for h in hazards if h["kind"] == "mines"),
        "cannons": sum(1 for h in hazards if h["kind"] == "cannon"),
        "patterns": [s["name"] for s in level["segments"]],
    }
    return scene, trial_lines, main_lines, figures


def index_file():
    entries = [{"index": 0, "file": "menu.json"}, {"index": 1, "file": "level1.json"}]
    entries += [{"index": n, "file": "level%d.json" % n} for n in sorted(LEVELS)]
    return '{"scenes": [\n' + ",\n".join("    " + json.dumps(e) for e in entries) + "\n]}\n"


# The templates no generator writes: the projectiles the hazard kinds fire, kept by hand. Every
# other template is make_level1.py's; check_templates holds both to that.
HAND_WRITTEN_TEMPLATES = ["Mine", "Missile", "Torpedo0", "Torpedo1"]


def shot_roles():
    """The colour-safe role each projectile template must carry, from the kinds that fire it."""
    roles = {}
    for pattern in PATTERNS.values():
        if "hazard" not in pattern:
            continue
        kind = hazard_kind(pattern["hazard"])
        shots = [pattern["shot"]] if pattern["shot"] != "level" else \
            [cfg[pattern["hazard"] + " shot"] for cfg in LEVELS.values() if pattern["hazard"] + " shot" in cfg]
        for shot in shots:
            roles.setdefault(shot, set()).add(kind["role"])
    return roles


def check_templates():
    """Every template is written by make_level1.py or listed as hand-written; a hand-written one
    is there, and a projectile says it is what its hazard kind says. Exits with the problem."""
    folder = os.path.join(ROOT, "assets", "templates")
    written = set(kit.templates())
    for name in sorted(f[:-len(".json")] for f in os.listdir(folder) if f.endswith(".json")):
        if name not in written and name not in HAND_WRITTEN_TEMPLATES:
            sys.exit("assets/templates/%s.json: written by no generator and not in HAND_WRITTEN_TEMPLATES "
                     "(tools/make_level.py)" % name)
    roles = shot_roles()
    for name in HAND_WRITTEN_TEMPLATES:
        path = os.path.join(folder, name + ".json")
        if not os.path.exists(path):
            sys.exit("assets/templates/%s.json: listed as hand-written but missing" % name)
        with open(path, encoding="utf-8") as f:
            template = json.load(f)
        seen = [c.get("role") for c in template.get("components", []) if c.get("type") == "SeenAs"]
        wanted = sorted(roles.get(name, []))
        if wanted and seen != wanted:
            sys.exit("assets/templates/%s.json: its SeenAs role is %s; the hazards that fire it need %s" % (
                name, seen or "missing", wanted))


def main():
    check = check_requested()
    check_templates()
    only = [int(a) for a in sys.argv[1:] if a.isdigit()]
    files = {}
    expect = {}
    for index in sorted(LEVELS):
        if only and index not in only:
            continue
        scene, trial_lines, main_lines, figures = build(index)
        files[os.path.join("assets", "scenes", "level%d.json" % index)] = json_text(scene, ascii_only=False)
        # The scripts that prove a level can be finished come from `heartrun solve` on the
        # game itself (tools/level_report.py --solve), not from this file's simulation; the
        # designed line is kept to show that the hearts laid on it can be taken.
        files[os.path.join("tests", "scenario", "level%d_timetrial.script" % index)] = "\n".join(trial_lines) + "\n"
        files[os.path.join("tests", "scenario", "level%d_line.script" % index)] = "\n".join(main_lines) + "\n"
        expect[str(index)] = figures
        if not check:
            print("level %d: %.1f s, %d gates, %d hearts, %d volleys, %d missiles, %d mine throws, %d cannons" % (
                index, figures["finishTime"], figures["gates"], figures["pinkHeartsInLevel"],
                figures["torpedoVolleys"], figures["missiles"], figures["mineThrows"], figures["cannons"]))
    if not only:
        files[os.path.join("tests", "scenario", "levels_expect.json")] = json_text(expect)
        files[os.path.join("assets", "scenes", "index.json")] = index_file()

    write_or_check(files, check, "tools/make_level.py")


if __name__ == "__main__":
    main()
