#include "platform/core/Routine.h"

#include "platform/core/BlockPool.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace {

// Routine frames are a few hundred bytes; the spares cover routines that start for the
// first time in the middle of play (a pooled projectile's first flight, a first pick-up).
constexpr std::size_t SpareFrameBytes = 512;
constexpr int SpareFrames = 256;

BlockPool& MakeFramePool() {
    BlockPool& pool = *new BlockPool;
    pool.Reserve(SpareFrameBytes, SpareFrames);
    return pool;
}

// Frames come back to the pool, so a scene that starts the same routines again and again
// stops allocating once warmed up.
BlockPool& FramePool() {
    // Never destroyed: frames and library blocks may still come back during exit.
    static BlockPool& pool = MakeFramePool();
    return pool;
}

// The spares are made at program start, not by a first routine that could fall in a frame.
[[maybe_unused]] const BlockPool& framePoolAtStart = FramePool();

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
