#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Result.h"

// A piece of music or a sound written as notes for instruments of its own, rendered into
// samples when it is loaded, so the download carries a few kilobytes of text instead of
// minutes of samples.
struct Instrument {
    enum class Wave { Sine, Triangle, Square, Saw, Noise };
    Wave wave = Wave::Sine;
    float gain = 0.5f;
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.05f;
    float cutoff = 0.0f;  // Hz of a one-pole low-pass; 0 leaves the wave as it is
    float slide = 0.0f;   // semitones the pitch glides over slideSeconds
    float slideSeconds = 0.1f;
    float vibrato = 0.0f;  // depth in semitones, at 5.5 Hz
    float duty = 0.5f;     // of the square wave
};

struct ScoreNote {
    float beat = 0.0f;
    float pitch = 60.0f;  // MIDI note number; fractions bend it
    float beats = 1.0f;
    float velocity = 1.0f;
    int instrument = 0;
};

struct Score {
    float tempo = 120.0f;  // beats a minute
    float beats = 16.0f;   // the length; a loop repeats after it
    bool loop = false;     // notes ringing past the end sound again at the start
    float peak = 0.8f;     // the rendered clip's loudest sample
    std::vector<Instrument> instruments;
    std::vector<ScoreNote> notes;

    [[nodiscard]] float SecondsPerBeat() const { return 60.0f / tempo; }
    // A loop lasts exactly its beats; a one-shot until its last note has faded.
    [[nodiscard]] float Seconds() const;
};

// Scores are small: a bigger file is refused before it is read.
constexpr std::size_t MaxScoreBytes = 256u * 1024u;

// Reads a score; an error names the file and the JSON path of the bad value.
[[nodiscard]] Result<Score> ReadScore(const std::string& path);
[[nodiscard]] Result<Score> ParseScore(const std::string& text, const std::string& file);
// Mono samples at `rate`. The same score always gives the same samples.
[[nodiscard]] std::vector<float> RenderScore(const Score& score, int rate);
