#!/usr/bin/env python3
"""What the level generators share (make_level1.py for level 1, make_level.py for levels 2 to
9): the behaviours' tuning, the engine's clock and the character's motion as the headless game
runs them, the scene's building blocks, the templates, the pieces every level is built of (walls,
hearts, checkpoints, the player's rig, the interface, the music) and the checks of the design.
Not a generator itself: it writes nothing.
"""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_writer import black_heart_id, call, levels, ref  # noqa: E402
from settings_screen import settings_screen  # noqa: E402
from ui_writer import SMALL  # noqa: E402

# Level 1's scene index, the interface's default.
SCENE_INDEX = 1

# ---- tuning (scene values of the behaviours) -------------------------------------------

BASE_SPEED = 20.0       # MoveAhead.speed, units per second
ROT_SPEED = 300.0       # RotateAxisZ.rotSpeed, degrees per second per second
MAX_LATERAL = 120.0     # RotateAxisZ.maxSpeed, degrees per second
BOOST = 6.0             # RotateAxisZ.modificadorDeVel
REDUCTOR = 1.5          # Detector.reductor
TUNNEL_RADIUS = 6.0
RUN_RADIUS = 5.0        # the character's distance from the axis
CAPSULE_RADIUS = 0.4
CAPSULE_HEIGHT = 1.6
HEART_RADIUS = 0.7
# The black heart's model: larger than a pink one, and at its beat's largest still inside the
# sphere that takes it.
BLACK_HEART_SIZE = 1.15
LEVEL_LENGTH = 800.0    # z of the finish line: 40 s at the base speed, a first level's length
CHECKPOINTS_Z = [200.0, 400.0, 600.0]
TUTORIAL_SECONDS = 4.0  # the overlay's shortest time: the 1 s fade-in and 3 s to read it
# The gates before the first checkpoint stay away until the player has chosen both sides, so
# the first wall that can kill a player who has not comes after the checkpoint's calm.
TUTORIAL_SIGHT = 40.0       # a held gate comes back only this far ahead of the runner or more
TUTORIAL_WALL_IN_VIEW = 60.0  # the wall step shows when a gate is this near: 3 s at the base speed
TUTORIAL_HEARTS = 3
CUE_SECONDS = 12.0          # the steering cue's first seconds in the other levels
# Degrees each side of the path that a wall ring leaves open: the first gates leave more than
# half the tube open, so one press (or none) finds the gap; later ones narrow a little.
FIRST_GATES_HALF_GAP = 105.0
FIRST_GATES = 2
GATE_HALF_GAP = (95.0, 78.0)   # from the third gate to the last
FIRST_GATE_Z = 60.0
FIRST_HOLD_FRAMES = 240        # the first press is held 4 s: through both first gates
GATE_SPACING = (50.0, 70.0)
CALM_AFTER_CHECKPOINT = 70.0   # 3.5 s without walls after each checkpoint
PINK_HEARTS = 24
BLACK_HEART_Z = 450.0    # in the calm after the second checkpoint
# The time trial starts after the first checkpoint, off the finishing line: a detour.
TRIAL_DETOUR_Z = CHECKPOINTS_Z[0] + 8.0   # where the detour leaves the finishing line
TRIAL_REJOIN_FRAMES = 200                 # frames later it runs the finishing keys again
TRIAL_HINT_AHEAD = 70.0                   # the hint shows when the ring is this far ahead
TRIAL_HINT_SECONDS = 3.0
MAX_DEADS_FOR_SHIELD = 3

# ---- the engine's clock, as the headless runner drives it ------------------------------


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


FRAME = f32(1.0 / 60.0)     # the frame time is a float
STEP = f32(0.02)            # the physics step is a float setting
STEP_SLACK = 1e-7
TIME_SLACK = 1e-6


def frame_times(count):
    """Now() at each frame 1..count: the clock adds the float frame time to a double."""
    now = 0.0
    out = [0.0]
    for _ in range(count):
        now += FRAME
        out.append(now)
    return out


MAX_FRAMES = int(100 * 60)
NOW = frame_times(MAX_FRAMES)
# The level controller's first frame is frame 1; PlayerStart runs one second later.
START_FRAME = next(k for k in range(1, MAX_FRAMES) if NOW[k] + TIME_SLACK >= NOW[1] + 1.0)


def key_time(frame):
    """A script time that falls between frame-1 and frame, so the key goes down in `frame`."""
    return round((NOW[frame - 1] + NOW[frame]) / 2.0, 4)


# ---- the character's motion ------------------------------------------------------------


class Run:
    """Replays the running routine, the steering flags and the key rule frame by frame."""

    def __init__(self, presses, start_frame=START_FRAME, start_z=0.0, start_angle=0.0):
        self.presses = dict(presses)  # frame -> "A" or "D"
        self.start_frame = start_frame
        self.z = start_z
        self.angle = start_angle
        self.lateral = 0.0
        self.left = False
        self.right = False
        self.published = (False, False)
        self.running = False
        self.samples = []  # (frame, z, angle) after every movement step

    def step(self):
        self.z += BASE_SPEED * STEP
        self.lateral = max(-MAX_LATERAL, min(MAX_LATERAL, self.lateral))
        self.angle += self.lateral * STEP
        left, right = self.published
        if left:
            self.lateral -= STEP * ROT_SPEED
        if right:
            self.lateral += STEP * ROT_SPEED

    def simulate(self, last_frame, stop_z=None):
        accumulator = 0.0
        for frame in range(1, last_frame + 1):
            accumulator += FRAME
            while accumulator + STEP_SLACK >= STEP:
                accumulator -= STEP
                if self.running:
                    self.step()
                    self.samples.append((frame, self.z, self.angle))
            key = self.presses.get(frame)
            if key == "D" and not self.right:
                self.lateral /= -3.0
                self.right, self.left = True, False
            elif key == "A" and not self.left:
                self.lateral /= -3.0
                self.left, self.right = True, False
            self.published = (self.left, self.right)
            if frame == self.start_frame:
                self.running = True
                self.step()
                self.samples.append((frame, self.z, self.angle))
            if stop_z is not None and self.z >= stop_z:
                break
        return self

    def angle_at(self, z):
        for i in range(1, len(self.samples)):
            if self.samples[i][1] >= z:
                (_, z0, a0), (_, z1, a1) = self.samples[i - 1], self.samples[i]
                t = (z - z0) / (z1 - z0)
                return a0 + t * (a1 - a0)
        return self.samples[-1][2]

    def angles_between(self, z0, z1):
        inside = [a for (_, z, a) in self.samples if z0 <= z <= z1]
        return inside + [self.angle_at(z0), self.angle_at(z1)]

    def frame_at(self, z):
        for frame, zz, _ in self.samples:
            if zz >= z:
                return frame
        return None


