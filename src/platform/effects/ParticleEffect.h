#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

// A burst or a stream of particles that fade out.
class ParticleEffect : public Component {
public:
    bool playOnActivate = false;
    bool loop = false;
    float duration = 1.0f;
    int count = 24;
    float speed = 3.0f;
    float size = 0.2f;
    glm::vec4 color{1.0f, 0.4f, 0.7f, 1.0f};

    void OnEnable() override;

    void Play();
    void Stop();
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] double StartedAt() const { return startedAt; }

private:
    double startedAt = -1.0;
    bool playing = false;
};
