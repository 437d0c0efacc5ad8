#include "hazards/Torpedo.h"

#include "hazards/ExplosionSound.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/physics/Collider.h"

namespace {
constexpr float FlightSeconds = 6.0f;
constexpr double ExplodeSeconds = 1.0;
constexpr double SwallowSeconds = 2.0;
}  // namespace

void Torpedo::OnCreate() {
    capsule = Object().GetComponent<CapsuleCollider>();
}

void Torpedo::OnDisable() {
    StopAllRoutines();
}

void Torpedo::OnTorpedoSpawn() {
    if (torpedito != nullptr)
        torpedito->SetActive(true);
    if (particle != nullptr)
        particle->Stop();
    if (capsule != nullptr)
        capsule->SetEnabled(true);
    prop = StartRoutine(Propulsion());
}

void Torpedo::OnHitThePlayer() {
    hitPlayer = StartRoutine(Explode());
}

Routine Torpedo::Explode() {
    if (tipoDeTorpedo == 0) {
        PlayExplosionSound();
        if (particle != nullptr)
            particle->Play();
        if (torpedito != nullptr)
            torpedito->SetActive(false);
        StopRoutine(prop);
        if (capsule != nullptr)
            capsule->SetEnabled(false);
        co_await Seconds(ExplodeSeconds);
        Object().SetActive(false);
    } else if (tipoDeTorpedo == 1) {
        if (auto* animator = Object().GetComponentInChildren<Animator>())
            animator->SetTrigger("SeComeAlPlayer");
        StopRoutine(prop);
        if (capsule != nullptr)
            capsule->SetEnabled(false);
        co_await Seconds(SwallowSeconds);
        Object().SetActive(false);
    }
}

Routine Torpedo::Propulsion() {
    SceneObject& self = Object();
    float elapsed = 0.0f;
    for (;;) {
        const float dt = Time::Frame();
        self.SetPosition(self.Position() + self.Forward() * speed * dt);
        self.RotateAboutOwnAxis(glm::vec3(0.0f, 0.0f, 1.0f), rotSpeed * dt);
        co_await NextFrame();
        elapsed += Time::Frame();
        if (elapsed >= FlightSeconds) {
            self.SetActive(false);
            co_return;
        }
    }
}
