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
};

// Loads each clip once (a WAV file, or a score rendered on loading) and keeps it for the
// bank's life, so voices can point at it. A clip that cannot load is kept empty and silent;
// the reason is logged once.
class ClipBank {
public:
    explicit ClipBank(int sampleRate) : rate(sampleRate) {}
    // `assetPath` is relative to the assets folder, e.g. "sounds/pickup.wav".
    [[nodiscard]] const Clip& Get(const std::string& assetPath);

private:
    int rate;
    std::map<std::string, std::unique_ptr<Clip>> clips;
};

// Seconds a clip lasts, read from its file (a WAV header or a score) without rendering it.
[[nodiscard]] float ClipFileSeconds(const std::string& assetPath, std::string& error);
[[nodiscard]] bool IsScorePath(const std::string& assetPath);
