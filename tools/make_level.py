#!/usr/bin/env python3
"""Writes levels 2 to 9 (scene indices 2..9): assets/scenes/level<N>.json, the scripts that
steer each as a time trial
(tests/scenario/level<N>_timetrial.script), the figures the scenario
test checks (tests/scenario/levels_expect.json) and the scene index
(assets/scenes/index.json). Level 1 and the shared templates come from make_level1.py,
whose building blocks and run simulation this file reuses.

Each level is a tube like level 1 with its own steered path, walls, hearts and colours.
Hazards come in by chapter: torpedo volleys in chapter 1, then missiles and the villain's
mines in chapter 2, then the villain's cannon in chapter 3. Every hazard is placed from the
simulated run so that the finishing path misses it, and the checks below refuse a layout
where it would not.

Run from anywhere: python3 tools/make_level.py [--check]
--check exits 1 when a committed file differs from what this script writes.
"""

import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_level1 as L1  # noqa: E402
from scene_writer import chapter_of, check_requested, json_text, level_in_chapter, ref, write_or_check  # noqa: E402
from make_level1 import (obj, on_wall, full, wrap, Run, NOW, START_FRAME, FRAME, STEP, BASE_SPEED,  # noqa: E402
                         TUNNEL_RADIUS, CAPSULE_RADIUS, CAPSULE_HEIGHT)

CHAPTER_LOOK = {
    1: {"tunnel": [1.0, 0.85, 0.95, 1.0], "sky": [0.2, 0.08, 0.22, 1.0], "wall": [0.55, 0.2, 0.75, 1.0]},
    2: {"tunnel": [0.72, 0.9, 1.0, 1.0], "sky": [0.04, 0.1, 0.2, 1.0], "wall": [0.95, 0.5, 0.2, 1.0]},
    3: {"tunnel": [1.0, 0.78, 0.55, 1.0], "sky": [0.16, 0.04, 0.05, 1.0], "wall": [0.7, 0.12, 0.25, 1.0]},
}

# Per level: its length (z of the finish line; 20 units a second), seeds of its path and
# layout, the wall gap, the spacing of walls and of hazards, and the hazard kinds in play.
LEVELS = {
    2: {"length": 1300.0, "seed": 202, "half_gap": 47.0, "gates": (70.0, 100.0), "hazard_every": (150.0, 190.0),
        "kinds": ["torpedo"]},
    3: {"length": 1420.0, "seed": 303, "half_gap": 46.0, "gates": (65.0, 95.0), "hazard_every": (120.0, 160.0),
        "kinds": ["torpedo", "torpedo_swallow"]},
    4: {"length": 1360.0, "seed": 404, "half_gap": 46.0, "gates": (70.0, 100.0), "hazard_every": (120.0, 160.0),
        "kinds": ["torpedo", "missile", "mines"]},
    5: {"length": 1480.0, "seed": 505, "half_gap": 45.0, "gates": (65.0, 95.0), "hazard_every": (110.0, 150.0),
        "kinds": ["torpedo", "missile", "mines", "torpedo_swallow"]},
    6: {"length": 1600.0, "seed": 606, "half_gap": 44.0, "gates": (60.0, 90.0), "hazard_every": (100.0, 140.0),
        "kinds": ["missile", "mines", "torpedo", "mines"]},
    7: {"length": 1440.0, "seed": 707, "half_gap": 44.0, "gates": (65.0, 95.0), "hazard_every": (100.0, 140.0),
        "kinds": ["cannon", "torpedo", "mines", "missile"]},
    8: {"length": 1560.0, "seed": 808, "half_gap": 43.0, "gates": (60.0, 90.0), "hazard_every": (95.0, 130.0),
        "kinds": ["cannon", "mines", "missile", "torpedo_swallow", "cannon"]},
    9: {"length": 1700.0, "seed": 909, "half_gap": 42.0, "gates": (60.0, 85.0), "hazard_every": (90.0, 125.0),
        "kinds": ["cannon", "missile", "mines", "torpedo", "cannon", "mines"]},
}

FIRST_HAZARD_Z = 130.0
TRIAL_GATE_Z = 24.0
PINK_HEARTS = 36
TORPEDO_SPEED = 5.0
TORPEDO_LIFE = 6.0
LAUNCH_AHEAD = 50.0        # a volley leaves this far ahead of its trigger volume
LANE_MARGIN = 28.0         # degrees between a projectile's lane and the path where they meet
MISSILE_AHEAD = 38.0
MISSILE_CLEARANCE = 0.9    # units between the missile's and the character's shapes, at least
VILLAIN_AHEAD = 30.0
MINE_MARGIN = 30.0
CANNON_AHEAD = 60.0
CANNON_SPEED = 5.0
CANNON_TURN = 60.0
CANNON_SHOTS = 4
CANNON_RATE = 0.5