def wrap(angle):
    """Degrees in (-180, 180]."""
    a = math.fmod(angle, 360.0)
    if a <= -180.0:
        a += 360.0
    if a > 180.0:
        a -= 360.0
    return a


def held_key(presses, frame):
    """The side held at `frame` by a schedule of presses."""
    earlier = [f for f in presses if f <= frame]
    return presses[max(earlier)] if earlier else None


def trial_schedule(main, main_run, detour_z=TRIAL_DETOUR_Z):
    """The time-trial script: the finishing keys up to just after the first checkpoint; there
    it takes the other side (the detour to the ring), then one press at the moment that puts
    the character back where the finishing script is, a whole turn round, when the finishing
    keys take over again."""
    leave = main_run.frame_at(detour_z)
    rejoin = leave + TRIAL_REJOIN_FRAMES
    before = {f: k for f, k in main.items() if f < leave}
    after = {f: k for f, k in main.items() if f >= rejoin}
    detour_key = "A" if held_key(main, leave) == "D" else "D"
    back_key = held_key(main, rejoin)
    if back_key == detour_key:
        back_key = "A" if detour_key == "D" else "D"
    target = Run(main).simulate(rejoin)
    best = None
    for frame in range(leave + 30, rejoin - 10):
        trial = dict(before)
        trial.update({leave: detour_key, frame: back_key})
        trial.update(after)
        probe = Run(trial).simulate(rejoin)
        error = abs(wrap(probe.angle - target.angle))
        if best is None or error < best[0]:
            best = (error, trial)
    return best[1]


# ---- scene building blocks -------------------------------------------------------------

PINK = [1.0, 0.35, 0.6, 1.0]
BUTTON = [1.0, 0.45, 0.65, 1.0]
BLACK = [0.12, 0.1, 0.14, 1.0]
WALL = [0.55, 0.2, 0.75, 1.0]
GREEN = [0.35, 0.9, 0.5, 0.7]
GOLD = [1.0, 0.78, 0.25, 1.0]
SHIELD = [0.4, 0.8, 1.0, 1.0]
DARK_TEXT = [0.25, 0.15, 0.3, 1.0]
WHITE = [1.0, 1.0, 1.0, 1.0]
PANEL = [1.0, 1.0, 1.0, 0.95]
DIM = [0.0, 0.0, 0.0, 0.55]
SETTINGS_BACKDROP = [0.16, 0.09, 0.24, 1.0]
NO_SHADOW = [0, 0, 0, 0]
SOFT_TEXT = [0.45, 0.35, 0.5, 1.0]
TRIAL_TEXT = [0.6, 0.4, 0.0, 1.0]
GHOST = [0.25, 0.15, 0.3, 0.12]

# What the level-lost screen says hit the runner, by the hazard's tag; a cannon's shot is named
# by the cannon's tag, as its torpedo carries the torpedo's.
HIT_WORDS = [
    {"tag": "Muralla", "text": "You ran into a wall."},
    {"tag": "Torpedo", "text": "A torpedo hit you."},
    {"tag": "Missile", "text": "A missile caught you."},
    {"tag": "Mine", "text": "A mine went off."},
    {"tag": "Cañon", "text": "The cannon's shot hit you."},
]
# The results screen's badges, as the level cards show them: kind, name, colour when earned.
RESULT_BADGES = [
    ("AllHearts", "All hearts", [1.0, 0.35, 0.6, 1.0]),
    ("BlackHeartBadge", "Black heart", [0.12, 0.1, 0.14, 1.0]),
    ("TimeTrial", "Time trial", [1.0, 0.78, 0.25, 1.0]),
]


def rnd(v, places=4):
    if isinstance(v, list):
        return [rnd(x, places) for x in v]
    r = round(v, places)
    return 0.0 if r == 0 else r


