#!/usr/bin/env python3
"""Writes level 1 of chapter 1 (scene index 1): assets/scenes/level1.json, the object
templates it copies, and the scripts that play it (tests/scenario/level1_*.script) with
the figures the scenario tests check (tests/scenario/level1_expect.json).

The level is a tube around the level axis (world Z). The character runs on the inside of
the tube and turns about the axis; walls are rings with one gap each. The gaps follow the
path that the finish script steers, which this file simulates step by step the way the
game moves the character, so every gap is where the script puts the character.

The building blocks, the run simulation and the templates are tools/level_kit.py, which
make_level.py builds levels 2 to 9 from as well.

Run from anywhere: python3 tools/make_level1.py [--check]
--check exits 1 when a committed file differs from what this script writes.
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_kit import *  # noqa: E402,F401,F403
from scene_writer import check_requested, json_text, write_or_check  # noqa: E402


def steering_schedule():
    """Key presses of the finish script, by frame. The first holds right long enough to
    climb the right side; then the keys alternate with held stretches of varied length,
    some long enough to circle round the tube."""
    rng = random.Random(20261223)
    presses = {START_FRAME + 18: "D"}
    frame = START_FRAME + 18 + FIRST_HOLD_FRAMES
    key = "A"
    while frame < START_FRAME + int((LEVEL_LENGTH / BASE_SPEED) * 60) + 30:
        presses[frame] = key
        key = "D" if key == "A" else "A"
        hold = rng.choice([24, 27, 30, 33, 36, 42, 48, 54, 60, 72, 90, 120])
        frame += hold
    return presses


def opening_trial_schedule(main):
    """A time-trial script for the later levels: left first, through the trial gate high on the left, then
    right at the moment that puts the character one whole turn behind the finish script,
    which is the same place on the tube; from then on the same keys."""
    presses = {START_FRAME - 6: "A"}
    lag_frames = None
    best = None
    for frame in range(START_FRAME + 60, START_FRAME + 130):
        trial = dict(presses)
        trial[frame] = "D"
        for f, k in main.items():
            if f >= START_FRAME + 150:
                trial[f] = k
        probe = Run(trial).simulate(START_FRAME + 150)
        target = Run(main).simulate(START_FRAME + 150)
        error = abs(wrap(probe.angle - target.angle))
        if best is None or error < best:
            best, lag_frames = error, frame
    presses[lag_frames] = "D"
    for f, k in main.items():
        if f >= START_FRAME + 150:
            presses[f] = k
    return presses


# ---- the level -------------------------------------------------------------------------


def half_gap(index, z):
    """Degrees left open each side of the paths at the gate `index` (from 0) at `z`."""
    if index < FIRST_GATES:
        return FIRST_GATES_HALF_GAP
    t = min(1.0, max(0.0, z / LEVEL_LENGTH))
    return GATE_HALF_GAP[0] + t * (GATE_HALF_GAP[1] - GATE_HALF_GAP[0])


def gates(runs, seed):
    """Wall rings from the first gate to the finish, each open where every run passes, none
    just before a checkpoint nor in the calm stretch after one."""
    rng = random.Random(seed)
    out = []
    z = FIRST_GATE_Z
    while z < LEVEL_LENGTH - 40:
        near_checkpoint = any(c - 12 < z < c + CALM_AFTER_CHECKPOINT for c in CHECKPOINTS_Z)
        if not near_checkpoint:
            depth = 0.5 + CAPSULE_RADIUS + 0.6
            angles = []
            for run in runs:
                angles += run.angles_between(z - depth, z + depth)
            centre = runs[0].angle_at(z)
            offsets = [wrap(a - centre) for a in angles]
            low = centre + min(offsets) - half_gap(len(out), z)
            high = centre + max(offsets) + half_gap(len(out), z)
            if high - low < 300:
                out.append((z, low, high))
        z += rng.uniform(*GATE_SPACING)
    return out


def heart_places(main, gate_list):
    rng = random.Random(11)
    places = []
    blocked = [g[0] for g in gate_list] + CHECKPOINTS_Z + [BLACK_HEART_Z]
    z = 60.0
    while len(places) < PINK_HEARTS:
        run = rng.choice([3, 4, 5])
        for i in range(run):
            zz = z + i * 3.5
            if all(abs(zz - b) > 5 for b in blocked) and len(places) < PINK_HEARTS:
                places.append(zz)
        z += (LEVEL_LENGTH - 140) / (PINK_HEARTS / 3.0)
    return [(zz, main.angle_at(zz)) for zz in places]


def level_scene(main, trial, gate_list, hearts):
    objects = []
    total_hearts = len(hearts)

    objects.append(obj("Light", [{"type": "Light", "intensity": 1.0}], rotation=[50, -30, 0]))
    objects.append(obj("GM", [
        {"type": "GData"},
        {"type": "GameManager", "totalPinkHeartsInLevel": total_hearts,
         "player": ref("Player/Character#PlayerComponent"),
         "corazonesN": [ref("UI Manager/HUD/BlackHearts/BH%d" % i) for i in range(len(levels()))],
         "corazonNegro": ref("Black Heart"),
         "temporalBHsave": False, "permaSave": False,
         "uI": ref("UI Manager#UIManager"),
         "psNormal": ref("Player/Character/Trail#ParticleEffect"),
         "psBoost": ref("Player/Character/BoostTrail#ParticleEffect"),
         "deads": 0, "maxDeadsForShield": MAX_DEADS_FOR_SHIELD},
        {"type": "BendingManager"},
        {"type": "ColourSafePalette"},
    ]))
    objects.append(obj("LM", [{"type": "LevelManager"}]))
    objects.append(obj("Input", [{"type": "Detector", "izquierda": False, "derecha": False, "reductor": REDUCTOR}]))
    objects.append(obj("cathheart", [{"type": "SoundSource", "clip": "sounds/pickup.wav"}]))
    objects.append(obj("CheckPoint", [{"type": "SoundSource", "clip": "sounds/checkpoint.wav"}]))
    objects.append(obj("BOOM", [{"type": "SoundSource", "clip": "sounds/explosion.wav"}]))
    objects.append(obj("FirstSpawn", tag="FirstSpawn", position=[0, 0, 0]))
    objects.append(obj("Axis", position=[0, 0, 0]))

    objects.append(player_rig())

    objects.append(obj("Main Camera", [
        {"type": "Camera", "fieldOfView": 80, "farClip": 320, "fogStart": 80, "fogEnd": 300,
         "clearColor": [0.2, 0.08, 0.22, 1.0]},
        {"type": "FollowCamera", "player": ref("Player/PivotCamera")},
        {"type": "InterpolatedPose", "followPositionOf": ref("Player/PivotCamera")},
    ], position=[0, 0.5, -14], tag="MainCamera"))

    sections = []
    length = 100.0
    z = -50.0
    i = 0
    while z < LEVEL_LENGTH + 100:
        # Partly lit from within: the shaded top of a pale tube would be as dark as the walls.
        sections.append(obj("Section %d" % i, [{"type": "MeshRenderer", "mesh": "tunnel",
                                                 "color": [1.0, 0.85, 0.95, 1.0], "emission": 0.6}],
                            position=[0, 0, z + length / 2], scale=[TUNNEL_RADIUS, TUNNEL_RADIUS, length]))
        z += length
        i += 1
    objects.append(obj("Tunnel", [{"type": "SeenAs", "role": "tunnel"}], children=sections))

    held = sum(1 for g in gate_list if g[0] < CHECKPOINTS_Z[0])
    objects.append(obj("Tutorial Guide", [
        {"type": "TutorialDone", "canvas": ref("UI Manager/Tutorial"), "seconds": TUTORIAL_SECONDS,
         "steps": ref("Tutorial Guide#TutorialSteps")},
        {"type": "TutorialSteps",
         "steps": [ref("UI Manager/Tutorial/" + name) for name, _ in TUTORIAL_STEPS],
         "arrows": ref("UI Manager/Tutorial/Arrows"),
         "walls": [ref("Walls/Gate %d" % (i + 1)) for i in range(len(gate_list))],
         "heldWalls": held, "sightDistance": TUTORIAL_SIGHT, "wallInView": TUTORIAL_WALL_IN_VIEW,
         "heartsToTake": TUTORIAL_HEARTS, "rig": ref("Player"), "game": ref("GM#GameManager"),
         "hiddenUnder": [ref("UI Manager/LevelLostScreen"), ref("UI Manager/EndLevelScreen")]},
    ]))

    objects.append(time_trial_gate(trial["gate_angle"], trial["gate_z"], len(CHECKPOINTS_Z)))
    objects.append(obj("Trial Hint Trigger", [
        {"type": "BoxCollider", "size": [2 * TUNNEL_RADIUS + 2, 2 * TUNNEL_RADIUS + 2, 1], "isTrigger": True},
        {"type": "HintTrigger", "hint": ref("UI Manager/Trial Hint"), "seconds": TRIAL_HINT_SECONDS},
    ], position=[0, 0, trial["gate_z"] - TRIAL_HINT_AHEAD]))
    objects.extend(checkpoint_objects(CHECKPOINTS_Z))
    objects.append(wall_objects(gate_list))

    objects.extend(pickups_and_finish(main, hearts, BLACK_HEART_Z, SCENE_INDEX, LEVEL_LENGTH))

    ui = interface()
    ui["children"].append(trial_hint())
    objects.append(ui)
    objects.append(music(1))
    # Casts must not see trigger volumes: a heart or checkpoint volume in front of a wall would
    # hide the wall from the shield.
    return {"settings": {"queriesHitTriggers": False}, "objects": objects}


def trial_ring(main_run, trial_run):
    """The ring's place on the detour: where the trial line is furthest from the finishing line."""
    candidates = [CHECKPOINTS_Z[0] + 30.0 + 2.0 * i for i in range(30)]
    z = max(candidates, key=lambda zz: abs(wrap(trial_run.angle_at(zz) - main_run.angle_at(zz))))
    return {"gate_z": z, "gate_angle": trial_run.angle_at(z)}