# ---- the path --------------------------------------------------------------------------


def steering_schedule(seed, length):
    """Key presses of the finish script, by frame: right first, then the keys alternate with
    held stretches of varied length, as in level 1."""
    rng = random.Random(seed)
    first = START_FRAME + 18
    presses = {first: "D"}
    frame = first + rng.choice([96, 120, 132, 150])
    key = "A"
    while frame < START_FRAME + int((length / BASE_SPEED) * 60) + 30:
        presses[frame] = key
        key = "D" if key == "A" else "A"
        frame += rng.choice([24, 27, 30, 33, 36, 42, 48, 54, 60, 72, 90, 120])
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


def plan_volley(paths, rng, zt, tag):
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
    lanes = lanes[:rng.choice([4, 5, 6])]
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


def missile_gap(path, zt, launch_angle):
    """Replays a missile launched from ahead of the trigger volume at zt (5 units a second,
    homing until 10 units from the character, then straight on, gone 2 s after launch) and
    returns the smallest gap between it and the character."""
    f0 = contact_frame(path, zt)
    z_char, a_char = path.at_frame(f0)
    pos = on_wall(launch_angle, zt + MISSILE_AHEAD)
    heading = [0.0, 0.0, -1.0]
    homing = True
    elapsed = 0.0
    best = 1e9
    first = True
    for frame in range(f0, f0 + 200):
        z_char, a_char = path.at_frame(frame)
        target = on_wall(a_char, z_char)
        best = min(best, shape_gap(target, a_char, pos, heading))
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
        best = min(best, shape_gap(target, a_char, pos, heading))
        if elapsed >= 2.0 + FRAME:
            break
    return best


def plan_missile(paths, rng, zt):
    base = paths[0].angle_at(zt + MISSILE_AHEAD * 0.6)
    for offset in rng.sample([0, 20, -20, 40, -40, 60, -60, 90, -90, 180], 10):
        a = wrap(base + offset)
        if all(missile_gap(p, zt, a) >= MISSILE_CLEARANCE for p in paths):
            return {"kind": "missile", "tag": "Missile", "z": zt, "spawn_z": zt + MISSILE_AHEAD, "lanes": [a],
                    "keep_out": (zt + 10.0, zt + MISSILE_AHEAD + 1.5), "shots": 1, "life": 2.0}
    return None


