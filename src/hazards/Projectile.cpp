#include "hazards/Projectile.h"

#include <memory>

#include "hazards/ExplosionSound.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/physics/Collider.h"

void Projectile::OnCreate() {
    shape = Object().GetComponent<Collider>();
}

void Projectile::OnDisable() {
    StopAllRoutines();
}

void Projectile::OnTorpedoSpawn() {
    // Whatever a blast or an outside deactivation left behind is undone here, never when it
    // goes inactive: a projectile cleared mid-blast stays hidden until its next turn.
    if (SceneObject* model = Model())
        model->SetActive(true);
    if (ParticleEffect* effect = Effect())
        effect->Stop();
    if (shape != nullptr)
        shape->SetEnabled(true);
    firedBy.clear();
    flight = StartRoutine(Fly());
    OnLaunched();
}

void Projectile::ClearFlying(const Scene& scene) {
    for (const std::unique_ptr<SceneObject>& object : scene.Objects()) {
        if (!object->IsActive())
            continue;
        const Projectile* projectile = object->GetComponent<Projectile>();
        if (projectile != nullptr && !projectile->EndsByItself())
            object->SetActive(false);
    }
}

void Projectile::StartBlast(Blast blast) {
    hitPlayer = StartRoutine(Exploding(blast));
}

void Projectile::FlyAhead(float speed) {
    SceneObject& self = Object();
    self.SetPosition(self.Position() + self.Forward() * speed * Time::Frame());
}

bool Projectile::Aged(float& elapsed, float limitSeconds) {
    elapsed += Time::Frame();
    return elapsed >= limitSeconds;
}

Routine Projectile::AgeOut(double seconds) {
    co_await Seconds(seconds);
    // The flight is a separate routine, so it is stopped by its handle.
    StopRoutine(flight);
    ReturnToRing();
}

void Projectile::ReturnToRing() {
    Object().SetActive(false);
}

Routine Projectile::Exploding(Blast blast) {
    if (blast.showsExplosion) {
        PlayExplosionSound();
        if (ParticleEffect* effect = Effect())
            effect->Play();
        if (SceneObject* model = Model())
            model->SetActive(false);
    }
    // When the flight is kept, the collider stays enabled too and the object moves on, hidden or
    // not, until the wait ends.
    if (blast.endsFlight) {
        StopRoutine(flight);
        if (shape != nullptr)
            shape->SetEnabled(false);
    }
    co_await Seconds(blast.seconds);
    ReturnToRing();
}
