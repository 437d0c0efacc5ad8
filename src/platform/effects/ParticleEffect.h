#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/LiveList.h"

// A burst or a stream of particles that fly out and fade. Each particle lives `duration`
// seconds; a looping effect keeps emitting until stopped. The burst starts where the object
// is when it plays and stays there, so an effect on a pickup that vanishes still shows.
class ParticleEffect : public Component {
public:
    bool playOnActivate = false;
    bool loop = false;
    float duration = 1.0f;
    int count = 24;
    float speed = 3.0f;
    float size = 0.2f;
    glm::vec4 color{1.0f, 0.4f, 0.7f, 1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravity = 0.0f;           // units per second² downwards
    std::string shape = "sphere";   // sphere, ring (in the object's XY plane), cone (along +Z)
    std::string sprite = "circle";  // a name from assets/shaders/shapes.json
    bool followObject = false;      // particles move with the object instead

    ~ParticleEffect() override;
    void OnLoad() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] double StartedAt() const { return startedAt; }
    [[nodiscard]] double StoppedAt() const { return stoppedAt; }
    [[nodiscard]] glm::vec3 Origin() const;
    [[nodiscard]] const glm::mat4& EmitFrame() const { return emitFrame; }
    // The particles drawn: `count` times the scale, at least one when count is positive.
    [[nodiscard]] int DrawnCount() const;

    // Scales every effect's particle count, for players who want less motion on screen.
    static void SetCountScale(float scale);
    [[nodiscard]] static float CountScale();

private:
    LiveEntry<ParticleEffect> live;
    double startedAt = -1.0;
    double stoppedAt = -1.0;
    bool playing = false;
    glm::mat4 emitFrame{1.0f};
};
