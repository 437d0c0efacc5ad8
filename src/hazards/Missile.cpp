#include "hazards/Missile.h"

#include <glm/gtx/norm.hpp>

#include "hazards/ExplosionSound.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/physics/Collider.h"

namespace {
constexpr float StraightSeconds = 3.0f;
constexpr double SelfDestructSeconds = 2.0;
constexpr double ExplodeSeconds = 1.0;
}  // namespace

void Missile::OnCreate() {
    capsule = Object().GetComponent<CapsuleCollider>();
}

void Missile::OnDisable() {
    StopAllRoutines();
}

void Missile::OnTorpedoSpawn() {
    if (misilito != nullptr)
        misilito->SetActive(true);
    if (capsule != nullptr)
        capsule->SetEnabled(true);
    if (particle != nullptr)
        particle->Stop();
    prop = StartRoutine(Propulsor());
    autodestruccion = StartRoutine(Autodestruccion());
}

void Missile::OnHitThePlayer() {
    hitPlayer = StartRoutine(Explode());
}

Routine Missile::Explode() {
    PlayExplosionSound();
    if (particle != nullptr)
        particle->Play();
    StopRoutine(prop);
    if (misilito != nullptr)
        misilito->SetActive(false);
    if (capsule != nullptr)
        capsule->SetEnabled(false);
    co_await Seconds(ExplodeSeconds);
    Object().SetActive(false);
}

Routine Missile::Propulsor() {
    SceneObject& self = Object();
    // The target is chosen once per launch; a target that goes away ends the homing.
    SceneObject* found = SceneObject::FindWithTag("Player");
    const ObjectHandle target = found != nullptr ? found->Handle() : ObjectHandle();
    for (;;) {
        SceneObject* t = target.Get();
        if (t == nullptr)
            break;
        const glm::vec3 goal = t->Position();
        if (glm::distance(self.Position(), goal) <= minDistance)
            break;
        self.SetPosition(MoveTowards(self.Position(), goal, speed * Time::Frame()));
        // Facing a point it already sits on has no direction; keep the heading then.
        if (glm::distance2(self.Position(), goal) > 1e-10f)
            self.LookAt(goal, glm::vec3(0.0f, 1.0f, 0.0f));
        co_await NextFrame();
    }
    float elapsed = 0.0f;
    for (;;) {
        self.SetPosition(self.Position() + self.Forward() * speed * Time::Frame());
        co_await NextFrame();
        elapsed += Time::Frame();
        if (elapsed >= StraightSeconds)
            break;
    }
    self.SetActive(false);
}

Routine Missile::Autodestruccion() {
    co_await Seconds(SelfDestructSeconds);
    StopRoutine(prop);
    Object().SetActive(false);
}
