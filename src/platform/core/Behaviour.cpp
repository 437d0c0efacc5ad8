#include "platform/core/Behaviour.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!IsLive()) {
        Log::Error("routines", Object().Path(), ": not active; routine not started");
        return {};
    }
    return Runtime::Current().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (Runtime::HasCurrent())
        Runtime::Current().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    if (Runtime::HasCurrent())
        Runtime::Current().Routines().StopAllOf(*this);
}

bool Behaviour::IsRunning(RoutineHandle handle) const {
    return Runtime::HasCurrent() && Runtime::Current().Routines().IsRunning(handle);
}
