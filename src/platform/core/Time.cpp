/*
 * Forwards clock readings to the current engine; without one, times read zero and the physics step
 * 0.02 seconds.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

float Time::Frame() {
    return Engine::HasCurrent() ? Engine::Current().ReportedFrameTime() : 0.0f;
}

float Time::PhysicsStep() {
    return Engine::HasCurrent() ? Engine::Current().Configuration().physicsStep : 0.02f;
}

double Time::Now() {
    return Engine::HasCurrent() ? Engine::Current().Now() : 0.0;
}
