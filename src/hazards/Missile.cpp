#include "hazards/Missile.h"

#include <glm/gtx/norm.hpp>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {
constexpr float StraightSeconds = 3.0f;
constexpr double SelfDestructSeconds = 2.0;
constexpr double ExplodeSeconds = 1.0;
}  // namespace

void Missile::OnHitThePlayer() {
    // The self-destruct runs on: a blast late in the life ends at the two-second mark.
    StartBlast({.showsExplosion = true, .endsFlight = true, .seconds = ExplodeSeconds});
}

void Missile::OnLaunched() {
    autodestruccion = StartRoutine(AgeOut(SelfDestructSeconds));
}

Routine Missile::Fly() {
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
        FlyAhead(speed);
        co_await NextFrame();
        if (Aged(elapsed, StraightSeconds))
            break;
    }
    ReturnToRing();
}