def lines_and_walls(last, seed):
    """The finishing and time-trial lines, the gates that let both through and the hearts on
    the finishing line; exits when a line hits a wall or the ring sits on the finishing line."""
    main_presses = steering_schedule()
    main_run = Run(main_presses).simulate(last, stop_z=LEVEL_LENGTH + 5)
    trial_presses = trial_schedule(main_presses, main_run)
    trial_run = Run(trial_presses).simulate(last, stop_z=LEVEL_LENGTH + 5)
    trial = trial_ring(main_run, trial_run)
    if abs(wrap(trial["gate_angle"] - main_run.angle_at(trial["gate_z"]))) < 90:
        raise DesignError("the time-trial ring sits near the finishing line")
    gate_list = gates([main_run, trial_run], seed)
    for name, run in (("finish", main_run), ("time trial", trial_run)):
        hit = first_doubt(run, gate_list)
        if hit is not None:
            raise DesignError("the %s script hits the wall at z %.1f" % (name, hit[0]))
    return {"main_presses": main_presses, "main": main_run, "trial_presses": trial_presses,
            "trial_run": trial_run, "trial": trial, "gates": gate_list,
            "hearts": heart_places(main_run, gate_list)}


def check_first_gates(level, last):
    """The first gates leave more than half the tube open and one press of either side, held,
    passes them."""
    first = level["gates"][:FIRST_GATES]
    for z, low, high in first:
        if high - low < 180.0:
            raise DesignError("the gate at z %.1f is open less than half the tube" % z)
    held = Run({START_FRAME + 18: "D"}).simulate(last, stop_z=first[-1][0] + 5)
    if first_doubt(held, first) is not None:
        raise DesignError("one press held does not pass the first gates")


