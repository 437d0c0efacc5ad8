#include "platform/audio/Score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"

namespace {

using Json = nlohmann::json;

constexpr float VibratoHz = 5.5f;
// Counted over all tracks together, after repeats are unrolled: 100 notes with a repeat of 300
// would make 30000 and are refused.
constexpr int MaxNotes = 20000;
// Limits the score's length, a note's written start and length, and the spacing of repeats, each
// on its own.
constexpr float MaxBeats = 4096.0f;

// Carries the file name and the first error through the nested readers. It holds the name by
// reference, so the string must outlive it.
struct Reader {
    const std::string& file;
    std::string error;

    // Returns false every time, so a reader can report and give up in one statement. A later
    // failure doesn't replace the first message.
    bool Fail(const std::string& path, const std::string& message) {
        if (error.empty())
            error = file + ": " + path + ": " + message;
        return false;
    }
    // A missing key counts as success and leaves `out` alone, so the default already in the struct
    // stands. A value of the wrong type or out of range fails, also without touching `out`.
    bool Number(const Json& parent, const char* key, const std::string& path, float& out, float low,
                float high) {
        const auto found = parent.find(key);
        if (found == parent.end())
            return true;
        const std::string at = path + "/" + key;
        if (!found->is_number())
            return Fail(at, "expected a number, got " + found->dump());
        const float value = found->get<float>();
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too.
        if (!(value >= low && value <= high))
            return Fail(at, "expected a number from " + Json(low).dump() + " to " + Json(high).dump());
        out = value;
        return true;
    }
};

bool ReadWave(Reader& reader, const Json& object, const std::string& path, Instrument::Wave& wave) {
    const auto found = object.find("wave");
    if (found == object.end())
        return true;
    static const std::map<std::string, Instrument::Wave> waves = {{"sine", Instrument::Wave::Sine},
                                                                  {"triangle", Instrument::Wave::Triangle},
                                                                  {"square", Instrument::Wave::Square},
                                                                  {"saw", Instrument::Wave::Saw},
                                                                  {"noise", Instrument::Wave::Noise}};
    // A value that isn't a string takes the same path as an unknown name, so both get the message
    // listing the waves.
    const auto named = found->is_string() ? waves.find(found->get<std::string>()) : waves.end();
    if (named == waves.end())
        return reader.Fail(path + "/wave",
                           "expected sine, triangle, square, saw or noise, got " + found->dump());
    wave = named->second;
    return true;
}

bool ReadInstrument(Reader& reader, const Json& object, const std::string& path, Instrument& out) {
    if (!object.is_object())
        return reader.Fail(path, "expected an instrument object");
    // The chain stops at the first bad field. The lower bound of slideSeconds stays above zero
    // because RenderNote divides by it; attack, decay and release may be zero, which Envelope
    // handles.
    return ReadWave(reader, object, path, out.wave) &&
           reader.Number(object, "gain", path, out.gain, 0.0f, 4.0f) &&
           reader.Number(object, "attack", path, out.attack, 0.0f, 10.0f) &&
           reader.Number(object, "decay", path, out.decay, 0.0f, 10.0f) &&
           reader.Number(object, "sustain", path, out.sustain, 0.0f, 1.0f) &&
           reader.Number(object, "release", path, out.release, 0.0f, 10.0f) &&
           reader.Number(object, "cutoff", path, out.cutoff, 0.0f, 20000.0f) &&
           reader.Number(object, "slide", path, out.slide, -96.0f, 96.0f) &&
           reader.Number(object, "slideSeconds", path, out.slideSeconds, 0.001f, 10.0f) &&
           reader.Number(object, "vibrato", path, out.vibrato, 0.0f, 12.0f) &&
           reader.Number(object, "duty", path, out.duty, 0.05f, 0.95f);
}

bool ReadNote(Reader& reader, const Json& note, const std::string& path, ScoreNote& out) {
    if (!note.is_array() || note.size() < 3 || note.size() > 4)
        return reader.Fail(path, "expected [beat, pitch, beats] or [beat, pitch, beats, velocity]");
    // The three arrays run in the order of the JSON elements. The size check above keeps the index
    // within four, and a note of three elements keeps the default velocity of 1.
    float* fields[] = {&out.beat, &out.pitch, &out.beats, &out.velocity};
    const float lows[] = {0.0f, 0.0f, 0.001f, 0.0f};
    const float highs[] = {MaxBeats, 127.0f, MaxBeats, 2.0f};
    for (std::size_t i = 0; i < note.size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        if (!note[i].is_number())
            return reader.Fail(at, "expected a number, got " + note[i].dump());
        const float value = note[i].get<float>();
        if (!(value >= lows[i] && value <= highs[i]))
            return reader.Fail(at, "out of range");
        *fields[i] = value;
    }
    return true;
}

// Appends the track's notes to the score, once per repeat. Notes of earlier tracks stay in the
// list, so the limit applies to the whole score.
bool ReadTrack(Reader& reader, const Json& track, const std::string& path,
               const std::map<std::string, int>& instruments, Score& score) {
    if (!track.is_object())
        return reader.Fail(path, "expected a track object");
    const auto instrument = track.find("instrument");
    const auto named = instrument != track.end() && instrument->is_string()
                           ? instruments.find(instrument->get<std::string>())
                           : instruments.end();
    if (named == instruments.end())
        return reader.Fail(path + "/instrument", "expected the name of an instrument of this score");
    float repeat = 1.0f;
    float every = 0.0f;
    float transpose = 0.0f;
    if (!reader.Number(track, "repeat", path, repeat, 1.0f, 1024.0f) ||
        !reader.Number(track, "every", path, every, 0.0f, MaxBeats) ||
        !reader.Number(track, "transpose", path, transpose, -48.0f, 48.0f))
        return false;
    const auto notes = track.find("notes");
    if (notes == track.end() || !notes->is_array())
        return reader.Fail(path + "/notes", "expected an array of notes");
    // The fraction of `repeat` is dropped, so 2.9 plays twice. With repeat 4 and every 4, a note
    // at beat 1 lands on beats 1, 5, 9 and 13.
    for (int r = 0; r < static_cast<int>(repeat); ++r) {
        for (std::size_t i = 0; i < notes->size(); ++i) {
            ScoreNote note;
            if (!ReadNote(reader, (*notes)[i], path + "/notes/" + std::to_string(i), note))
                return false;
            note.beat += every * static_cast<float>(r);
            // The written pitch is in range, but transposing can push it out: 120 raised by 12 is
            // held at 127.
            note.pitch = std::clamp(note.pitch + transpose, 0.0f, 127.0f);
            note.instrument = named->second;
            if (static_cast<int>(score.notes.size()) >= MaxNotes)
                return reader.Fail(path, "more than " + std::to_string(MaxNotes) + " notes");
            score.notes.push_back(note);
        }
    }
    return true;
}

// Loudness at `t` seconds into a note held for `gate` seconds. Time is frozen at the gate, so the
// release fades from the level reached by then, even in mid-attack: with attack 0.1, gate 0.05 and
// release 0.2, the level is 0.5 at the gate and 0.25 at t = 0.15.
float Envelope(const Instrument& in, float t, float gate) {
    float level = 0.0f;
    const float held = std::min(t, gate);
    // With a zero attack or decay its strict comparison can't hold, so the division by zero is
    // never reached.
    if (held < in.attack)
        level = held / in.attack;
    else if (held < in.attack + in.decay)
        level = 1.0f - (1.0f - in.sustain) * (held - in.attack) / in.decay;
    else
        level = in.sustain;
    if (t <= gate)
        return level;
    return in.release <= 0.0f ? 0.0f : level * std::max(0.0f, 1.0f - (t - gate) / in.release);
}

// A small deterministic generator: the same note always gives the same noise.
float NextNoise(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, and dividing by 2^23 spreads them from 0 to just under
    // 2, so the result lies from -1 up to but not including 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

float WaveAt(Instrument::Wave wave, double phase, float duty, std::uint32_t& noise) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Instrument::Wave::Sine:
            return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
        case Instrument::Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Instrument::Wave::Square:
            // Centred, so an uneven duty adds no offset to the mix.
            return (p < duty ? 1.0f : -1.0f) + (1.0f - 2.0f * duty);
        case Instrument::Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0);
        case Instrument::Wave::Noise:
            return NextNoise(noise);
    }
    return 0.0f;
}

