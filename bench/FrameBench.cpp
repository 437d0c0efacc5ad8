// A frame of the engine under load: 10,000 behaviours with a per-frame hook and 2,000
// routines waiting on seconds, frames and physics steps. Prints the CPU time per frame and
// the heap allocations per frame once the frame loop is warm.
#include <chrono>
#include <cstdio>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/AllocationCounter.h"

namespace {

class Spinner final : public Behaviour {
public:
    void OnFrame() override { Object().Rotate(glm::vec3(0, 0, 90.0f * Time::Frame())); }
};

class Waiter final : public Behaviour {
public:
    int kind = 0;
    int resumes = 0;
    void OnCreate() override { StartRoutine(Wait()); }

private:
    Routine Wait() {
        for (;;) {
            switch (kind % 4) {
                case 0: co_await Seconds(0.25); break;
                case 1: co_await NextFrame(); break;
                case 2: co_await NextPhysicsStep(); break;
                default: co_await Until([this] { return resumes % 2 == 0 || Time::Now() > 0.0; }); break;
            }
            ++resumes;
        }
    }
};

}  // namespace

int main() {
    Log::SetEchoToStderr(false);
    Engine engine;
    auto scene = std::make_unique<Scene>(1, "bench");
    for (int i = 0; i < 10000; ++i) scene->CreateObject("Spinner").Attach<Spinner>();
    for (int i = 0; i < 2000; ++i) scene->CreateObject("Waiter").Attach<Waiter>().kind = i;
    engine.SetScene(std::move(scene));

    constexpr double Dt = 1.0 / 60.0;
    for (int i = 0; i < 120; ++i) engine.Frame(Dt);  // warm up: pools and vectors reach size

    constexpr int Frames = 600;
    const std::uint64_t allocationsBefore = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Frames; ++i) engine.Frame(Dt);
    const auto end = std::chrono::steady_clock::now();
    const std::uint64_t allocations = AllocationCount() - allocationsBefore;

    const double microseconds = std::chrono::duration<double, std::micro>(end - start).count() / Frames;
    std::printf("frame with 10000 per-frame behaviours and 2000 waiting routines:\n");
    std::printf("  time per frame:        %.1f us\n", microseconds);
    std::printf("  allocations per frame: %.3f (%llu in %d frames)\n", static_cast<double>(allocations) / Frames,
                static_cast<unsigned long long>(allocations), Frames);
    std::printf("  live routines:         %zu\n", engine.Routines().LiveCount());
    return allocations == 0 ? 0 : 1;
}