def check_straight_runs(gate_list, last):
    """A run that never steers meets walls, and so does one from every respawn point."""
    straight = Run({}).simulate(last, stop_z=LEVEL_LENGTH + 5)
    straight_blocked = sum(1 for g in gate_list if blocked(g, 0.0))
    if first_hit(straight, gate_list) is None or straight_blocked < len(gate_list) // 3:
        raise DesignError("a run that never steers must meet walls")
    for z in CHECKPOINTS_Z:
        if not any(g[0] > z and blocked(g, 0.0) for g in gate_list):
            raise DesignError("a straight run from the respawn point at z %.1f reaches the finish" % (z + 1.5))
    return straight, straight_blocked


def death_case(level, last):
    """The death script: the finish script's keys up to the first checkpoint, then none: the
    latched side keeps the character circling until a wall stops it. After the retry the
    character stands at the first checkpoint's respawn point, at the bottom of the tube, with
    no side chosen, and runs straight into the next closed gate."""
    main_run, gate_list = level["main"], level["gates"]
    cut_frame = main_run.frame_at(CHECKPOINTS_Z[0] + 20)
    presses = {f: k for f, k in level["main_presses"].items() if f <= cut_frame}
    run = Run(presses).simulate(last, stop_z=LEVEL_LENGTH + 5)
    gate = first_hit(run, gate_list)
    if gate is None or first_doubt(run, gate_list) is not gate or not CHECKPOINTS_Z[0] < gate[0] < CHECKPOINTS_Z[1]:
        raise DesignError("the death script must die between the first two checkpoints")
    res_z = CHECKPOINTS_Z[0] + 1.5
    next_closed = next(g for g in gate_list if g[0] > res_z and blocked(g, 0.0))
    if any(not surely_open(g, 0.0) for g in gate_list if res_z < g[0] < next_closed[0]):
        raise DesignError("a gate after the first checkpoint is neither open nor closed to a straight run")
    retry_time = round(NOW[run.frame_at(gate[0] - 1.5)] + 3.0, 2)
    return {"presses": presses, "run": run, "gate": gate, "res_z": res_z, "next_closed": next_closed,
            "retry_time": retry_time, "hearts": hearts_taken(main_run, level["hearts"], CHECKPOINTS_Z[0])}


