#include "hazards/VillainCannon.h"

#include "hazards/Projectile.h"
#include "hazards/TorpedoPooler.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {
constexpr double LeadSeconds = 1.0;
constexpr double TrailSeconds = 1.0;
}  // namespace

void VillainCannon::OnDisable() {
    StopAllRoutines();
}

void VillainCannon::OnTriggerShooter() {
    StartCanon();
}

void VillainCannon::EndCanon() {
    StopAllRoutines();
    nextShotAt = -1.0;
    // Until a first sequence has run, originalPos and originalRot are still zero, and writing them
    // back would move the cannon to the origin.
    if (!hasActivated)
        return;
    isActive = false;
    if (cannon == nullptr)
        return;
    cannon->SetPosition(originalPos);
    // Read as world angles, written back as local ones: they agree while the cannon's
    // parent is not rotated.
    cannon->SetLocalEulerAngles(originalRot);
    cannon->SetActive(false);
}

void VillainCannon::StartCanon() {
    if (cannon == nullptr) {
        Log::Warning("hazards", Object().Path(), ": no cannon to fire");
        return;
    }
    cannon->SetActive(true);
    originalPos = cannon->Position();
    originalRot = cannon->EulerAngles();
    isActive = true;
    hasActivated = true;
    movement = StartRoutine(Moving());
    shoot = StartRoutine(Shooting());
}

void VillainCannon::StopForzado() {
    EndCanon();
}

Routine VillainCannon::Moving() {
    while (isActive) {
        SceneObject& moved = *cannon;
        moved.SetPosition(moved.Position() - moved.Forward() * canonSpeed * Time::Frame());
        if (eje != nullptr)
            moved.RotateAround(eje->Position(), eje->Forward(), rotSpeed * Time::PhysicsStep());
        co_await NextPhysicsStep();
    }
}

Routine VillainCannon::Shooting() {
    nextShotAt = Time::Now() + LeadSeconds;
    co_await Seconds(LeadSeconds);
    for (int i = 0; i < shotsFired; ++i) {
        if (TorpedoPooler* pool = TorpedoPooler::Instance) {
            SceneObject* shot = pool->SpawnFromPool(theTag, cannon->Position(), cannon->Rotation());
            // The shot keeps its kind's tag for the pool and the level controller; the death
            // screen names the cannon instead.
            if (Projectile* projectile = shot != nullptr ? shot->GetComponent<Projectile>() : nullptr)
                projectile->MarkFiredBy(Object().Tag().empty() ? Object().Name() : Object().Tag());
        }
        nextShotAt = i + 1 < shotsFired ? Time::Now() + fireRate : -1.0;
        co_await Seconds(fireRate);
    }
    co_await Seconds(TrailSeconds);
    EndCanon();
}
