#!/usr/bin/env python3
"""Writes the game's music and its warning and jingle sounds as scores (assets/music/*.json).

A score is notes for instruments of its own; the game renders it into samples when a scene
loads it, so the download carries a few kilobytes of text instead of minutes of samples.
The loops rise from the menu through the three chapters: each is faster than the last and
leans harder (a bright major groove, then a driving minor one, then a dark, busy one).

Run from anywhere: python3 tools/make_music.py [--check]
--check exits 1 when a committed file differs from what this script writes.
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "music")

KICK = {"wave": "sine", "gain": 1.0, "attack": 0.001, "decay": 0.16, "sustain": 0.0, "release": 0.02,
        "slide": -30, "slideSeconds": 0.08}
SNARE = {"wave": "noise", "gain": 0.45, "attack": 0.001, "decay": 0.12, "sustain": 0.0, "release": 0.02,
         "cutoff": 5000}
HAT = {"wave": "noise", "gain": 0.16, "attack": 0.001, "decay": 0.035, "sustain": 0.0, "release": 0.01,
       "cutoff": 9000}


def notes_of(pattern, bar_beats=4):
    """[(beat, pitch, beats, velocity)] from bars of (offset, pitch, beats[, velocity])."""
    out = []
    for bar, steps in enumerate(pattern):
        for step in steps:
            beat, pitch, beats = step[0], step[1], step[2]
            velocity = step[3] if len(step) > 3 else 1.0
            out.append([bar * bar_beats + beat, pitch, beats, velocity])
    return out


def drums(bars, kick_beats, snare_beats, hat_every, hat_accent=1.0):
    kick = [[b, 36, 0.25] for b in kick_beats]
    snare = [[b, 50, 0.25] for b in snare_beats]
    hats = []
    t = 0.0
    while t < 4.0 - 1e-6:
        hats.append([round(t, 4), 90, 0.1, hat_accent if abs(t - round(t)) < 1e-6 else 0.7])
        t += hat_every
    return [{"instrument": "kick", "repeat": bars, "every": 4, "notes": kick},
            {"instrument": "snare", "repeat": bars, "every": 4, "notes": snare},
            {"instrument": "hat", "repeat": bars, "every": 4, "notes": hats}]


def chords_track(progression, voicing_beats=4, velocity=0.6):
    notes = []
    for bar, chord in enumerate(progression):
        for pitch in chord:
            notes.append([bar * 4, pitch, voicing_beats - 0.1, velocity])
    return notes


def bass_track(roots, pattern):
    """pattern: [(beat, offset semitones, beats)] repeated on each bar's root."""
    notes = []
    for bar, root in enumerate(roots):
        for beat, offset, beats in pattern:
            notes.append([bar * 4 + beat, root + offset, beats, 0.9])
    return notes


def arpeggio(progression, every, beats, octave=12, order=(0, 1, 2, 1)):
    notes = []
    for bar, chord in enumerate(progression):
        steps = int(round(4 / every))
        for i in range(steps):
            pitch = chord[order[i % len(order)] % len(chord)] + octave
            notes.append([bar * 4 + i * every, pitch, beats, 0.55 if i % 2 else 0.75])
    return notes


def loop(tempo, bars, instruments, tracks):
    return {"tempo": tempo, "beats": bars * 4, "loop": True, "peak": 0.7, "instruments": instruments,
            "tracks": tracks}


def menu():
    # F major, relaxed: pad, soft bass, a bell arpeggio, a light pulse.
    prog = [[53, 57, 60], [50, 53, 57], [46, 50, 53], [48, 52, 55]] * 2
    roots = [41, 38, 34, 36] * 2
    instruments = {
        "pad": {"wave": "triangle", "gain": 0.22, "attack": 0.4, "decay": 0.5, "sustain": 0.7, "release": 0.6,
                "cutoff": 1800, "vibrato": 0.08},
        "bass": {"wave": "sine", "gain": 0.5, "attack": 0.01, "decay": 0.3, "sustain": 0.5, "release": 0.1},
        "bell": {"wave": "sine", "gain": 0.22, "attack": 0.002, "decay": 0.4, "sustain": 0.0, "release": 0.2},
        "kick": dict(KICK, gain=0.55), "snare": dict(SNARE, gain=0.0), "hat": dict(HAT, gain=0.08),
    }
    tracks = [
        {"instrument": "pad", "notes": chords_track(prog)},
        {"instrument": "bass", "notes": bass_track(roots, [(0, 0, 1.5), (2, 7, 1.0), (3, 12, 0.9)])},
        {"instrument": "bell", "notes": arpeggio(prog, 0.5, 0.4, 24, (0, 1, 2, 1, 2, 0, 1, 2))},
    ] + drums(8, [0, 2], [], 1.0)
    return loop(96, 8, instruments, tracks)


