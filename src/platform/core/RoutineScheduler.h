#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Handles.h"
#include "platform/core/Routine.h"

class Behaviour;

// Owns every routine frame. Resumption passes walk routines in start order and only
// resume those whose wait began before the pass (or the frame) started, so nothing
// resumes twice in one pass and nothing resumes inside the call that started its wait.
class RoutineScheduler {
public:
    enum class Wait : std::uint8_t { None, Seconds, Frame, PhysicsStep, Until };

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Behaviour& owner);
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
    [[nodiscard]] std::size_t LiveCount() const;

    // Called by the engine: the frame's passes.
    void BeginFrame();
    void BeginPhysicsStep();
    void ResumePhysicsStep();
    void ResumeFramePass(double now);
    // Frees the frames of stopped and finished routines; never called from inside one.
    void Collect();
    void StopAll();

    // Called by the waits.
    void SetWait(std::uint32_t slot, Wait kind, double resumeAt, bool (*test)(void*), void* context);

private:
    struct Slot {
        Routine::Handle frame{};
        Behaviour* owner = nullptr;
        std::uint32_t generation = 0;
        std::uint64_t waitEpoch = 0;
        double resumeAt = 0.0;
        bool (*test)(void*) = nullptr;
        void* context = nullptr;
        Wait wait = Wait::None;
        bool running = false;
        bool stopped = false;
        bool done = false;
        bool inUse = false;
    };

    void Resume(std::uint32_t slot);
    [[nodiscard]] bool Due(const Slot& s, Wait kind, double now) const;

    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> order;  // live slots in start order
    std::uint64_t epoch = 1;
    std::uint64_t frameEpoch = 0;
    std::uint64_t stepEpoch = 0;
    bool needsCollect = false;
};
