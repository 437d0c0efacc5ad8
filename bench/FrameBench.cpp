// A frame of the engine under load: 10,000 behaviours with a per-frame hook and 2,000
// routines waiting on seconds, frames and physics steps. Prints the CPU time per frame and
// the heap allocations per frame once the frame loop is warm.
#include <chrono>
#include <cstdio>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "support/AllocationCounter.h"

namespace {

// The flag sets the cost of the hook. One branch turns the object through its transform and the
// other only adds to a float, so the gap between the two runs is the price of 10,000 rotations a
// frame.
class Spinner final : public Behaviour {
public:
    bool turns = true;
    float angle = 0.0f;
    void OnFrame() override {
        if (turns) {
            Object().Rotate(glm::vec3(0, 0, 90.0f * Time::Frame()));
        } else {
            angle += Time::Frame();
        }
    }
};

// Holds one routine whose loop has no exit, so it keeps waiting and resuming through the whole
// measurement.
class Waiter final : public Behaviour {
public:
    int kind = 0;
    int resumes = 0;
    void OnCreate() override { StartRoutine(Wait()); }

private:
    Routine Wait() {
        for (;;) {
            // kind is read on every pass, so a value assigned after Attach still decides the next
            // wait. Kinds 0 to 1999 give each of the four cases 500 routines.
            switch (kind % 4) {
                case 0:
                    co_await Seconds(0.25);
                    break;
                case 1:
                    co_await NextFrame();
                    break;
                case 2:
                    co_await NextPhysicsStep();
                    break;
                default:
                    // Holds at once on the first pass, as resumes is 0; after the clock has passed
                    // zero it holds whatever the count.
                    co_await Until([this] { return resumes % 2 == 0 || Time::Now() > 0.0; });
                    break;
            }
            ++resumes;
        }
    }
};

struct Figures {
    double microsecondsPerFrame = 0.0;
    std::uint64_t allocations = 0;
    std::size_t liveRoutines = 0;
};

constexpr int Frames = 600;

// Each call builds its own engine and scene, so the second run starts with no objects or routines
// left from the first.
Figures Measure(bool spinnersTurn) {
    Engine engine;
    auto scene = std::make_unique<Scene>(1, "bench");
    for (int i = 0; i < 10000; ++i)
        scene->CreateObject("Spinner").Attach<Spinner>().turns = spinnersTurn;
    for (int i = 0; i < 2000; ++i)
        scene->CreateObject("Waiter").Attach<Waiter>().kind = i;
    engine.SetScene(std::move(scene));

    constexpr double Dt = 1.0 / 60.0;
    // 120 frames are 2 s of game time, so the 0.25 s waits come round about eight times before
    // counting starts.
    for (int i = 0; i < 120; ++i)
        engine.Frame(Dt);  // warm up: pools and vectors reach size

    const std::uint64_t allocationsBefore = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Frames; ++i)
        engine.Frame(Dt);
    const auto end = std::chrono::steady_clock::now();
    Figures figures;
    figures.allocations = AllocationCount() - allocationsBefore;
    figures.microsecondsPerFrame = std::chrono::duration<double, std::micro>(end - start).count() / Frames;
    figures.liveRoutines = engine.Routines().LiveCount();
    return figures;
}

}  // namespace

int main() {
    Log::SetEchoToStderr(false);
    const Figures idle = Measure(false);
    const Figures turning = Measure(true);
    std::printf("frame with 10000 per-frame behaviours and 2000 waiting routines:\n");
    std::printf("  time per frame, hooks that only count:   %.1f us\n", idle.microsecondsPerFrame);
    std::printf("  time per frame, each hook turns its object: %.1f us\n", turning.microsecondsPerFrame);
    // Both runs share one figure over 1,200 frames. A single allocation prints as 0.001 and still
    // makes the exit code 1.
    const std::uint64_t allocations = idle.allocations + turning.allocations;
    std::printf("  allocations per frame: %.3f (%llu in %d frames)\n",
                static_cast<double>(allocations) / (2 * Frames), static_cast<unsigned long long>(allocations),
                2 * Frames);
    std::printf("  live routines:         %zu\n", turning.liveRoutines);
    return allocations == 0 ? 0 : 1;
}
