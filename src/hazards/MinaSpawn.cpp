/*
 * Turns a trigger into a delayed volley: the firing finds the villain and starts a routine that
 * plays the attack animation, waits, then takes one projectile from the pool for each target.
 * Disabling the launcher stops a throw still in its delay.
 */
#include "hazards/MinaSpawn.h"

#include "hazards/Mine.h"
#include "hazards/TorpedoPooler.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {
constexpr double ThrowDelaySeconds = 1.25;
}

void MinaSpawn::OnDisable() {
    StopAllRoutines();
}

void MinaSpawn::OnTriggerShooter() {
    villain = SceneObject::FindWithTag("Villano");
    lanzamiento = StartRoutine(SpawnMine());
}

Routine MinaSpawn::SpawnMine() {
    if (villain == nullptr) {
        if (!warnedNoVillain) {
            Log::Warning("hazards", Object().Path(),
                         ": no active object tagged \"Villano\"; no mines thrown");
            warnedNoVillain = true;
        }
        co_return;
    }
    // The throw keeps the villain it found at its own firing, whatever later firings find.
    const ObjectHandle thrower = villain->Handle();
    if (auto* animator = villain->GetComponentInChildren<Animator>())
        animator->SetTrigger("Atacar");
    co_await Seconds(ThrowDelaySeconds);
    // The villain may be destroyed during the delay, so the handle is resolved again and the throw
    // dropped if it is gone.
    const SceneObject* from = thrower.Get();
    if (from == nullptr)
        co_return;
    TorpedoPooler* pool = TorpedoPooler::Instance;
    if (pool == nullptr) {
        Log::Warning("hazards", Object().Path(), ": no projectile pool in the scene; no mines thrown");
        co_return;
    }
    for (SceneObject* target : objsMinas) {
        // Every mine starts from the villain's position at the throw, not at the firing.
        SceneObject* projectile = pool->SpawnFromPool(theTag, from->Position(), from->Rotation());
        if (projectile == nullptr)
            continue;
        auto* mine = projectile->GetComponent<Mine>();
        if (mine == nullptr) {
            if (!warnedNotAMine) {
                Log::Warning("hazards", Object().Path(), ": pool entry \"", theTag,
                             "\" hands out objects without a Mine; their targets are skipped");
                warnedNotAMine = true;
            }
            continue;
        }
        // Must follow the hand-out, which starts the mine's flight routine; that routine reads its
        // target only at a later resumption, after this assignment.
        mine->SetearObjetivo(target);
    }
}