def obj(name, components=None, children=None, active=True, position=None, rotation=None, scale=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = rnd(position)
    if rotation is not None:
        o["rotation"] = rnd(rotation)
    if scale is not None:
        o["scale"] = rnd(scale)
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def use(template, name, position, rotation=None, scale=None, values=None):
    o = {"template": template, "name": name, "position": rnd(position)}
    if rotation is not None:
        o["rotation"] = rnd(rotation)
    if scale is not None:
        o["scale"] = rnd(scale)
    if values:
        o["set"] = values
    return o



def on_wall(angle, z, radius=RUN_RADIUS):
    """The point of the tube at this angle: 0 is the bottom, positive turns towards +X."""
    a = math.radians(angle)
    return [radius * math.sin(a), -radius * math.cos(a), z]


def rect(anchor_min, anchor_max, position=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "position": list(position), "size": list(size)}


def full():
    return rect((0, 0), (1, 1), size=(0, 0))


def backdrop():
    """The whole screen, drawn on under a status bar or a notch too."""
    r = full()
    r["coversInsets"] = True
    return r


def image(color, shape="rect", radius=0, **extra):
    c = {"type": "Image", "color": color, "shape": shape}
    if radius:
        c["cornerRadius"] = radius
    c.update(extra)
    return c


def label(text, size, color=WHITE, align=0, **extra):
    c = {"type": "TextLabel", "text": text, "fontSize": size, "color": color, "align": align}
    c.update(extra)
    return c


def button(name, text, position, calls, active=True, width=320):
    return obj(name, [rect((0.5, 0.5), (0.5, 0.5), position, (width, 84)), image(BUTTON, radius=24),
                      {"type": "Button", "onPress": calls}],
               [obj("Label", [full(), label(text, 36, WHITE, shadowColor=NO_SHADOW)])], active=active)


# ---- templates -------------------------------------------------------------------------


def templates():
    pink = obj("PinkHeart", [
        {"type": "SphereCollider", "radius": HEART_RADIUS, "isTrigger": True},
        {"type": "ParticleEffect", "count": 16, "speed": 3, "sprite": "heart", "duration": 0.6},
        {"type": "Collectable", "ps": ref(".#ParticleEffect")},
        {"type": "SeenAs", "role": "heart"},
    ], [obj("Visual", [
        {"type": "MeshRenderer", "mesh": "heart", "color": PINK, "emission": 0.35},
        {"type": "Animator", "states": [{"name": "Beat", "motion": "pulse", "speed": 1.2, "amount": 0.4}]},
    ])], tag="PinkHeart")
    black = obj("BlackHeart", [
        {"type": "SphereCollider", "radius": HEART_RADIUS, "isTrigger": True},
        {"type": "ParticleEffect", "count": 24, "speed": 3, "sprite": "heart", "duration": 0.8,
         "color": [0.3, 0.1, 0.3, 1.0]},
        {"type": "Collectable", "ps": ref(".#ParticleEffect")},
        {"type": "BlackHeart", "id": 0},
        {"type": "SeenAs", "role": "blackHeart"},
    ], [obj("Visual", [
        {"type": "MeshRenderer", "mesh": "heart", "color": BLACK, "emission": 0.1},
        {"type": "Animator", "states": [{"name": "Beat", "motion": "pulse", "speed": 0.8, "amount": 0.5}]},
    ], scale=[BLACK_HEART_SIZE] * 3)], tag="Black Heart")
    wall = obj("Muralla", [
        {"type": "BoxCollider", "size": [1, 1, 1]},
        {"type": "Muralla"},
        # Walls dissolve as they pass the camera instead of filling the screen.
        {"type": "MeshRenderer", "mesh": "box", "color": WALL, "dither": True, "ditherNear": 4},
        {"type": "Dithering"},
        {"type": "SeenAs", "role": "wall"},
    ], tag="Muralla")
    checkpoint = obj("CheckPoint", [
        {"type": "BoxCollider", "size": [2 * TUNNEL_RADIUS + 2, 2 * TUNNEL_RADIUS + 2, 1], "isTrigger": True},
        {"type": "CheckPoint"},
        {"type": "SeenAs", "role": "ring"},
    ], [obj("Ring", [{"type": "MeshRenderer", "mesh": "torus", "color": GREEN, "emission": 0.6}],
            scale=[11, 11, 4])])
    return {"PinkHeart": pink, "BlackHeart": black, "Muralla": wall, "CheckPoint": checkpoint}


SEGMENT_DEG = 30.0
# Thin enough that the shield's window carries the runner through with room to spare.
WALL_DEPTH = 0.5
WALL_RADIAL = 3.2                      # a wall box's reach across the tube
WALL_CENTRE_RADIUS = RUN_RADIUS + 0.25
# Nearer the axis than this no wall reaches, whatever its angle.
WALL_INNER_RADIUS = WALL_CENTRE_RADIUS - WALL_RADIAL / 2


def split_arc(a0, a1):
    """Equal pieces of at most SEGMENT_DEG covering the arc from a0 to a1, as (start, end)."""
    if a1 - a0 <= 1e-9:
        return []
    count = max(1, math.ceil((a1 - a0) / SEGMENT_DEG - 1e-9))
    width = (a1 - a0) / count
    return [(a0 + width * j, a0 + width * (j + 1)) for j in range(count)]


def wall_arcs(low, high):
    """The closed arc from `high` round to `low` + 360 in pieces. When the bottom of the tube
    (the lane of a run that never steers, and of every respawn) is closed, one piece is
    centred on it, so a shield that lets the runner through that one box lets it through the
    wall: a seam there would leave the runner touching the neighbouring box."""
    end = low + 360.0
    half = SEGMENT_DEG / 2
    bottom = high + math.fmod(0.0 - high + 3600.0, 360.0)  # 0 mod 360, at or after `high`
    if bottom - half >= high and bottom + half <= end:
        return split_arc(high, bottom - half) + [(bottom - half, bottom + half)] + split_arc(bottom + half, end)
    return split_arc(high, end)


def wall_segments(gate_index, z, low, high):
    """Boxes covering the ring from `high` round to `low` + 360, at most 30 degrees each."""
    segments = []
    for j, (a0, a1) in enumerate(wall_arcs(low, high)):
        # Flat boxes meeting at the running radius: closer to the axis each box reaches a
        # little further round, which the margin of the checks below allows for.
        chord = 2 * RUN_RADIUS * math.tan(math.radians(a1 - a0) / 2) + 0.02
        a = (a0 + a1) / 2
        centre = on_wall(a, z, WALL_CENTRE_RADIUS)
        segments.append(use("Muralla", "Wall %d.%d" % (gate_index, j + 1), centre, [0, 0, wrap(a)],
                            [chord, WALL_RADIAL, WALL_DEPTH]))
    return segments


def player_rig():
    """The player rig: the character with its animation, magnet, trails and shield, and the
    camera pivot."""
    return obj("Player", [
        {"type": "Body"},
        {"type": "MoveAhead", "speed": BASE_SPEED},
        {"type": "RotateAxisZ", "rotSpeed": ROT_SPEED, "maxSpeed": MAX_LATERAL, "speed": 0,
         "center": ref("Axis"), "modificadorDeVel": BOOST},
        {"type": "InterpolatedPose"},
    ], [
        obj("Character", [
            {"type": "CapsuleCollider", "radius": CAPSULE_RADIUS, "height": CAPSULE_HEIGHT, "direction": 1,
             "isTrigger": True},
            {"type": "SoundSource", "clip": "sounds/crash.wav"},
            {"type": "PlayerComponent"},
        ], [
            obj("MC2", [
                {"type": "MeshRenderer", "mesh": "character"},
                {"type": "Animator", "states": [
                    {"name": "Idle", "motion": "idle"},
                    {"name": "Run", "trigger": "Correr", "motion": "bob", "speed": 2.5},
                    {"name": "Crash", "trigger": "Chocar", "motion": "tumble", "seconds": 1},
                ]},
            # Drawn a little smaller than the body's capsule and centred on it, so what shows of
            # the runner is inside the shape that takes hearts and meets walls.
            ], position=[0, 0.02, -0.04], scale=[0.88, 0.88, 0.88]),
            obj("Magnet", [{"type": "SphereCollider", "radius": 3.0, "isTrigger": True},
                           {"type": "Magnet", "magnetForce": 30, "devMagnet": False}]),
            obj("Trail", [{"type": "ParticleEffect", "loop": True, "count": 12, "speed": 1.0, "size": 0.15,
                           "duration": 0.5, "shape": "cone", "color": [1.0, 0.7, 0.85, 0.8]}],
                position=[0, -0.6, -0.4], rotation=[0, 180, 0]),
            obj("BoostTrail", [{"type": "ParticleEffect", "loop": True, "count": 20, "speed": 2.0, "size": 0.2,
                                "duration": 0.4, "shape": "cone", "sprite": "spark", "color": GOLD}],
                active=False, position=[0, -0.3, -0.5], rotation=[0, 180, 0]),
            obj("Shield", [
                {"type": "Shield", "radius": 0.5, "player": ref("Player/Character"), "c_R": False,
                 "shieldPs": ref("Player/Character/Shield/ShieldFx"),
                 "shieldSource": ref("Player/Character/Shield#SoundSource")},
                {"type": "SoundSource", "clip": "sounds/shield.wav"},
            ], [obj("ShieldFx", [
                {"type": "MeshRenderer", "mesh": "sphere", "color": [0.4, 0.8, 1.0, 0.25], "emission": 0.8},
                {"type": "ParticleEffect", "playOnActivate": True, "loop": True, "shape": "ring",
                 "color": [0.4, 0.8, 1.0, 0.8], "speed": 1.5},
            ], active=False, scale=[1.6, 2.2, 1.6])]),
        ], position=[0, -RUN_RADIUS, 0], tag="Player"),
        obj("PivotCamera", position=[0, 0, 0]),
    ], position=[0, 0, 0])


def trial_hint():
    """The line shown as the time-trial ring comes into view."""
    return obj("Trial Hint", [rect((0.5, 0), (0.5, 0), (0, 140), (760, 130), pivot=(0.5, 0)),
                              image([0, 0, 0, 0.45], radius=24)], [
        obj("Text", [full(), label("A gold ring ahead: run through it for a time trial.\n"
                                   "It switches the checkpoints off.", 30, GOLD)]),
    ], active=False)


def time_trial_gate(angle, z, checkpoint_count):
    """The trigger that starts a time trial, with its spinning clock, on the wall at angle, z."""
    return obj("Time Trial Gate", [
        {"type": "BoxCollider", "size": [2.6, 2.6, 2.0], "isTrigger": True},
        {"type": "Cronometro",
         "checkpoints": [ref("Checkpoints/Checkpoint %d" % (i + 1)) for i in range(checkpoint_count)],
         "cronometro": ref("UI Manager/Modo Cronometro"),
         "contador": ref("UI Manager/HUD/HeartCounter")},
    ], [obj("Clock", [{"type": "MeshRenderer", "mesh": "torus", "color": GOLD, "emission": 0.8},
                      {"type": "Animator", "states": [{"name": "Spin", "motion": "spin", "speed": 0.5}]}],
            scale=[2.2, 2.2, 2.2])],
        position=on_wall(angle, z), rotation=[0, 0, wrap(angle)], tag="Cronometro")


def checkpoint_objects(zs):
    """The respawn points and the checkpoints that set them; a respawn point lies outside its
    checkpoint, which is destroyed once crossed."""
    return [
        obj("ResPoints", children=[
            obj("ResPoint %d" % (i + 1), position=[0, 0, z + 1.5], rotation=[0, 0, 0])
            for i, z in enumerate(zs)]),
        obj("Checkpoints", children=[
            use("CheckPoint", "Checkpoint %d" % (i + 1), [0, 0, z],
                values={"CheckPoint.resPoint": ref("/ResPoints/ResPoint %d" % (i + 1))})
            for i, z in enumerate(zs)]),
    ]


def wall_objects(gate_list, color=None, every_other=None):
    """Every gate as a ring of wall segments (gates at one depth make one ring, open in several
    places); color tints them when given, every_other tints every second ring, so neighbouring
    rings read apart down the tube."""
    walls = []
    depths = []
    for z, _, _ in gate_list:
        if z not in depths:
            depths.append(z)
    for gi, depth in enumerate(depths):
        segments = []
        for z, low, high in (g for g in gate_list if g[0] == depth):
            for segment in wall_segments(gi + 1, z, low, high):
                segment["name"] = "Wall %d.%d" % (gi + 1, len(segments) + 1)
                segments.append(segment)
        tint = every_other if every_other is not None and gi % 2 == 1 else color
        if tint is not None:
            for segment in segments:
                segment["set"] = {"MeshRenderer.color": tint}
        walls.append(obj("Gate %d" % (gi + 1), children=segments))
    return obj("Walls", children=walls)


def pickups_and_finish(main, hearts, black_z, scene_index, length, black_angle=None):
    """The pink hearts, the level's black heart (id = scene index - 1), on the main run's path
    unless `black_angle` puts it elsewhere, and the finish line at the end of the tube."""
    if black_angle is None:
        black_angle = main.angle_at(black_z)
    return [
        obj("Hearts", children=[
            use("PinkHeart", "Heart %d" % (i + 1), on_wall(a, z), [0, 0, wrap(a)])
            for i, (z, a) in enumerate(hearts)]),
        use("BlackHeart", "Black Heart", on_wall(black_angle, black_z), [0, 0, wrap(black_angle)],
            values={"BlackHeart.id": black_heart_id(scene_index)}),
        obj("Finish", [
            {"type": "BoxCollider", "size": [2 * TUNNEL_RADIUS + 2, 2 * TUNNEL_RADIUS + 2, 1], "isTrigger": True},
            {"type": "NextLevel"},
        ], [obj("Arch", [{"type": "MeshRenderer", "mesh": "arch"}], position=[0, -1.0, 0], scale=[5.5, 5.5, 1])],
            position=[0, 0, length], tag="FinishLine"),
    ]


# The level interface's named screens (name, path under "UI Manager"); a new screen is one
# entry here plus its objects below.
LEVEL_SCREENS = [
    ("endLevelScreen", "EndLevelScreen"),
    ("levelLostScreen", "LevelLostScreen"),
    ("fadeIn", "FadeIn"),
    ("fadeOut", "FadeOut"),
    ("dialogBut", "EndLevelScreen/Panel/DialogButton"),
    ("kissBut", "EndLevelScreen/Panel/KissButton"),
    ("nextBut", "EndLevelScreen/Panel/NextButton"),
    ("pauseScreen", "PauseScreen"),
    ("countdown", "Countdown"),
    ("settings", "SettingsScreen"),
]


def music(chapter):
    """The chapter's loop (lowered under the level's screens), its volumes and its jingles."""
    jingles = [obj(name, [{"type": "SoundSource", "clip": clip},
                          {"type": "EventJingle", "eventKind": kind, "sound": ref("Music/%s#SoundSource" % name)}])
               for name, clip, kind in (("Finish Jingle", "music/finish.json", "finish"),
                                        ("Black Heart Jingle", "music/blackheart.json", "black_heart"))]
    return obj("Music", [
        {"type": "AudioMix"},
        {"type": "VolumeFromSettings", "mix": ref("Music#AudioMix")},
        {"type": "SoundSource", "clip": "music/chapter%d.json" % chapter, "loop": True, "isMusic": True,
         "playOnActivate": True, "volume": 0.8},
        {"type": "MusicDucker", "music": ref("Music#SoundSource"), "volume": 0.8, "loweredVolume": 0.3,
         "screens": [ref("UI Manager/LevelLostScreen"), ref("UI Manager/EndLevelScreen")]},
    ], jingles)


def pause_interface():
    """The pause button for the HUD's top right corner, the pause screen and the countdown."""
    bar = lambda name, x: obj(name, [rect((0.5, 0.5), (0.5, 0.5), (x, 0), (16, 46)), image(WHITE, radius=4)])
    pause_button = obj("PauseButton", [rect((1, 0), (1, 0), (-24, 20), (96, 96), pivot=(1, 0)),
                                       image([0, 0, 0, 0.45], radius=24),
                                       {"type": "Button", "onPress": [call("UI Manager#PauseMenu", "Open")]}],
                       [bar("BarLeft", -14), bar("BarRight", 14)])
    screen = obj("PauseScreen", [backdrop(), image(DIM)], [
        obj("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (620, 600)), image(PANEL, radius=32)], [
            obj("Title", [rect((0.5, 0), (0.5, 0), (0, 36), (560, 80), pivot=(0.5, 0)),
                          label("Paused", 52, DARK_TEXT, shadowColor=NO_SHADOW)]),
            button("ResumeButton", "Resume", (0, -110), [call("UI Manager#PauseMenu", "ResumePlay")], width=500),
            button("RestartButton", "Restart from checkpoint", (0, -10), [call("UI Manager#PauseMenu", "Restart")],
                   width=500),
            button("PauseSettingsButton", "Settings", (0, 90),
                   [call("UI Manager#UIManager", "ShowScreen", "settings")], width=500),
            button("PauseMenuButton", "Menu", (0, 190), [call("GM#GData", "SaveGame"),
                                                          call("LM#LevelManager", "Level", 0)], width=500),
        ]),
    ], active=False)
    countdown = obj("Countdown", [backdrop(), image([0, 0, 0, 0.3])], [
        obj("Digit", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (400, 260)), label("3", 200, WHITE)]),
        obj("Tick", [{"type": "SoundSource", "clip": "music/count.json", "playsWhilePaused": True}]),
    ], active=False)
    return pause_button, screen, countdown