def chapter1():
    # C major, bright and bouncing: triangle lead, octave bass, four on the floor.
    prog = [[60, 64, 67], [57, 60, 64], [53, 57, 60], [55, 59, 62]] * 2
    roots = [36, 33, 29, 31] * 2
    melody = [
        [(0, 76, 0.5), (0.5, 74, 0.5), (1, 72, 1), (2, 67, 0.5), (2.5, 69, 0.5), (3, 72, 1)],
        [(0, 72, 0.5), (0.5, 71, 0.5), (1, 69, 1.5), (3, 64, 1)],
        [(0, 65, 0.5), (0.5, 67, 0.5), (1, 69, 1), (2, 72, 1), (3, 74, 0.5), (3.5, 72, 0.5)],
        [(0, 71, 1.5), (2, 67, 0.5), (2.5, 71, 0.5), (3, 74, 1)],
        [(0, 76, 0.5), (0.5, 79, 0.5), (1, 76, 1), (2, 72, 0.5), (2.5, 74, 0.5), (3, 76, 1)],
        [(0, 72, 0.5), (0.5, 74, 0.5), (1, 76, 1.5), (3, 72, 1)],
        [(0, 69, 0.5), (0.5, 72, 0.5), (1, 77, 1), (2, 76, 1), (3, 74, 1)],
        [(0, 71, 1), (1, 74, 1), (2, 79, 2)],
    ]
    instruments = {
        "lead": {"wave": "triangle", "gain": 0.32, "attack": 0.01, "decay": 0.15, "sustain": 0.6, "release": 0.08,
                 "vibrato": 0.1},
        "pad": {"wave": "saw", "gain": 0.08, "attack": 0.2, "decay": 0.4, "sustain": 0.6, "release": 0.3,
                "cutoff": 1200},
        "bass": {"wave": "square", "gain": 0.2, "attack": 0.005, "decay": 0.12, "sustain": 0.4, "release": 0.04,
                 "cutoff": 700},
        "kick": KICK, "snare": SNARE, "hat": HAT,
    }
    tracks = [
        {"instrument": "lead", "notes": notes_of(melody)},
        {"instrument": "pad", "notes": chords_track(prog)},
        {"instrument": "bass", "notes": bass_track(roots, [(0, 0, 0.45), (0.5, 12, 0.45), (1, 0, 0.45),
                                                           (1.5, 12, 0.45), (2, 0, 0.45), (2.5, 12, 0.45),
                                                           (3, 0, 0.45), (3.5, 12, 0.45)])},
    ] + drums(8, [0, 1, 2, 3], [1, 3], 0.5)
    return loop(112, 8, instruments, tracks)