def shield_case(straight, gate_list):
    """The shield script presses nothing: with one shield held, the first wall closed to a
    straight run is passed and the next closed one ends the run."""
    gate = first_hit(straight, gate_list)
    if first_doubt(straight, gate_list) is not gate:
        raise DesignError("a straight run must meet a closed wall before any doubtful one")
    after = [g for g in gate_list if g[0] > gate[0]]
    death_gate = first_hit(straight, after)
    if first_doubt(straight, after) is not death_gate:
        raise DesignError("after the shielded wall a straight run must meet a closed wall before any doubtful one")
    return {"gate": gate, "death_gate": death_gate,
            "death_time": NOW[straight.frame_at(death_gate[0] - 0.9)]}


def script_files(level, death, shield):
    """The scenario scripts, by path."""
    main_run, trial_run = level["main"], level["trial_run"]
    continue_time = round(NOW[main_run.frame_at(LEVEL_LENGTH - 1.0)] + 3.5, 2)
    retry_time = death["retry_time"]
    files = {}

    def put(name, lines):
        files[os.path.join("tests", "scenario", "level1_%s.script" % name)] = "\n".join(lines) + "\n"

    finish = script_lines(level["main_presses"], [
        "Level 1, steered round every wall to the finish line, then Continue on the end screen.",
        "Written by tools/make_level1.py from its simulation of the run; do not edit."])
    put("finish", finish + ["%.2f press ContinueButton" % continue_time, "%.2f quit" % (continue_time + 1.0)])

    dead = script_lines(death["presses"], [
        "Level 1: steered past the first checkpoint, then no more keys until a wall ends the run;",
        "Try again resumes at the checkpoint. Written by tools/make_level1.py; do not edit."])
    put("death", dead + ["%.2f press RetryButton" % retry_time, "%.2f quit" % (retry_time + 0.5)])

    resume = ["# Level 1: as level1_death.script, then the run goes on from the checkpoint."] + dead[1:]
    resume_quit = retry_time + 1.0 + (death["next_closed"][0] - death["res_z"]) / BASE_SPEED + 1.0
    put("resume", resume + ["%.2f press RetryButton" % retry_time, "%.2f quit" % resume_quit])

    menu = ["# Level 1: as level1_death.script, but Menu on the level-lost screen: save, then the menu."] + dead[1:]
    put("menu", menu + ["%.2f press MenuButton" % retry_time, "%.2f quit" % (retry_time + 1.0)])

    dialog = ["# Level 1 to the finish with its black heart: the dialog button, then Next (Kiss stays hidden)."]
    put("dialog", dialog + finish[1:] + [
        "%.2f press DialogButton" % continue_time, "%.2f press KissButton" % (continue_time + 0.5),
        "%.2f press NextButton" % (continue_time + 1.0), "%.2f quit" % (continue_time + 2.0)])

    put("shield", ["# Level 1 without a key pressed, for a save that holds one shield: the shield takes",
                   "# the runner through the first closed wall, the next one ends the run.",
                   "# Written by tools/make_level1.py; do not edit.",
                   "%.2f quit" % (shield["death_time"] + 3.0)])

    trial_continue = round(NOW[trial_run.frame_at(LEVEL_LENGTH - 1.0)] + 3.5, 2)
    trial = script_lines(level["trial_presses"], [
        "Level 1 as a time trial: past the first checkpoint, the detour through the clock ring,",
        "then round the walls to the finish. Written by tools/make_level1.py; do not edit."])
    put("timetrial", trial + ["%.2f press ContinueButton" % trial_continue, "%.2f quit" % (trial_continue + 1.0)])
    return files, continue_time


