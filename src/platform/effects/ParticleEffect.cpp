#include "platform/effects/ParticleEffect.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

ParticleEffect::~ParticleEffect() = default;

void ParticleEffect::OnCreate() {
    live.Join(Engine::Current().Live().particleEffects, *this);
}

void ParticleEffect::OnEnable() {
    if (playOnActivate)
        Play();
}

void ParticleEffect::OnDisable() {
    playing = false;
    stoppedAt = Time::Now();
}

void ParticleEffect::Play() {
    playing = true;
    startedAt = Time::Now();
    stoppedAt = -1.0;
    emitFrame = Object().WorldMatrix();
}

void ParticleEffect::Stop() {
    if (!playing)
        return;
    playing = false;
    stoppedAt = Time::Now();
}

bool ParticleEffect::IsPlaying() const {
    if (!playing)
        return false;
    if (loop)
        return true;
    return Time::Now() < startedAt + static_cast<double>(duration);
}

glm::vec3 ParticleEffect::Origin() const {
    if (followObject)
        return Object().Position();
    return glm::vec3(emitFrame[3]);
}