def chapter2():
    # A minor, driving: square lead, syncopated saw bass, busier hats.
    prog = [[57, 60, 64], [53, 57, 60], [55, 59, 62], [52, 56, 59]] * 2
    roots = [33, 29, 31, 28] * 2
    melody = [
        [(0, 69, 0.75), (0.75, 72, 0.75), (1.5, 76, 0.5), (2, 74, 0.5), (2.5, 72, 0.5), (3, 71, 1)],
        [(0, 72, 0.75), (0.75, 69, 0.75), (1.5, 65, 1), (3, 67, 0.5), (3.5, 69, 0.5)],
        [(0, 71, 0.75), (0.75, 74, 0.75), (1.5, 79, 0.5), (2, 77, 0.5), (2.5, 74, 0.5), (3, 71, 1)],
        [(0, 68, 1.5), (1.5, 71, 0.5), (2, 76, 1), (3, 74, 0.5), (3.5, 71, 0.5)],
        [(0, 81, 0.75), (0.75, 79, 0.75), (1.5, 76, 0.5), (2, 74, 0.5), (2.5, 76, 0.5), (3, 72, 1)],
        [(0, 77, 0.75), (0.75, 76, 0.75), (1.5, 72, 1), (3, 69, 1)],
        [(0, 74, 0.5), (0.5, 79, 0.5), (1, 83, 1), (2, 81, 0.5), (2.5, 79, 0.5), (3, 74, 1)],
        [(0, 76, 1), (1, 80, 1), (2, 83, 1), (3, 80, 1)],
    ]
    instruments = {
        "lead": {"wave": "square", "gain": 0.17, "attack": 0.005, "decay": 0.1, "sustain": 0.5, "release": 0.06,
                 "duty": 0.3, "cutoff": 3500, "vibrato": 0.12},
        "arp": {"wave": "triangle", "gain": 0.14, "attack": 0.002, "decay": 0.12, "sustain": 0.0, "release": 0.05},
        "bass": {"wave": "saw", "gain": 0.3, "attack": 0.004, "decay": 0.1, "sustain": 0.5, "release": 0.04,
                 "cutoff": 600},
        "kick": KICK, "snare": SNARE, "hat": HAT,
    }
    tracks = [
        {"instrument": "lead", "notes": notes_of(melody)},
        {"instrument": "arp", "notes": arpeggio(prog, 0.25, 0.2, 12)},
        {"instrument": "bass", "notes": bass_track(roots, [(0, 0, 0.4), (0.75, 0, 0.25), (1.5, 12, 0.4),
                                                           (2, 0, 0.4), (2.75, 7, 0.25), (3.5, 10, 0.4)])},
    ] + drums(8, [0, 1.5, 2, 3.5], [1, 3], 0.25)
    return loop(126, 8, instruments, tracks)


def chapter3():
    # D minor with a flat second, dark and fast: saw lead, pumping octave bass, double kicks.
    prog = [[62, 65, 69], [63, 67, 70], [60, 63, 67], [61, 65, 68]] * 2
    roots = [38, 39, 36, 37] * 2
    melody = [
        [(0, 74, 0.5), (0.5, 75, 0.5), (1, 74, 0.5), (1.5, 72, 0.5), (2, 69, 1), (3, 74, 0.5), (3.5, 77, 0.5)],
        [(0, 75, 1), (1, 79, 0.5), (1.5, 77, 0.5), (2, 75, 1), (3, 70, 1)],
        [(0, 72, 0.5), (0.5, 75, 0.5), (1, 79, 1), (2, 84, 0.5), (2.5, 82, 0.5), (3, 79, 1)],
        [(0, 77, 0.5), (0.5, 73, 0.5), (1, 77, 0.5), (1.5, 80, 0.5), (2, 85, 2)],
        [(0, 86, 0.5), (0.5, 84, 0.5), (1, 81, 0.5), (1.5, 79, 0.5), (2, 81, 1), (3, 77, 1)],
        [(0, 79, 0.5), (0.5, 82, 0.5), (1, 87, 1), (2, 86, 0.5), (2.5, 82, 0.5), (3, 79, 1)],
        [(0, 84, 0.5), (0.5, 79, 0.5), (1, 75, 0.5), (1.5, 79, 0.5), (2, 84, 1), (3, 87, 1)],
        [(0, 85, 1), (1, 80, 0.5), (1.5, 77, 0.5), (2, 73, 1), (3, 74, 1)],
    ]
    instruments = {
        "lead": {"wave": "saw", "gain": 0.16, "attack": 0.004, "decay": 0.1, "sustain": 0.55, "release": 0.05,
                 "cutoff": 2800, "vibrato": 0.15},
        "stab": {"wave": "square", "gain": 0.07, "attack": 0.002, "decay": 0.15, "sustain": 0.0, "release": 0.05,
                 "duty": 0.25, "cutoff": 2000},
        "bass": {"wave": "saw", "gain": 0.32, "attack": 0.003, "decay": 0.08, "sustain": 0.45, "release": 0.03,
                 "cutoff": 800},
        "kick": dict(KICK, gain=1.1), "snare": dict(SNARE, gain=0.5), "hat": dict(HAT, gain=0.2),
    }
    stabs = []
    for bar, chord in enumerate(prog):
        for beat in (0.5, 1.75, 2.5, 3.75):
            stabs += [[bar * 4 + beat, p + 12, 0.2, 0.8] for p in chord]
    tracks = [
        {"instrument": "lead", "notes": notes_of(melody)},
        {"instrument": "stab", "notes": stabs},
        {"instrument": "bass", "notes": bass_track(roots, [(i * 0.5, 12 if i % 2 else 0, 0.4) for i in range(8)])},
    ] + drums(8, [0, 0.75, 1.5, 2, 2.75, 3.5], [1, 3, 3.75], 0.25)
    return loop(140, 8, instruments, tracks)


