#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/core/Routine.h"

// A game class attached to a scene object. Adds routines to the component hooks.
class Behaviour : public Component {
public:
    // Runs the routine at once up to its first wait, then hands it to the frame loop.
    // A behaviour whose object is not active starts nothing and gets an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    // Stopping an empty, finished or stale handle does nothing. A routine that stops
    // itself finishes its current step and never resumes.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
};
