#include "platform/core/Time.h"

#include "platform/core/Runtime.h"

float Time::Frame() {
    return Runtime::HasCurrent() ? Runtime::Current().ReportedFrameTime() : 0.0f;
}

float Time::PhysicsStep() {
    return Runtime::HasCurrent() ? Runtime::Current().Configuration().physicsStep : 0.02f;
}

double Time::Now() {
    return Runtime::HasCurrent() ? Runtime::Current().Now() : 0.0;
}