def one_shot(tempo, beats, instruments, tracks, peak=0.8):
    return {"tempo": tempo, "beats": beats, "loop": False, "peak": peak, "instruments": instruments, "tracks": tracks}


# Harmless sounds (jingles) peak well under the warnings, which must be the loudest things in
# play; the warnings keep out of the bass and drums' octaves, where the music is loudest.
JINGLE_PEAK = 0.25
WARNING_PEAK = 0.9


def finish_jingle():
    # A rising major fanfare that lands on a held chord.
    bright = {"wave": "square", "gain": 0.25, "attack": 0.005, "decay": 0.1, "sustain": 0.6, "release": 0.25,
              "duty": 0.4, "cutoff": 4000}
    low = {"wave": "triangle", "gain": 0.4, "attack": 0.01, "decay": 0.3, "sustain": 0.6, "release": 0.3}
    lead = [[0, 72, 0.45], [0.5, 76, 0.45], [1, 79, 0.45], [1.5, 84, 2.5]]
    chord = [[1.5, 72, 2.5, 0.7], [1.5, 76, 2.5, 0.7], [1.5, 79, 2.5, 0.7], [0, 48, 1.4], [1.5, 36, 2.5]]
    return one_shot(150, 4, {"bright": bright, "low": low},
                    [{"instrument": "bright", "notes": lead}, {"instrument": "low", "notes": chord}], JINGLE_PEAK)


def black_heart_jingle():
    # Distinct from the finish: slow bells over a low minor swell, climbing by a tritone.
    bell = {"wave": "sine", "gain": 0.4, "attack": 0.002, "decay": 0.6, "sustain": 0.1, "release": 0.5,
            "vibrato": 0.05}
    swell = {"wave": "saw", "gain": 0.12, "attack": 0.3, "decay": 0.3, "sustain": 0.8, "release": 0.4,
             "cutoff": 900}
    bells = [[0, 81, 0.5], [0.5, 77, 0.5], [1, 74, 0.5], [1.5, 80, 0.5], [2, 86, 2]]
    low = [[0, 50, 3.5], [0, 53, 3.5], [2, 56, 1.5, 0.8]]
    return one_shot(120, 4, {"bell": bell, "swell": swell},
                    [{"instrument": "bell", "notes": bells}, {"instrument": "swell", "notes": low}], JINGLE_PEAK)


def missile_lock():
    # One beep a quarter second, looped while the missile homes; the game raises its pitch.
    # High (1.2 to 2.8 kHz as the pitch rises), over every lead line.
    beep = {"wave": "square", "gain": 0.3, "attack": 0.002, "decay": 0.05, "sustain": 0.6, "release": 0.02,
            "duty": 0.5, "cutoff": 5000}
    return {"tempo": 240, "beats": 1, "loop": True, "peak": WARNING_PEAK, "instruments": {"beep": beep},
            "tracks": [{"instrument": "beep", "notes": [[0, 91, 0.4]]}]}


def mine_flight():
    # A falling whistle over the mine's three-quarter-second flight.
    whistle = {"wave": "sine", "gain": 0.4, "attack": 0.02, "decay": 0.1, "sustain": 0.8, "release": 0.05,
               "slide": -14, "slideSeconds": 0.7, "vibrato": 0.3}
    return one_shot(120, 1.4, {"whistle": whistle}, [{"instrument": "whistle", "notes": [[0, 93, 1.4]]}],
                    WARNING_PEAK * 0.9)


