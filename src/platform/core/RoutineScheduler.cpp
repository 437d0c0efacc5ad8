/*
 * Runs coroutines for behaviours from a table of reusable slots. Start takes over a frame and runs
 * it to its first wait, where the wait calls SetWait to record what the routine waits for and the
 * epoch it began in. The engine opens a frame or physics step with BeginFrame or BeginPhysicsStep,
 * and the matching resume pass then resumes the slots that Due accepts. Stopping and finishing
 * only set flags; Collect destroys the frames later and frees the slots.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Behaviour.h"

namespace {

// Frame times are sums of fractions like 1/60 that doubles cannot hold exactly; without
// some slack, Seconds(1) would sometimes resume one frame late.
constexpr double TimeSlack = 1e-6;

}  // namespace

RoutineScheduler::RoutineScheduler() {
    slots.reserve(1024);
    freeSlots.reserve(1024);
    order.reserve(1024);
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle frame = routine.Release();
    if (!frame)
        return {};
    std::uint32_t index = 0;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    // A first use gives generation 1 and each reuse adds one, so a handle to the slot's previous
    // routine stops matching. The wrap from 4294967295 goes to 1, which keeps 0 out of use.
    const std::uint32_t generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot = Slot{};
    slot.frame = frame;
    slot.owner = &owner;
    slot.generation = generation;
    slot.inUse = true;
    frame.promise().scheduler = this;
    frame.promise().slot = index;
    order.push_back(index);
    Resume(index);
    return RoutineHandle{index, generation};
}

void RoutineScheduler::Resume(std::uint32_t index) {
    slots[index].running = true;
    slots[index].wait = Wait::None;
    // Not const: the web toolchain's coroutine handle resumes and destroys only when mutable.
    Routine::Handle frame = slots[index].frame;
    frame.resume();
    // Slots may have grown while the routine ran; index again.
    Slot& slot = slots[index];
    slot.running = false;
    if (frame.done()) {
        slot.done = true;
        needsCollect = true;
    }
}

void RoutineScheduler::SetWait(std::uint32_t index, Wait kind, double resumeAt, bool (*test)(void*),
                               void* context) {
    Slot& slot = slots[index];
    slot.wait = kind;
    // The first BeginFrame sets frameEpoch to 1 and moves epoch to 2, so a wait begun afterwards
    // gets at least 2 and is not due until a later BeginFrame.
    slot.waitEpoch = epoch;
    slot.resumeAt = resumeAt;
    slot.test = test;
    slot.context = context;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle.IsSet() || handle.slot >= slots.size())
        return;
    Slot& slot = slots[handle.slot];
    if (!slot.inUse || slot.generation != handle.generation || slot.done)
        return;
    // Only marks the slot: a routine may stop itself, and its frame must not be destroyed while it
    // runs. It carries on to its next suspension and is not resumed after that.
    slot.stopped = true;
    needsCollect = true;
}

void RoutineScheduler::StopAllOf(const Behaviour& owner) {
    for (Slot& slot : slots) {
        if (slot.inUse && slot.owner == &owner && !slot.done) {
            slot.stopped = true;
            needsCollect = true;
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle.IsSet() || handle.slot >= slots.size())
        return false;
    const Slot& slot = slots[handle.slot];
    return slot.inUse && slot.generation == handle.generation && !slot.done && !slot.stopped;
}

std::size_t RoutineScheduler::LiveCount() const {
    std::size_t count = 0;
    for (const Slot& slot : slots)
        count += slot.inUse && !slot.done && !slot.stopped ? 1 : 0;
    return count;
}

void RoutineScheduler::BeginFrame() {
    frameEpoch = epoch++;
}

void RoutineScheduler::BeginPhysicsStep() {
    stepEpoch = epoch++;
}

bool RoutineScheduler::Due(const Slot& s, Wait kind, double now) const {
    if (!s.inUse || s.stopped || s.done || s.running)
        return false;
    if (kind == Wait::PhysicsStep)
        return s.wait == Wait::PhysicsStep && s.waitEpoch <= stepEpoch;
    // Covers Frame, Seconds and Until alike, so even Seconds(0) or a predicate that is already
    // true waits for a later frame.
    if (s.waitEpoch > frameEpoch)
        return false;
    switch (s.wait) {
        case Wait::Frame:
            return true;
        case Wait::Seconds:
            return now + TimeSlack >= s.resumeAt;
        case Wait::Until:
            return s.test(s.context);
        default:
            return false;
    }
}

void RoutineScheduler::ResumePhysicsStep() {
    epoch++;
    // The count is fixed here because a resumed routine may start others, which append to order;
    // they have already run their first step in Start.
    const std::size_t count = order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = order[i];
        if (Due(slots[index], Wait::PhysicsStep, 0.0))
            Resume(index);
    }
}

void RoutineScheduler::ResumeFramePass(double now) {
    epoch++;
    const std::size_t count = order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = order[i];
        if (Due(slots[index], Wait::Frame, now))
            Resume(index);
    }
}

void RoutineScheduler::Collect() {
    if (!needsCollect)
        return;
    needsCollect = false;
    for (std::uint32_t index : order) {
        Slot& slot = slots[index];
        if (!(slot.stopped || slot.done))
            continue;
        // A running frame is still on the stack, so it is left for a later Collect.
        if (slot.running) {
            needsCollect = true;
            continue;
        }
        // Take the frame out first: destroying it runs local destructors, which may stop
        // other routines and touch the slots.
        Routine::Handle frame = slot.frame;
        slot.frame = {};
        slot.inUse = false;
        slot.owner = nullptr;
        freeSlots.push_back(index);
        if (frame)
            frame.destroy();
    }
    // Removing entries inside the loop would upset the walk; erase_if keeps the remaining routines
    // in start order.
    std::erase_if(order, [this](std::uint32_t index) { return !slots[index].inUse; });
}

void RoutineScheduler::StopAll() {
    for (Slot& slot : slots) {
        if (slot.inUse)
            slot.stopped = true;
    }
    needsCollect = true;
    Collect();
}