def expectations(level, death, shield, straight, continue_time):
    """The figures the scenario tests check."""
    main_run, trial_run, gate_list = level["main"], level["trial_run"], level["gates"]
    retry_time = death["retry_time"]
    trial_start = NOW[trial_run.frame_at(level["trial"]["gate_z"] - 1.5)]
    return {
        "pinkHeartsInLevel": len(level["hearts"]),
        "finishHearts": hearts_taken(main_run, level["hearts"], LEVEL_LENGTH),
        "finishTime": round(NOW[main_run.frame_at(LEVEL_LENGTH - 1.0)], 3),
        "checkpointsZ": CHECKPOINTS_Z,
        "deathGateZ": round(death["gate"][0], 2),
        "deathTime": round(NOW[death["run"].frame_at(death["gate"][0] - 0.9)], 3),
        "deathHearts": death["hearts"],
        "retryTime": retry_time,
        "continueTime": continue_time,
        "resumeDeathTime": round(retry_time + 1.0 + (death["next_closed"][0] - death["res_z"] - 0.9) / BASE_SPEED, 3),
        "trialStartTime": round(trial_start, 3),
        "trialTime": round(NOW[trial_run.frame_at(LEVEL_LENGTH - 1.0)] - trial_start, 3),
        "shieldWallZ": round(shield["gate"][0], 2),
        "shieldTime": round(NOW[straight.frame_at(shield["gate"][0] - 11.0)], 3),
        "shieldDeathWallZ": round(shield["death_gate"][0], 2),
        "shieldDeathTime": round(shield["death_time"], 3),
        "baseSpeed": BASE_SPEED,
        "walls": sum(len(wall_segments(0, *g)) for g in gate_list),
        "gates": len(gate_list),
    }


GATE_SEEDS = range(5, 200)


def first_sound_layout(last):
    """The first gate layout, by seed, that passes every check of the design."""
    reasons = {}
    for seed in GATE_SEEDS:
        try:
            level = lines_and_walls(last, seed)
            check_first_gates(level, last)
            straight, straight_blocked = check_straight_runs(level["gates"], last)
            death = death_case(level, last)
            shield = shield_case(straight, level["gates"])
            check_shield(boosted_speeds(level["main_presses"], last))
            return level, straight, straight_blocked, death, shield
        except DesignError as error:
            reasons[str(error)] = reasons.get(str(error), 0) + 1
    sys.exit("no gate layout passes the checks: " + "; ".join("%s (%d)" % r for r in reasons.items()))


def main():
    check = check_requested()
    last = START_FRAME + int(LEVEL_LENGTH / BASE_SPEED * 60) + 120
    level, straight, straight_blocked, death, shield = first_sound_layout(last)

    files, continue_time = script_files(level, death, shield)
    files[os.path.join("assets", "scenes", "level1.json")] = json_text(
        level_scene(level["main"], level["trial"], level["gates"], level["hearts"]), ascii_only=False)
    for name, template in templates().items():
        files[os.path.join("assets", "templates", name + ".json")] = json_text(template)
    expect = expectations(level, death, shield, straight, continue_time)
    files[os.path.join("tests", "scenario", "level1_expect.json")] = json_text(expect)

    write_or_check(files, check, "tools/make_level1.py")
    if not check:
        print("level 1: %d gates (%d wall blocks, %d closed to a straight run), %d pink hearts, "
              "finish at %.1f s with %d hearts" % (len(level["gates"]), expect["walls"], straight_blocked,
                                                   len(level["hearts"]), expect["finishTime"],
                                                   expect["finishHearts"]))


if __name__ == "__main__":
    main()