def mine_land():
    thud = {"wave": "sine", "gain": 1.0, "attack": 0.001, "decay": 0.18, "sustain": 0.0, "release": 0.03,
            "slide": -18, "slideSeconds": 0.1}
    # The clank and the ring carry it: the thud, a touch of weight, would sit on the kick drum.
    clank = {"wave": "noise", "gain": 0.7, "attack": 0.001, "decay": 0.12, "sustain": 0.1, "release": 0.05,
             "cutoff": 4000}
    ring = {"wave": "square", "gain": 0.25, "attack": 0.001, "decay": 0.2, "sustain": 0.0, "release": 0.05,
            "duty": 0.5, "cutoff": 4000}
    return one_shot(120, 0.5, {"thud": dict(thud, gain=0.1), "clank": clank, "ring": ring},
                    [{"instrument": "thud", "notes": [[0, 45, 0.4]]},
                     {"instrument": "clank", "notes": [[0, 60, 0.25]]},
                     {"instrument": "ring", "notes": [[0, 93, 0.3]]}], WARNING_PEAK)


def cannon_charge():
    # A whine that climbs over the half second before each shot, from 660 Hz up to 2 kHz:
    # above the bass line, with a buzz an octave over it.
    whine = {"wave": "saw", "gain": 0.3, "attack": 0.02, "decay": 0.1, "sustain": 0.9, "release": 0.04,
             "slide": 19, "slideSeconds": 0.45, "cutoff": 4000}
    buzz = {"wave": "square", "gain": 0.12, "attack": 0.02, "decay": 0.1, "sustain": 0.8, "release": 0.04,
            "slide": 19, "slideSeconds": 0.45, "cutoff": 5000, "duty": 0.5}
    return one_shot(120, 0.9, {"whine": whine, "buzz": buzz},
                    [{"instrument": "whine", "notes": [[0, 76, 0.9]]},
                     {"instrument": "buzz", "notes": [[0, 88, 0.9]]}], WARNING_PEAK)


def torpedo_launch():
    # A falling zap and a rushing hiss as a volley leaves its tubes, both over the bass line;
    # a light thump gives it weight.
    zap = {"wave": "square", "gain": 0.35, "attack": 0.002, "decay": 0.25, "sustain": 0.2, "release": 0.05,
           "slide": -7, "slideSeconds": 0.3, "duty": 0.5, "cutoff": 6000}
    thump = {"wave": "sine", "gain": 0.12, "attack": 0.001, "decay": 0.2, "sustain": 0.0, "release": 0.03,
             "slide": -12, "slideSeconds": 0.15}
    hiss = {"wave": "noise", "gain": 0.4, "attack": 0.02, "decay": 0.4, "sustain": 0.0, "release": 0.1,
            "cutoff": 6000}
    return one_shot(120, 1.0, {"zap": zap, "thump": thump, "hiss": hiss},
                    [{"instrument": "zap", "notes": [[0, 98, 0.4]]},
                     {"instrument": "thump", "notes": [[0, 64, 0.3]]},
                     {"instrument": "hiss", "notes": [[0, 60, 0.8]]}], WARNING_PEAK)


def count_beep():
    # One short, bright tick for each number of the resume countdown.
    tick = {"wave": "square", "gain": 0.3, "attack": 0.003, "decay": 0.12, "sustain": 0.0, "release": 0.05,
            "duty": 0.3, "cutoff": 3500}
    return one_shot(120, 0.4, {"tick": tick}, [{"instrument": "tick", "notes": [[0, 84, 0.2]]}], 0.6)


def files():
    scores = {"menu": menu(), "chapter1": chapter1(), "chapter2": chapter2(), "chapter3": chapter3(),
              "finish": finish_jingle(), "blackheart": black_heart_jingle(), "missile_lock": missile_lock(),
              "mine_flight": mine_flight(), "mine_land": mine_land(), "cannon_charge": cannon_charge(),
              "torpedo_launch": torpedo_launch(), "count": count_beep()}
    out = {}
    for name, score in scores.items():
        text = json.dumps(score, separators=(",", ":"))
        # One track a line keeps diffs readable without spending bytes on indentation.
        text = text.replace(',"tracks":[{', ',"tracks":[\n{').replace('},{"instrument"', '},\n{"instrument"')
        out[os.path.join(OUT, name + ".json")] = text + "\n"
    return out


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, text in files().items():
        if check:
            try:
                with open(path) as f:
                    if f.read() != text:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    if stale:
        print("out of date (run tools/make_music.py): " + ", ".join(os.path.relpath(p, ROOT) for p in stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
