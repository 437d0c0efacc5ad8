#!/usr/bin/env python3
"""Writes the game's sound clips (16-bit mono WAV) into assets/sounds/.

Every clip is synthesised from a fixed seed, so running it again gives the same files.
Usage: tools/make_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def note(n):
    """Frequency of a MIDI note number."""
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


def envelope(t, length, attack=0.005, release=0.05):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(freq, length, volume=0.5, shape="sine", decay=0.0, vibrato=0.0):
    out = []
    phase = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(2 * math.pi * 6 * t))
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "triangle":
            v = 2.0 / math.pi * math.asin(math.sin(phase))
        else:  # soft square
            v = math.tanh(3.0 * math.sin(phase))
        v *= volume * envelope(t, length) * math.exp(-decay * t)
        out.append(v)
    return out


def noise(length, volume, seed, decay=4.0, smooth=0.0):
    rng = random.Random(seed)
    out = []
    last = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        v = rng.uniform(-1.0, 1.0)
        last = last * smooth + v * (1.0 - smooth)
        out.append(last * volume * math.exp(-decay * t) * envelope(t, length, 0.002, 0.05))
    return out


def sweep(f0, f1, length, volume=0.5, shape="sine"):
    out = []
    phase = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        f = f0 * (f1 / f0) ** (t / length)
        phase += 2 * math.pi * f / RATE
        v = math.sin(phase) if shape == "sine" else 2.0 / math.pi * math.asin(math.sin(phase))
        out.append(v * volume * envelope(t, length, 0.01, 0.08))
    return out


def mix(length, *parts):
    """parts: (start_seconds, samples)"""
    out = [0.0] * int(length * RATE)
    for start, samples in parts:
        s = int(start * RATE)
        for i, v in enumerate(samples):
            if s + i < len(out):
                out[s + i] += v
    return out


# The harmless sounds (a heart, a checkpoint, the shield, the kiss) peak well under the
# warnings, which must be the loudest things in play.
HARMLESS_PEAK = 0.22


def write(folder, name, samples, loudest=0.9):
    path = os.path.join(folder, name)
    peak = max(1e-6, max(abs(v) for v in samples))
    gain = min(1.0, loudest / peak)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v * gain)) * 32767)) for v in samples))
    print(f"{path}: {len(samples) / RATE:.3f} s")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(folder, exist_ok=True)

    write(folder, "pickup.wav", mix(0.32,
        (0.00, tone(note(84), 0.08, 0.5, "triangle", 10)),
        (0.06, tone(note(88), 0.08, 0.5, "triangle", 10)),
        (0.12, tone(note(91), 0.20, 0.5, "triangle", 8))), HARMLESS_PEAK)
    write(folder, "checkpoint.wav", mix(0.7,
        (0.00, tone(note(79), 0.35, 0.45, "sine", 4)),
        (0.00, tone(note(91), 0.35, 0.15, "sine", 6)),
        (0.18, tone(note(86), 0.5, 0.45, "sine", 4)),
        (0.18, tone(note(98), 0.5, 0.15, "sine", 6))), HARMLESS_PEAK)
    write(folder, "crash.wav", mix(0.55,
        (0.0, noise(0.5, 0.7, 1, 7.0, 0.6)),
        (0.0, sweep(160, 45, 0.45, 0.8))))
    write(folder, "explosion.wav", mix(1.3,
        (0.0, noise(1.3, 0.9, 2, 3.0, 0.85)),
        (0.0, sweep(90, 30, 0.9, 0.7)),
        (0.05, noise(0.4, 0.4, 3, 8.0, 0.3))))
    write(folder, "shield.wav", mix(0.6,
        (0.0, sweep(300, 1200, 0.6, 0.35)),
        (0.0, sweep(450, 1800, 0.6, 0.2, "triangle")),
        (0.0, tone(note(96), 0.6, 0.06, "sine", 0, 0.05))), HARMLESS_PEAK * 0.75)  # held: louder for its peak
    write(folder, "kiss.wav", mix(0.45,
        (0.0, sweep(900, 400, 0.12, 0.4)),
        (0.0, noise(0.1, 0.25, 4, 20.0, 0.2)),
        (0.14, tone(note(81), 0.3, 0.3, "sine", 5, 0.02)),
        (0.14, tone(note(88), 0.3, 0.2, "sine", 5, 0.02))), HARMLESS_PEAK)
    write(folder, "click.wav", mix(0.06, (0.0, tone(note(96), 0.05, 0.5, "triangle", 60))))
    # Music, jingles and warnings are scores: see tools/make_music.py.


if __name__ == "__main__":
    main()