# Each tutorial step's words: for a touch screen, for keys, and for a player who used both.
TUTORIAL_STEPS = [
    ("Steer", ("Touch the left and the right half of the screen: each sends the runner round "
               "the tube the way its arrow turns.",
               "Press A and D: each sends the runner round the tube the way its arrow turns "
               "(A the left one, D the right one).",
               "Touch the left and the right half, or press A and D: each sends the runner round "
               "the tube the way its arrow turns.")),
    ("Wall", ("A wall ahead! Touch a half of the screen to run round to its gap.",
              "A wall ahead! Press A or D to run round to its gap.",
              "A wall ahead! Touch a half or press A or D to run round to its gap.")),
    ("Hearts", ("Run over the pink hearts to take them: the shop takes them as money.",) * 3),
    ("Pause", ("To pause, touch the pause button at the top right.",
               "To pause, press P or Escape.",
               "To pause, touch the pause button at the top right or press P.")),
]


def tutorial_overlay():
    """Level 1's tutorial: one panel a step near the bottom, below the runner, with its words for
    each way of playing, and the two curved arrows that show which way round each half steers."""
    def step(name, words):
        texts = [obj(kind, [rect((0, 0), (1, 1), size=(-24, -8)), label(text, 28, WHITE, wrap=True)], active=False)
                 for kind, text in zip(("Touch", "Keys", "Both"), words)]
        # Low enough to leave the runner clear in landscape, tall enough for three lines on a phone.
        return obj(name, [rect((0.04, 1), (0.96, 1), (0, -14), (0, 124), pivot=(0.5, 1)),
                          image([0, 0, 0, 0.55], radius=24, raycastTarget=False)], texts, active=False)

    def arrow(name, x, shape):
        return obj(name, [rect((x, 0.42), (x, 0.42), (0, 0), (230, 230)),
                          image([1.0, 1.0, 1.0, 0.85], shape, preserveAspect=True, raycastTarget=False,
                                outlineColor=[0.3, 0.05, 0.25, 0.9], outlineWidth=4)])

    # The right half turns the runner anticlockwise round the tube as seen, the left clockwise.
    arrows = obj("Arrows", [full()], [arrow("TurnLeft", 0.25, "turnCw"), arrow("TurnRight", 0.75, "turnCcw")],
                 active=False)
    return obj("Tutorial", [full()], [arrows] + [step(name, words) for name, words in TUTORIAL_STEPS],
               active=False)