// Adds one note to `out` without clearing what is there, so overlapping notes mix. `out` must not
// be empty, since a looping score wraps positions by its size.
void RenderNote(const Score& score, const ScoreNote& note, int rate, std::size_t noteIndex,
                std::vector<float>& out) {
    const Instrument& in = score.instruments[static_cast<std::size_t>(note.instrument)];
    const float gate = note.beats * score.SecondsPerBeat();
    const float length = gate + in.release;
    const auto frames = static_cast<std::size_t>(std::ceil(length * static_cast<float>(rate)));
    const auto start = static_cast<std::size_t>(std::lround(note.beat * score.SecondsPerBeat() * rate));
    const std::size_t size = out.size();
    // Equal temperament around note 69 at 440 Hz; twelve semitones up, note 81 gives 880 Hz.
    const double base = 440.0 * std::pow(2.0, (note.pitch - 69.0) / 12.0);
    // The share of the gap to the raw wave that the filter closes with each sample. At 1 the
    // output equals the input, which is how a cutoff of 0 turns the filter off.
    const float smoothing =
        in.cutoff > 0.0f ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * in.cutoff / rate) : 1.0f;
    const double step = base / rate;
    const bool bends = in.slide != 0.0f || in.vibrato != 0.0f;
    // Seeded from the note's index, so noise notes differ from one another yet repeat exactly on
    // the next rendering.
    std::uint32_t noise = 0x9e3779b9u ^ static_cast<std::uint32_t>(noteIndex * 2654435761u);
    double phase = 0.0;
    float filtered = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        if (bends) {
            // In semitones: the slide grows until slideSeconds and then holds. A slide of 12 over
            // 0.1 seconds is 6 semitones up at 0.05 and an octave up from 0.1 on.
            const float bend = in.slide * std::min(1.0f, t / in.slideSeconds) +
                               in.vibrato * std::sin(2.0f * std::numbers::pi_v<float> * VibratoHz * t);
            // The bent step is added to a running phase; computing the phase from `t` and the
            // current pitch would make the wave jump as the pitch moves.
            phase += step * std::pow(2.0, bend / 12.0);
        } else {
            phase += step;
        }
        const float raw = WaveAt(in.wave, phase, in.duty, noise);
        filtered += (raw - filtered) * smoothing;
        const float value = filtered * Envelope(in, t, gate) * in.gain * note.velocity;
        std::size_t at = start + i;
        // A loop wraps the tail to its start. In 16 beats at tempo 120 and rate 22050 (176400
        // samples), a one-beat note at beat 15 with a release of 0.5 starts at 165375 and runs for
        // 22050 samples, so its last 11025 sound at the beginning.
        if (at >= size) {
            if (!score.loop)
                break;
            at %= size;
        }
        out[at] += value;
    }
}

}  // namespace

