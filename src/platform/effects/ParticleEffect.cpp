#include "platform/effects/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Lent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/LiveList.h"

namespace {
float countScale = 1.0f;
}  // namespace

ParticleEffect::~ParticleEffect() = default;

// Room kept in the live list: a first activation in the middle of play must not grow it.
void ParticleEffect::OnLoad() {
    live.Await(Lent<LiveLists>::Current().particleEffects);
}

void ParticleEffect::OnCreate() {
    live.Join(Lent<LiveLists>::Current().particleEffects, *this);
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
    // A one-shot runs out by the clock alone: the flag stays true afterwards, so a late Stop still
    // stamps stoppedAt.
    return Time::Now() < startedAt + static_cast<double>(duration);
}

glm::vec3 ParticleEffect::Origin() const {
    if (followObject)
        return Object().Position();
    return glm::vec3(emitFrame[3]);
}

int ParticleEffect::DrawnCount() const {
    if (count <= 0)
        return 0;
    // A count of 24 at scale 0.1 gives 2; at scale 0 it gives 0, which the next line raises to 1.
    const auto scaled = static_cast<int>(std::lround(static_cast<float>(count) * countScale));
    return std::max(scaled, 1);
}

void ParticleEffect::SetCountScale(float scale) {
    countScale = std::clamp(scale, 0.0f, 1.0f);
}

float ParticleEffect::CountScale() {
    return countScale;
}