def steer_cues():
    """The small curved arrow shown at the runner when a side is chosen (SteerCue)."""
    def cue(name, shape):
        return obj(name, [rect((0, 0), (0, 0), (0, 0), (120, 120)),
                          image([1.0, 1.0, 1.0, 0.9], shape, preserveAspect=True, raycastTarget=False,
                                outlineColor=[0.3, 0.05, 0.25, 0.9], outlineWidth=3)], active=False)
    return obj("SteerCues", [full()], [cue("CueLeft", "turnCw"), cue("CueRight", "turnCcw")])


# The screens over which a notice about the saves may show: they stop play, so it covers none.
NOTICE_OVER = ["PauseScreen", "LevelLostScreen", "EndLevelScreen"]


def save_notice():
    """A card that tells the player about their saves (a save that failed, one that could not be
    read), shown over the pause, death and results screens only, until its OK is pressed."""
    card = "UI Manager/SaveNotice/SaveNoticeCard"
    return obj("SaveNotice", [full(), {"type": "SaveNoticePanel", "panel": ref(card),
                                       "message": ref(card + "/SaveNoticeText#TextLabel"),
                                       "shownOver": [ref("UI Manager/" + name) for name in NOTICE_OVER]}], [
        obj("SaveNoticeCard", [rect((0.04, 0.5), (0.96, 0.5), (0, 0), (0, 560)),
                               image([0.2, 0.08, 0.26, 0.97], radius=28, outlineColor=GOLD, outlineWidth=3)], [
            obj("SaveNoticeText", [rect((0, 0), (1, 1), (0, -46), (-56, -150)), label("", 28, WHITE, wrap=True)]),
            obj("SaveNoticeOkButton", [rect((0.5, 1), (0.5, 1), (0, -24), (220, 84), pivot=(0.5, 1)),
                                       image(BUTTON, radius=24),
                                       {"type": "Button", "onPress": [call("UI Manager/SaveNotice#SaveNoticePanel",
                                                                           "Dismiss")]}],
                [obj("Label", [full(), label("OK", 36, WHITE, shadowColor=NO_SHADOW)])]),
        ], active=False),
    ])


