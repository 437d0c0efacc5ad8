/*
 * Forwards a behaviour's routine calls to the current engine's scheduler, passing the behaviour
 * itself where the scheduler needs to know whose routines are meant.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!IsLive()) {
        Log::Error("routines", Object().Path(), ": not active; routine not started");
        return {};
    }
    return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    // Without an engine there is nothing to stop; StartRoutine has no such check, and
    // Engine::Current asserts.
    if (Engine::HasCurrent())
        Engine::Current().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    if (Engine::HasCurrent())
        Engine::Current().Routines().StopAllOf(*this);
}

bool Behaviour::IsRunning(RoutineHandle handle) const {
    return Engine::HasCurrent() && Engine::Current().Routines().IsRunning(handle);
}
