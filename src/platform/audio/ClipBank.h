#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// Mono samples at the mixer's rate, ready to play.
struct Clip {
    std::string path;  // the asset path it was loaded from
    std::vector<float> samples;
    bool seamless = false;  // a score written as a loop: its end joins its start
    // Mean square of each twentieth of a second: how loud it is where a voice stands, so
    // the mixer can weigh a sound that ducks the music against what the music is about to do.
    std::vector<float> blockEnergy;

    static constexpr int BlockFrames = 1102;  // a twentieth of a second at the mixer's rate
    // RMS over the LoudnessSeconds ahead of `position` (a sample index) at `pitch`.
    [[nodiscard]] float RmsAhead(double position, float pitch, bool loop) const;
};

// The stretch the mixer looks ahead when it weighs sounds against each other.
constexpr float LoudnessSeconds = 0.3f;

// Loads each clip once (a WAV file, or a score rendered on loading) and keeps it for the
// bank's life, so voices can point at it. A clip that cannot load is kept empty and silent;
// the reason is logged once.
class ClipBank {
public:
    explicit ClipBank(int sampleRate) : rate(sampleRate) {}
    // `assetPath` is relative to the assets folder, e.g. "sounds/pickup.wav".
    [[nodiscard]] const Clip& Get(const std::string& assetPath);
    [[nodiscard]] std::size_t Loaded() const { return clips.size(); }

private:
    int rate;
    std::map<std::string, std::unique_ptr<Clip>> clips;
};

// Seconds a clip lasts, read from its file (a WAV header or a score) without rendering it.
[[nodiscard]] float ClipFileSeconds(const std::string& assetPath, std::string& error);
[[nodiscard]] bool IsScorePath(const std::string& assetPath);