def interface(scene_index=SCENE_INDEX, with_tutorial=True, lost_title="Ouch!"):
    """The level's interface; the end screen records the results of `scene_index`."""
    hud = obj("HUD", [full()], [
        obj("HeartCounter", [rect((0, 0), (0, 0), (24, 20), (220, 72), pivot=(0, 0))], [
            obj("Icon", [rect((0, 0.5), (0, 0.5), (36, 0), (64, 64)), image(PINK, "heart", preserveAspect=True)]),
            obj("Count", [rect((0, 0), (1, 1), (40, 0), (-80, 0)), label("0", 48, WHITE, -1)]),
        ]),
        # Right under the heart counter, one per level found: a dark heart on a pale disc reads
        # on the lightest tunnel and the darkest, clear of the time-trial panel at the top centre.
        obj("BlackHearts", [rect((0, 0), (0, 0), (24, 94), (len(levels()) * 60, 56), pivot=(0, 0))], [
            obj("BH%d" % i, [rect((0, 0.5), (0, 0.5), (36 + 60 * i, 0), (56, 56)),
                             image([1.0, 1.0, 1.0, 0.9], "circle", outlineColor=PINK, outlineWidth=3)],
                [obj("Heart", [rect((0.5, 0.5), (0.5, 0.5), (0, 2), (38, 38)),
                               image(BLACK, "heart", preserveAspect=True)])],
                active=False) for i in range(len(levels()))]),
        obj("Shield1", [rect((0, 0), (0, 0), (60, 196), (64, 64)), image(SHIELD, "shield", preserveAspect=True)],
            active=False),
        obj("Shield2", [rect((0, 0), (0, 0), (60, 196), (120, 64)), image([0, 0, 0, 0])], [
            obj("A", [rect((0, 0.5), (0, 0.5), (32, 0), (64, 64)), image(SHIELD, "shield", preserveAspect=True)]),
            obj("B", [rect((0, 0.5), (0, 0.5), (92, 0), (64, 64)), image(SHIELD, "shield", preserveAspect=True)]),
        ], active=False),
    ])
    tutorial = tutorial_overlay()
    timer = obj("Modo Cronometro", [rect((0.5, 0), (0.5, 0), (0, 20), (360, 110), pivot=(0.5, 0)),
                                    image([0, 0, 0, 0.45], radius=20),
                                    {"type": "CronometroMode",
                                     "timer": ref("UI Manager/Modo Cronometro/Time#TextLabel"),
                                     "bestTimer": ref("UI Manager/Modo Cronometro/Best#TextLabel"),
                                     "canvas1": ref("UI Manager/FadeOut"),
                                     "canvas2": ref("UI Manager/EndLevelScreen")}], [
        obj("Time", [rect((0, 0), (1, 0), (0, 8), (0, 60), pivot=(0.5, 0)), label("0:0", 52, WHITE)]),
        obj("Best", [rect((0, 1), (1, 1), (0, -6), (0, 38), pivot=(0.5, 1)), label("0:0", SMALL, GOLD)]),
    ], active=False)
    lost_panel = "UI Manager/LevelLostScreen/Panel/"
    lost = obj("LevelLostScreen", [backdrop(), image(DIM), {"type": "Fader", "from": 0, "to": 1, "seconds": 0.25},
                                   {"type": "DeathCause", "player": ref("Player/Character#PlayerComponent"),
                                    "label": ref(lost_panel + "Cause#TextLabel"), "causes": HIT_WORDS,
                                    "otherText": "Something hit you."}], [
        obj("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (600, 520)), image(PANEL, radius=32)], [
            obj("Title", [rect((0.5, 0), (0.5, 0), (0, 30), (540, 70), pivot=(0.5, 0)),
                          label(lost_title, 50, DARK_TEXT, shadowColor=NO_SHADOW)]),
            obj("Cause", [rect((0.5, 0), (0.5, 0), (0, 108), (540, 48), pivot=(0.5, 0)),
                          label("", 34, DARK_TEXT, shadowColor=NO_SHADOW)]),
            obj("Checkpoint", [rect((0.5, 0), (0.5, 0), (0, 162), (560, 40), pivot=(0.5, 0)),
                               label("Try again from the last checkpoint.", SMALL, SOFT_TEXT, shadowColor=NO_SHADOW)]),
            button("RetryButton", "Try again", (0, 50), [call("GM#GameManager", "RespawnPlayer")]),
            button("MenuButton", "Menu", (0, 160), [call("GM#GData", "SaveGame"),
                                                    call("LM#LevelManager", "Level", 0)]),
        ]),
    ], active=False)
    record = [call("GM#GameManager", "GuardarCorazones"), call("GM#GameManager", "GuardarLevel", scene_index),
              call("GM#GameManager", "BhSave"), call("GM#GData", "SaveGame"), call("LM#LevelManager", "Level", 0)]
    end_panel = "UI Manager/EndLevelScreen/Panel/"

    def line(name, y, size, color=DARK_TEXT, active=True):
        return obj(name, [rect((0.5, 0), (0.5, 0), (0, y), (560, size + 10), pivot=(0.5, 0)),
                          label("", size, color, shadowColor=NO_SHADOW)], active=active)

    badges = []
    for i, (kind, name, look) in enumerate(RESULT_BADGES):
        x = (i - 1) * 180
        badges += [
            obj(kind + "Slot", [rect((0.5, 0.5), (0.5, 0.5), (x, -30), (52, 52)), image(GHOST, "circle")]),
            obj(kind + "Earned", [rect((0.5, 0.5), (0.5, 0.5), (x, -30), (52, 52)),
                                  image(look, "heart" if kind != "TimeTrial" else "circle", preserveAspect=True)],
                active=False),
            obj(kind + "Name", [rect((0.5, 0.5), (0.5, 0.5), (x, 16), (176, 38)),
                                label(name, SMALL, SOFT_TEXT, shadowColor=NO_SHADOW)]),
        ]
    end = obj("EndLevelScreen", [backdrop(), image(DIM), {"type": "Fader", "from": 0, "to": 1, "seconds": 0.25},
                                 {"type": "RunResults", "game": ref("GM#GameManager"),
                                  "hearts": ref(end_panel + "Hearts#TextLabel"),
                                  "heartsText": "{taken} of {placed} hearts",
                                  "time": ref(end_panel + "Time#TextLabel"), "timeText": "Time {time}",
                                  "trial": ref(end_panel + "Trial#TextLabel"),
                                  "trialText": "Time trial {time}, best {best}",
                                  "newRecordText": "Time trial {time}: a new record!",
                                  "blackHeart": ref(end_panel + "BlackHeart#TextLabel"),
                                  "blackHeartFoundText": "Black heart found and kept",
                                  "blackHeartMissedText": "Black heart not found",
                                  "badgesEarned": [ref(end_panel + kind + "Earned") for kind, _, _ in RESULT_BADGES]}], [
        obj("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (600, 640)), image(PANEL, radius=32)], [
            obj("Title", [rect((0.5, 0), (0.5, 0), (0, 24), (560, 66), pivot=(0.5, 0)),
                          label("Level complete!", 50, DARK_TEXT, shadowColor=NO_SHADOW)]),
            line("Hearts", 96, 36),
            line("Time", 146, 30),
            line("Trial", 186, 28, TRIAL_TEXT, active=False),
            line("BlackHeart", 224, 28),
        ] + badges + [
            button("ContinueButton", "Continue", (0, 230), record),
            # Opens what the black heart holds; the line above already says it was found.
            button("DialogButton", "Open the black heart", (0, 110), [call("UI Manager#UIManager", "BlackHeart")],
                   active=False, width=460),
            button("NextButton", "Next", (0, 110), record, active=False),
            obj("KissButton", [rect((0.5, 0.5), (0.5, 0.5), (0, 110), (320, 84)), image(BUTTON, radius=24),
                               {"type": "Button",
                                "onPress": [call("UI Manager/EndLevelScreen/Panel/KissButton#PlayKiss", "PKiss")]},
                               {"type": "PlayKiss", "audio": ref("UI Manager/EndLevelScreen/Panel/KissButton/Kiss")}],
                [obj("Label", [full(), label("Kiss", 36, WHITE, shadowColor=NO_SHADOW)]),
                 obj("Kiss", [{"type": "SoundSource", "clip": "sounds/kiss.wav", "playOnActivate": True}],
                     active=False)], active=False),
        ]),
    ], active=False)
    pause_button, pause_screen, countdown = pause_interface()
    # Opened from the pause screen, which stays beneath it; its back button only closes it.
    # Opaque, so neither the pause panel nor the HUD shows through between its rows.
    settings = settings_screen("UI Manager/SettingsScreen",
                               [call("UI Manager#UIManager", "HideScreen", "settings")],
                               backdrop=SETTINGS_BACKDROP)
    hud["children"].append(pause_button)
    fade_in = obj("FadeIn", [backdrop(), image([0, 0, 0, 1]), {"type": "Fader", "from": 1, "to": 0, "seconds": 1}])
    fade_out = obj("FadeOut", [backdrop(), image([0, 0, 0, 1]), {"type": "Fader", "from": 0, "to": 1, "seconds": 1}],
                   active=False)
    return obj("UI Manager", [
        {"type": "Canvas", "referenceWidth": 1280, "referenceHeight": 720, "match": 0.5},
        {"type": "SteerCue", "turnLeft": ref("UI Manager/SteerCues/CueLeft"),
         "turnRight": ref("UI Manager/SteerCues/CueRight"), "runner": ref("Player/Character"),
         "forSeconds": 0.0 if with_tutorial else CUE_SECONDS},
        {"type": "KeepRunnerAtBottom", "rig": ref("Player")},
        {"type": "UIManager",
         "screens": [{"name": name, "object": ref("UI Manager/" + path)} for name, path in LEVEL_SCREENS],
         "heartsObtained": ref("UI Manager/HUD/HeartCounter/Count#TextLabel"),
         "uibut": {"shield1": ref("UI Manager/HUD/Shield1"), "shield2": ref("UI Manager/HUD/Shield2")}},
        {"type": "PauseMenu", "uI": ref("UI Manager#UIManager"), "game": ref("GM#GameManager"),
         "pauseButton": ref("UI Manager/HUD/PauseButton"),
         "countdownLabel": ref("UI Manager/Countdown/Digit#TextLabel"),
         "countSound": ref("UI Manager/Countdown/Tick#SoundSource")},
    ], [hud, steer_cues()] + ([tutorial] if with_tutorial else []) +
        [timer, lost, end, pause_screen, settings, save_notice(), countdown, fade_in, fade_out])


