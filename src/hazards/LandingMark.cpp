/*
 * Polls the launcher's routine: the mark shows while it runs, and the first frame after it ends is
 * taken as the throw, from which the flight is timed.
 */
#include "hazards/LandingMark.h"

#include "hazards/MinaSpawn.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

void LandingMark::OnEnable() {
    windingUp = false;
    thrownAt = -1.0;
    Show(false);
}

void LandingMark::OnFrame() {
    if (launcher == nullptr || mark == nullptr)
        return;
    // The launcher's routine runs from its firing to the throw.
    if (IsRunning(launcher->lanzamiento)) {
        windingUp = true;
        Show(true);
        return;
    }
    if (windingUp) {
        windingUp = false;
        thrownAt = Time::Now();
    }
    // With 0.75 seconds of flight, a throw at 10.0 hides the mark from 10.75.
    if (thrownAt >= 0.0 && Time::Now() - thrownAt >= flightSeconds) {
        thrownAt = -1.0;
        Show(false);
    }
}

void LandingMark::Show(bool shown) {
    if (mark != nullptr && mark->IsActiveSelf() != shown)
        mark->SetActive(shown);
}
