#include "platform/core/Routine.h"

#include <array>
#include <new>

#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace {

// Free lists by size class. Frames are returned here, never to the system, so a level
// that starts the same routines again and again stops allocating once warmed up.
constexpr std::size_t ClassSize = 64;
constexpr std::size_t ClassCount = 64;  // frames up to 4 KiB are pooled

struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, ClassCount>& FreeLists() {
    static std::array<FreeBlock*, ClassCount> lists{};
    return lists;
}

std::size_t ClassOf(std::size_t size) {
    return (size + ClassSize - 1) / ClassSize;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= ClassCount)
        return ::operator new(size);
    FreeBlock*& head = FreeLists()[sizeClass];
    if (head != nullptr) {
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    // Through the global allocator, so allocation counters see the pool grow.
    return ::operator new(sizeClass* ClassSize);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= ClassCount) {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = FreeLists()[sizeClass];
    FreeLists()[sizeClass] = block;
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