# ---- checks of the design --------------------------------------------------------------


# Degrees kept clear of a wall's edge: the capsule's own width where it is closest to the
# axis, the boxes reaching further round there, and a degree to spare.
EDGE_MARGIN = math.degrees(CAPSULE_RADIUS / (RUN_RADIUS - CAPSULE_HEIGHT / 2)) + 3.0 + 1.0


def unwrap_into(gate, angle):
    z, low, high = gate
    return low + math.fmod(angle - low + 3600.0, 360.0)  # into [low, low + 360)


def surely_open(gate, angle):
    a = unwrap_into(gate, angle)
    return gate[1] + EDGE_MARGIN <= a <= gate[2] - EDGE_MARGIN


def surely_closed(gate, angle):
    a = unwrap_into(gate, angle)
    return gate[2] + EDGE_MARGIN <= a <= gate[1] + 360.0 - EDGE_MARGIN


def blocked(gate, angle):
    return surely_closed(gate, angle)


# The shield (src/player/Shield.cpp) looks this far ahead for a wall with a sphere of this
# radius and lets the runner through the wall it found for its window of seconds.
SHIELD_CAST = 10.0
SHIELD_RADIUS = 0.5
SHIELD_WINDOW = 0.6
SHIELD_SPARE = 0.04     # the least share of the distance needed that the window carries beyond it


