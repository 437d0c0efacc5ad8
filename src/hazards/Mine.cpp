#include "hazards/Mine.h"

#include <glm/gtx/norm.hpp>

#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace {
constexpr float SamePointDistance2 = 1e-10f;
constexpr double RestSeconds = 2.0;
constexpr double ExplodeSeconds = 1.5;
}  // namespace

void Mine::SetearObjetivo(SceneObject* objetivo) {
    posObjetivo = objetivo != nullptr ? objetivo->Handle() : ObjectHandle();
}

void Mine::OnHitThePlayer() {
    // The hidden mine glides on and stays touchable until its blast or its rest ends.
    StartBlast({.showsExplosion = true, .endsFlight = false, .seconds = ExplodeSeconds});
}

bool Mine::HasTarget() const {
    return posObjetivo.IsAlive();
}

Routine Mine::Fly() {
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
    ReturnToRing();
}
