#pragma once

#include "platform/core/Component.h"
#include "platform/render/LiveList.h"

// The scene's say over the mixer: the two volumes, and whether the sound is paused. The
// mixer follows the first live one of the active scene; a scene without one keeps the
// volumes the mixer had.
class AudioMix : public Component {
public:
    float musicVolume = 1.0f;    // 0..1
    float effectsVolume = 1.0f;  // 0..1

    ~AudioMix() override;
    void OnCreate() override;

    // Every voice holds where it is, and goes on from there on Resume.
    void Pause() { paused = true; }
    void Resume() { paused = false; }
    [[nodiscard]] bool IsPaused() const { return paused; }

private:
    LiveEntry<AudioMix> live;
    bool paused = false;
};
