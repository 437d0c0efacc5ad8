#include "hazards/Torpedo.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {
constexpr float FlightSeconds = 6.0f;
constexpr double ExplodeSeconds = 1.0;
constexpr double SwallowSeconds = 2.0;
}  // namespace

void Torpedo::OnHitThePlayer() {
    // Read at the hit, so a scene may change a torpedo's kind between launches; any other
    // kind flies on untouched.
    if (tipoDeTorpedo == 0) {
        StartBlast({.showsExplosion = true, .endsFlight = true, .seconds = ExplodeSeconds});
    } else if (tipoDeTorpedo == 1) {
        if (auto* animator = Object().GetComponentInChildren<Animator>())
            animator->SetTrigger("SeComeAlPlayer");
        StartBlast({.showsExplosion = false, .endsFlight = true, .seconds = SwallowSeconds});
    }
}

Routine Torpedo::Fly() {
    float elapsed = 0.0f;
    for (;;) {
        FlyAhead(speed);
        Object().RotateAboutOwnAxis(glm::vec3(0.0f, 0.0f, 1.0f), rotSpeed * Time::Frame());
        co_await NextFrame();
        if (Aged(elapsed, FlightSeconds)) {
            ReturnToRing();
            co_return;
        }
    }
}