def plan_mines(paths, rng, zt):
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
    return {"kind": "mines", "tag": "Mine", "z": zt, "targets": targets, "keep_out": (min(zs) - 3.0, max(zs) + 3.0),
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


def plan_hazards(index, cfg, paths, checkpoints):
    rng = random.Random(cfg["seed"] * 7 + 1)
    out = []
    z = FIRST_HAZARD_Z
    k = 0
    length = cfg["length"]
    while z < length - 130.0:
        kind = cfg["kinds"][k % len(cfg["kinds"])]
        plan = None
        # Keep trigger volumes and what they launch clear of the checkpoints.
        if all(abs(z - c) > 8 for c in checkpoints):
            if kind == "torpedo":
                plan = plan_volley(paths, rng, z, "Torpedo0")
            elif kind == "torpedo_swallow":
                plan = plan_volley(paths, rng, z, "Torpedo1")
            elif kind == "missile":
                plan = plan_missile(paths, rng, z)
            elif kind == "mines":
                plan = plan_mines(paths, rng, z)
            elif kind == "cannon":
                plan = plan_cannon(paths, rng, z, "Torpedo1" if index == 7 else "Torpedo0")
        if plan is not None and all(not (plan["keep_out"][0] - 6 < c < plan["keep_out"][1] + 6)
                                    for c in checkpoints):
            out.append(plan)
            k += 1
            z += rng.uniform(*cfg["hazard_every"])
        else:
            z += 7.0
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


def gates(cfg, paths, checkpoints, keep_out):
    """Wall rings from the first gate to the finish, each open where every run passes, away
    from checkpoints and from where hazards fly."""
    rng = random.Random(cfg["seed"] * 3 + 2)
    out = []
    z = 70.0
    length = cfg["length"]
    while z < length - 40:
        blocked_here = any(abs(z - c) < 12 for c in checkpoints) or \
            any(lo - 2.0 < z < hi + 2.0 for lo, hi in keep_out)
        if blocked_here:
            z += 3.0
            continue
        depth = 0.5 + CAPSULE_RADIUS + 0.6
        angles = []
        for p in paths:
            angles += p.angles_between(z - depth, z + depth)
        centre = paths[0].angle_at(z)
        offsets = [wrap(a - centre) for a in angles]
        low = centre + min(offsets) - cfg["half_gap"]
        high = centre + max(offsets) + cfg["half_gap"]
        if high - low < 300:
            out.append((z, low, high))
        z += rng.uniform(*cfg["gates"])
    return out


def heart_places(cfg, path, blocked):
    rng = random.Random(cfg["seed"] * 5 + 3)
    places = []
    length = cfg["length"]
    z = 55.0
    while len(places) < PINK_HEARTS and z < length - 20:
        run = rng.choice([3, 4, 5])
        for i in range(run):
            zz = z + i * 3.5
            if all(abs(zz - b) > 5 for b in blocked) and len(places) < PINK_HEARTS and zz < length - 10:
                places.append(zz)
        z += (length - 110) / (PINK_HEARTS / 4.0)
    return [(zz, path.angle_at(zz)) for zz in places]


# ---- the scene -------------------------------------------------------------------------


def hazard_objects(index, hazards, look):
    out = []
    for n, h in enumerate(hazards, start=1):
        trigger = [{"type": "BoxCollider", "size": [2 * TUNNEL_RADIUS + 2, 2 * TUNNEL_RADIUS + 2, 1], "isTrigger": True},
                   {"type": "TriggerSpawn"}]
        zt = h["z"]
        if h["kind"] in ("volley", "missile"):
            name = "%s %d" % ("Volley" if h["kind"] == "volley" else "Missile", n)
            points = []
            for j, a in enumerate(h["lanes"], start=1):
                p = on_wall(a, h["spawn_z"])
                points.append(obj("Launch %d" % j, position=[p[0], p[1], p[2] - zt], rotation=[0, 180, 0]))
            trigger.append({"type": "SpawnTorpedos", "theTag": h["tag"],
                            "spawnPoints": [ref("Hazards/%s/Launch %d" % (name, j))
                                            for j in range(1, len(points) + 1)]})
            out.append(obj(name, trigger, points, position=[0, 0, zt]))
        elif h["kind"] == "mines":
            name = "Mines %d" % n
            points = []
            for j, (z, a) in enumerate(h["targets"], start=1):
                p = on_wall(a, z)
                points.append(obj("Target %d" % j, position=[p[0], p[1], p[2] - zt]))
            trigger.append({"type": "MinaSpawn", "theTag": "Mine",
                            "objsMinas": [ref("Hazards/%s/Target %d" % (name, j)) for j in range(1, len(points) + 1)]})
            out.append(obj(name, trigger, points, position=[0, 0, zt]))
        elif h["kind"] == "cannon":
            name = "Cannon Trigger %d" % n
            trigger.append({"type": "VillainCannon", "cannon": ref("Hazards/Cannon %d" % n),
                            "eje": ref("Hazards/Cannon Axis %d" % n), "theTag": h["tag"],
                            "canonSpeed": CANNON_SPEED, "rotSpeed": CANNON_TURN, "shotsFired": CANNON_SHOTS,
                            "fireRate": CANNON_RATE})
            out.append(obj(name, trigger, position=[0, 0, zt], tag="Cañon"))
            zc = zt + CANNON_AHEAD
            out.append(obj("Cannon %d" % n, [{"type": "MeshRenderer", "mesh": "cannon", "color": look["wall"]},
                                             {"type": "SoundSource", "clip": "music/cannon_charge.json",
                                              "spatial": True},
                                             {"type": "CannonChargeWarning", "sound": ref("Hazards/Cannon %d#SoundSource" % n),
                                              "cannon": ref("Hazards/%s#VillainCannon" % name)}],
                           active=False, position=on_wall(h["start"], zc), rotation=[0, 180, -wrap(h["start"])],
                           scale=[1.6, 1.6, 1.6]))
            out.append(obj("Cannon Axis %d" % n, position=[0, 0, zc]))
    return obj("Hazards", children=out)


def villain():
    eyes = [("Derecha", [1, 0, 0], [0, 90, 0]), ("Arriba", [0, 1, 0], [-90, 0, 0]),
            ("Izquierda", [-1, 0, 0], [0, -90, 0]), ("Abajo", [0, -1, 0], [90, 0, 0])]
    return obj("Villain", [
        {"type": "VillainMove", "origins": [ref("Villain/%s" % e[0]) for e in eyes],
         "centro": ref("Player/VillainSpot"), "rayDist": 2.0, "movSpeed": 150},
    ], [obj("Model", [
        {"type": "MeshRenderer", "mesh": "villain"},
        {"type": "Animator", "states": [{"name": "Float", "motion": "idle"},
                                        {"name": "Attack", "trigger": "Atacar", "motion": "attack", "seconds": 0.8,
                                         "next": "Float"}]},
    ], rotation=[0, 180, 0], scale=[1.5, 1.5, 1.5])] + [obj(n, position=p, rotation=r) for n, p, r in eyes],
        position=[0, 0, VILLAIN_AHEAD], tag="Villano")


def level_scene(index, cfg, main, trial_angle, gate_list, hearts, hazards, checkpoints):
    look = CHAPTER_LOOK[chapter_of(index)]
    length = cfg["length"]
    objects = []
    objects.append(obj("Light", [{"type": "Light", "intensity": 1.0}], rotation=[50, -30, 0]))
    objects.append(obj("GM", [
        {"type": "GData"},
        {"type": "GameManager", "totalPinkHeartsInLevel": len(hearts),
         "player": ref("Player/Character#PlayerComponent"),
         "corazonesN": [ref("UI Manager/HUD/BlackHearts/BH%d" % i) for i in range(9)],
         "corazonNegro": ref("Black Heart"),
         "temporalBHsave": False, "permaSave": False,
         "uI": ref("UI Manager#UIManager"),
         "psNormal": ref("Player/Character/Trail#ParticleEffect"),
         "psBoost": ref("Player/Character/BoostTrail#ParticleEffect"),
         "deads": 0, "maxDeadsForShield": L1.MAX_DEADS_FOR_SHIELD},
        {"type": "BendingManager"},
        {"type": "ColourSafePalette"},
    ]))
    objects.append(obj("LM", [{"type": "LevelManager"}]))
    objects.append(obj("Input", [{"type": "Detector", "izquierda": False, "derecha": False,
                                  "reductor": L1.REDUCTOR}]))
    objects.append(obj("cathheart", [{"type": "SoundSource", "clip": "sounds/pickup.wav"}]))
    objects.append(obj("CheckPoint", [{"type": "SoundSource", "clip": "sounds/checkpoint.wav"}]))
    objects.append(obj("BOOM", [{"type": "SoundSource", "clip": "sounds/explosion.wav"}]))
    objects.append(obj("FirstSpawn", tag="FirstSpawn", position=[0, 0, 0]))
    objects.append(obj("Axis", position=[0, 0, 0]))

    rig = L1.player_rig()
    if any(h["kind"] == "mines" for h in hazards):
        # The villain floats on the axis ahead of the runner, towards this point.
        rig["children"].append(obj("VillainSpot", position=[0, 0, VILLAIN_AHEAD]))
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
    while z < length + 100:
        sections.append(obj("Section %d" % i, [{"type": "MeshRenderer", "mesh": "tunnel", "color": look["tunnel"]}],
                            position=[0, 0, z + 50.0], scale=[TUNNEL_RADIUS, TUNNEL_RADIUS, 100.0]))
        z += 100.0
        i += 1
    objects.append(obj("Tunnel", children=sections))

    objects.append(L1.time_trial_gate(trial_angle, TRIAL_GATE_Z, len(checkpoints)))
    objects.extend(L1.checkpoint_objects(checkpoints))
    objects.append(L1.wall_objects(gate_list, look["wall"]))

    objects.append(hazard_objects(index, hazards, look))
    if any(h["kind"] == "mines" for h in hazards):
        objects.append(villain())

    objects.extend(L1.pickups_and_finish(main, hearts, cfg["black_z"], index, length))

    objects.append(L1.interface(scene_index=index, with_tutorial=False, lost_title="Ouch!"))
    objects.append(L1.music(chapter_of(index)))
    return {"settings": {"queriesHitTriggers": False}, "objects": objects}


# ---- one level -------------------------------------------------------------------------


def build(index):
    cfg = dict(LEVELS[index])
    length = cfg["length"]
    checkpoints = [float(round(length * f / 10.0) * 10) for f in (0.26, 0.51, 0.76)]
    cfg["black_z"] = float(round(length * 0.42 / 10.0) * 10 + 5)

    main_presses = steering_schedule(cfg["seed"], length)
    main = Path(main_presses, length)
    trial_presses = L1.opening_trial_schedule(main_presses)
    trial = Path(trial_presses, length)
    trial_angle = trial.angle_at(TRIAL_GATE_Z)
    if abs(wrap(trial_angle - main.angle_at(TRIAL_GATE_Z))) < 60:
        sys.exit("level %d: the time-trial gate sits on the finish path" % index)
    paths = [main, trial]

    hazards = plan_hazards(index, cfg, paths, checkpoints)
    keep_out = [h["keep_out"] for h in hazards]
    gate_list = gates(cfg, paths, checkpoints, keep_out)
    blocked = [g[0] for g in gate_list] + checkpoints + [cfg["black_z"]]
    hearts = heart_places(cfg, main, blocked)

    for name, p in (("finish", main), ("time trial", trial)):
        hit = L1.first_doubt(p.run, gate_list)
        if hit is not None:
            sys.exit("level %d: the %s script hits the wall at z %.1f" % (index, name, hit[0]))
    straight = Run({}).simulate(START_FRAME + int(length / BASE_SPEED * 60) + 120, stop_z=length + 5)
    if L1.first_hit(straight, gate_list) is None:
        sys.exit("level %d: a run that never steers must meet walls" % index)
    if len(hearts) < 30:
        sys.exit("level %d: only %d pink hearts" % (index, len(hearts)))
    kinds = sorted({h["kind"] for h in hazards})
    wanted = {"torpedo": "volley", "torpedo_swallow": "volley", "missile": "missile", "mines": "mines",
              "cannon": "cannon"}
    for kind in cfg["kinds"]:
        if wanted[kind] not in kinds:
            sys.exit("level %d: no %s placed" % (index, kind))

    finish_frame = main.frame_at(length - 1.0)
    finish_time = NOW[finish_frame]
    continue_time = round(finish_time + 3.5, 2)
    chapter, level = chapter_of(index), level_in_chapter(index)
    lines = L1.script_lines(main_presses, [
        "Level %d of chapter %d (scene %d), steered round every wall and hazard to the finish line," % (
            level, chapter, index),
        "then Continue on the end screen. Written by tools/make_level.py from its simulation; do not edit."])
    lines += ["%.2f press ContinueButton" % continue_time, "%.2f quit" % (continue_time + 1.0)]

    trial_finish_frame = trial.frame_at(length - 1.0)
    trial_start_frame = trial.frame_at(TRIAL_GATE_Z - 1.5)
    trial_continue = round(NOW[trial_finish_frame] + 3.5, 2)
    trial_lines = L1.script_lines(trial_presses, [
        "Level %d of chapter %d (scene %d) as a time trial: through the clock gate first, then round" % (
            level, chapter, index),
        "every wall and hazard to the finish. Written by tools/make_level.py; do not edit."])
    trial_lines += ["%.2f press ContinueButton" % trial_continue, "%.2f quit" % (trial_continue + 1.0)]

    scene = level_scene(index, cfg, main.run, trial_angle, gate_list, hearts, hazards, checkpoints)
    finish_hearts = L1.hearts_taken(main.run, hearts, length)
    figures = {
        "scene": index, "chapter": chapter, "level": level,
        "pinkHeartsInLevel": len(hearts), "finishHearts": finish_hearts,
        "finishTime": round(finish_time, 3), "continueTime": continue_time,
        "trialStartTime": round(NOW[trial_start_frame], 3),
        "trialTime": round(NOW[trial_finish_frame] - NOW[trial_start_frame], 3),
        "checkpoints": len(checkpoints), "gates": len(gate_list),
        "walls": sum(len(L1.wall_segments(0, *g)) for g in gate_list),
        "torpedoVolleys": sum(1 for h in hazards if h["kind"] == "volley"),
        "missiles": sum(1 for h in hazards if h["kind"] == "missile"),
        "mineThrows": sum(1 for h in hazards if h["kind"] == "mines"),
        "cannons": sum(1 for h in hazards if h["kind"] == "cannon"),
    }
    return scene, lines, trial_lines, figures


def index_file():
    entries = [{"index": 0, "file": "menu.json"}, {"index": 1, "file": "level1.json"}]
    entries += [{"index": n, "file": "level%d.json" % n} for n in sorted(LEVELS)]
    return '{"scenes": [\n' + ",\n".join("    " + json.dumps(e) for e in entries) + "\n]}\n"


def main():
    check = check_requested()
    only = [int(a) for a in sys.argv[1:] if a.isdigit()]
    files = {}
    expect = {}
    for index in sorted(LEVELS):
        if only and index not in only:
            continue
        scene, lines, trial_lines, figures = build(index)
        files[os.path.join("assets", "scenes", "level%d.json" % index)] = json_text(scene, ascii_only=False)
        # The scripts that prove a level can be finished come from `heartrun solve` on the
        # game itself (tools/level_report.py --solve), not from this file's simulation.
        files[os.path.join("tests", "scenario", "level%d_timetrial.script" % index)] = "\n".join(trial_lines) + "\n"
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