def shield_spare(speed):
    """How much further than needed the window carries a runner at `speed`: from where the
    cast first touches a wall's front face until the capsule is clear of its back face."""
    needed = SHIELD_CAST + SHIELD_RADIUS + WALL_DEPTH + CAPSULE_RADIUS
    return SHIELD_WINDOW * speed / needed - 1.0


def boosted_speeds(presses, last_frame):
    """The lowest and highest forward speed along a line when the boost is on: it grows while
    a side is held and drops by the reductor at every change of side (MoveAhead clamps it to at
    least the base speed)."""
    speed, low, high, held = BASE_SPEED, BASE_SPEED, BASE_SPEED, None
    for frame in range(START_FRAME, last_frame):
        key = presses.get(frame)
        if key is not None and key != held:
            speed, held = max(BASE_SPEED, speed / REDUCTOR), key
        if held is not None:
            speed = min(120.0, speed + FRAME * BOOST)  # BOOST a second while a side is held
        low, high = min(low, speed), max(high, speed)
    return low, high


def check_shield(speeds):
    """A shield carries the runner through every wall at every speed the level reaches."""
    for speed in speeds:
        if shield_spare(speed) < SHIELD_SPARE:
            raise DesignError("at speed %.1f the shield clears a wall with %.1f %% to spare, less than %.0f %%" % (
                speed, 100 * shield_spare(speed), 100 * SHIELD_SPARE))


def first_hit(run, gate_list):
    """The first gate that a run surely hits, or None."""
    for gate in gate_list:
        z = gate[0]
        if any(surely_closed(gate, a) for a in run.angles_between(z - 0.9, z + 0.9)):
            return gate
    return None


def first_doubt(run, gate_list):
    """The first gate that a run does not surely pass, or None."""
    for gate in gate_list:
        z = gate[0]
        if not all(surely_open(gate, a) for a in run.angles_between(z - 0.9, z + 0.9)):
            return gate
    return None


def hearts_taken(run, hearts, until_z):
    taken = 0
    for z, a in hearts:
        if z > until_z:
            continue
        run_a = run.angle_at(z)
        d = 2 * RUN_RADIUS * math.sin(math.radians(abs(wrap(run_a - a))) / 2)
        if d < HEART_RADIUS + CAPSULE_RADIUS:
            taken += 1
    return taken


# ---- scripts ---------------------------------------------------------------------------


def script_lines(presses, header):
    lines = ["# " + line for line in header]
    for frame in sorted(presses):
        lines.append("%.4f key %s" % (key_time(frame), presses[frame]))
    return lines


class DesignError(Exception):
    """A layout that fails a check of the design; the next seed is tried."""
