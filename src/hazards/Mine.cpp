#include "hazards/Mine.h"

#include <glm/gtx/norm.hpp>

#include "hazards/ExplosionSound.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleEffect.h"

namespace {
constexpr float SamePointDistance2 = 1e-10f;
constexpr double RestSeconds = 2.0;
constexpr double ExplodeSeconds = 1.5;
}  // namespace

void Mine::OnDisable() {
    StopAllRoutines();
}

void Mine::OnTorpedoSpawn() {
    if (minita != nullptr)
        minita->SetActive(true);
    if (particulas != nullptr)
        particulas->Stop();
    movimiento = StartRoutine(MoveMine());
}

void Mine::SetearObjetivo(SceneObject* objetivo) {
    posObjetivo = objetivo != nullptr ? objetivo->Handle() : ObjectHandle();
}

void Mine::OnHitThePlayer() {
    hitPlayer = StartRoutine(Exploding());
}

bool Mine::HasTarget() const {
    return posObjetivo.IsAlive();
}

Routine Mine::MoveMine() {
    // A reused mine still holds its previous throw's target here, and the launcher sets
    // the new one right after this routine starts. A condition wait is never tested inside
    // the call that starts it, only at a later resumption pass, so the target is read
    // after the launcher's assignment.
    co_await Until([this] { return HasTarget(); });
    SceneObject& self = Object();
    const glm::vec3 goal = posObjetivo.Get()->Position();
    const float distance = glm::distance(self.Position(), goal);
    const float factor = 1.0f / velocidadMina;
    while (glm::distance2(self.Position(), goal) >= SamePointDistance2) {
        self.SetPosition(MoveTowards(self.Position(), goal, distance * factor * Time::PhysicsStep()));
        co_await NextPhysicsStep();
    }
    co_await Seconds(RestSeconds);
    self.SetActive(false);
}

Routine Mine::Exploding() {
    PlayExplosionSound();
    if (minita != nullptr)
        minita->SetActive(false);
    if (particulas != nullptr)
        particulas->Play();
    co_await Seconds(ExplodeSeconds);
    Object().SetActive(false);
}