float Score::Seconds() const {
    const float body = beats * SecondsPerBeat();
    if (loop)
        return body;
    float end = body;
    // Checks every note, since an earlier one with a long release can outlast the last to start.
    for (const ScoreNote& note : notes) {
        const float release = instruments[static_cast<std::size_t>(note.instrument)].release;
        end = std::max(end, (note.beat + note.beats) * SecondsPerBeat() + release);
    }
    return end;
}

Result<Score> ReadScore(const std::string& path) {
    Result<std::string> text = Files::ReadText(path, MaxScoreBytes);
    if (!text)
        return Result<Score>::Fail(text.Error());
    return ParseScore(*text, path);
}

Result<Score> ParseScore(const std::string& text, const std::string& file) {
    // Parsing without exceptions: malformed text gives a discarded value, which the next check
    // turns into an error.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return Result<Score>::Fail(file + ": not a JSON object");
    Reader reader{file, {}};
    Score score;
    if (!reader.Number(json, "tempo", "", score.tempo, 20.0f, 400.0f) ||
        !reader.Number(json, "beats", "", score.beats, 0.25f, MaxBeats) ||
        !reader.Number(json, "peak", "", score.peak, 0.0f, 1.0f))
        return Result<Score>::Fail(reader.error);
    if (const auto loop = json.find("loop"); loop != json.end()) {
        if (!loop->is_boolean())
            return Result<Score>::Fail(file + ": /loop: expected true or false, got " + loop->dump());
        score.loop = loop->get<bool>();
    }
    const auto instruments = json.find("instruments");
    if (instruments == json.end() || !instruments->is_object() || instruments->empty())
        return Result<Score>::Fail(file + ": /instruments: expected an object of instruments");
    std::map<std::string, int> names;
    for (const auto& [name, value] : instruments->items()) {
        Instrument instrument;
        if (!ReadInstrument(reader, value, "/instruments/" + name, instrument))
            return Result<Score>::Fail(reader.error);
        // The size before the push is the index the instrument is about to get, so these two lines
        // must keep their order.
        names.emplace(name, static_cast<int>(score.instruments.size()));
        score.instruments.push_back(instrument);
    }
    const auto tracks = json.find("tracks");
    if (tracks == json.end() || !tracks->is_array())
        return Result<Score>::Fail(file + ": /tracks: expected an array of tracks");
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        if (!ReadTrack(reader, (*tracks)[i], "/tracks/" + std::to_string(i), names, score))
            return Result<Score>::Fail(reader.error);
    }
    return score;
}

std::vector<float> RenderScore(const Score& score, int rate) {
    const auto frames = static_cast<std::size_t>(std::lround(score.Seconds() * static_cast<float>(rate)));
    std::vector<float> out(std::max<std::size_t>(frames, 1), 0.0f);
    for (std::size_t i = 0; i < score.notes.size(); ++i)
        RenderNote(score, score.notes[i], rate, i, out);
    if (score.loop) {
        // What is left of an offset is taken out whole, which keeps the seam as it was.
        double sum = 0.0;
        for (const float v : out)
            sum += v;
        const auto mean = static_cast<float>(sum / static_cast<double>(out.size()));
        for (float& v : out)
            v -= mean;
    }
    float loudest = 0.0f;
    for (const float v : out)
        loudest = std::max(loudest, std::abs(v));
    if (loudest > 0.0f) {
        const float scale = score.peak / loudest;
        for (float& v : out)
            v *= scale;
    }
    return out;
}
