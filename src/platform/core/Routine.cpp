#include "platform/core/Routine.h"

#include "platform/core/BlockPool.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace {

// Frames come back to the pool, so a scene that starts the same routines again and again
// stops allocating once warmed up.
BlockPool& FramePool() {
    // Never destroyed: frames and library blocks may still come back during exit.
    static BlockPool& pool = *new BlockPool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return FramePool().Allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
    FramePool().Free(frame, size);
}

void Seconds::await_suspend(Routine::Handle h) const {
    auto& promise = h.promise();
    promise.scheduler->SetWait(promise.slot, RoutineScheduler::Wait::Seconds, Time::Now() + seconds, nullptr,
                               nullptr);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& promise = h.promise();
    promise.scheduler->SetWait(promise.slot, RoutineScheduler::Wait::Frame, 0.0, nullptr, nullptr);
}

void NextPhysicsStep::await_suspend(Routine::Handle h) const {
    auto& promise = h.promise();
    promise.scheduler->SetWait(promise.slot, RoutineScheduler::Wait::PhysicsStep, 0.0, nullptr, nullptr);
}

void routine_detail::WaitUntil(Routine::Handle h, bool (*test)(void*), void* context) {
    auto& promise = h.promise();
    promise.scheduler->SetWait(promise.slot, RoutineScheduler::Wait::Until, 0.0, test, context);
}
