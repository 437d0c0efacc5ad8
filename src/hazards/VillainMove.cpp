/*
 * Runs one endless routine that casts a ray from each origin on every physics step and moves the
 * object by what the rays hit. Walls are recognised by the tag Muralla; the origin's name then
 * picks which entry of origins to step towards.
 */
#include "hazards/VillainMove.h"

#include "platform/core/DebugDraw.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace {
constexpr std::size_t RayCount = 4;
}

void VillainMove::OnFirstFrame() {
    // Set before the routine starts, because its loop ends as soon as this is false.
    isRunning = true;
    rayCasting = StartRoutine(WhileRayCasting());
}

void VillainMove::MoveTo(SceneObject* bruh) {
    if (bruh == nullptr)
        return;
    SceneObject& self = Object();
    self.SetPosition(MoveTowards(self.Position(), bruh->Position(), movSpeed * Time::PhysicsStep()));
}

Routine VillainMove::WhileRayCasting() {
    // Fewer origins than four steer with those there are; a step towards a missing
    // entry is no step.
    const auto entry = [this](std::size_t index) -> SceneObject* {
        return index < origins.size() ? origins[index] : nullptr;
    };
    while (isRunning) {
        bool wallSeen = false;
        const std::size_t count = origins.size() < RayCount ? origins.size() : RayCount;
        for (std::size_t i = 0; i < count; ++i) {
            SceneObject* origin = origins[i];
            if (origin == nullptr)
                continue;
            DebugDraw::Line(origin->Position(), origin->Position() + origin->Forward() * rayDist,
                            glm::vec4(1, 0, 0, 1), 0.1);
            CastHit hit;
            if (!Physics::RayCast(origin->Position(), origin->Forward(), rayDist, hit))
                continue;
            if (hit.object == nullptr || !hit.object->CompareTag("Muralla"))
                continue;
            // The case is chosen by object name but the target by index, so renaming an origin or
            // reordering the list changes the steering. Walls seen by two origins in one step
            // cause two moves.
            const std::string& side = origin->Name();
            if (side == "Derecha") {
                MoveTo(entry(2));
            } else if (side == "Izquierda") {
                MoveTo(entry(0));
            } else if (side == "Arriba") {
                MoveTo(entry(3));
            } else if (side == "Abajo") {
                MoveTo(entry(1));
            }
            // Set even when the origin has none of the four names, which holds back the return to
            // centro for this step.
            wallSeen = true;
        }
        if (!wallSeen)
            MoveTo(centro);
        co_await NextPhysicsStep();
    }
}
