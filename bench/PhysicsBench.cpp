// The collision world of a long level: 2,000 static trigger boxes along 5,000 units, a
// static floor, and one running body with a capsule. Prints the CPU time of a physics step
// (sync, detection, contact dispatch) and of one set of queries (4 ray casts and a sphere
// cast), with the heap allocations of each once the world is warm (the collision library's
// included).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/AllocationCounter.h"

namespace {

// The collision library allocates through the engine's pool, which grows through the
// global allocator: one counter sees both.
std::uint64_t AllAllocations() {
    return AllocationCount();
}

// Sits on every hazard box and on the runner, so a contact has a receiver at either end and
// dispatch is part of the timed step. Only the runner's count is printed.
class HitCounter final : public Behaviour {
public:
    int hits = 0;
    void OnTriggerContact(Collider&) override { ++hits; }
};

using Clock = std::chrono::steady_clock;

// Converts to a floating-point count, so fractions of a microsecond survive.
double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Keeps every sample rather than a running sum, because a percentile needs them all. The caller
// reserves the space first, so Add does not reallocate during the measured loop.
struct Timing {
    std::vector<double> samples;
    void Add(Clock::duration d) { samples.push_back(Microseconds(d)); }
    [[nodiscard]] double Mean() const {
        double sum = 0.0;
        for (double s : samples)
            sum += s;
        return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
    }
    // Sorts the samples in place, so their time order is lost after the first call; Mean does not
    // depend on that order. The index is rounded down: for 9,600 samples and p = 0.99 it is 0.99 *
    // 9599 = 9503.01, so element 9503.
    [[nodiscard]] double Percentile(double p) {
        std::sort(samples.begin(), samples.end());
        // Must come before the index is computed: size() - 1 on an empty vector would wrap round
        // to a huge unsigned value.
        if (samples.empty())
            return 0.0;
        const auto at = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
        return samples[at];
    }
};

constexpr int Boxes = 2000;
constexpr float TrackLength = 5000.0f;
constexpr float StepAdvance = 0.5f;  // 25 units a second at 50 steps a second

}  // namespace

int main() {
    Log::SetEchoToStderr(false);

    Engine engine;
    auto owned = std::make_unique<Scene>(1, "bench");
    Scene& scene = *owned;
    // 5000 / 2000 gives a box every 2.5 units. The middle lane holds every third one, so the
    // runner meets a box each 7.5 units, or 15 steps.
    const float spacing = TrackLength / Boxes;
    for (int i = 0; i < Boxes; ++i) {
        SceneObject& box = scene.CreateObject("Hazard");
        // Three lanes; the runner keeps to the middle one and meets every third box.
        box.SetPosition(
            glm::vec3(static_cast<float>(i % 3 - 1) * 2.0f, 0.5f, static_cast<float>(i) * spacing));
        auto& collider = box.Attach<BoxCollider>();
        collider.isTrigger = true;
        box.Attach<HitCounter>();
    }
    SceneObject& floor = scene.CreateObject("Floor");
    floor.SetPosition(glm::vec3(0.0f, -0.5f, TrackLength * 0.5f));
    // The floor spans z from -10 to 5010 with its top at y = 0. The runner goes from -5 to 4995,
    // so it has floor under it for the whole run.
    floor.Attach<BoxCollider>().size = glm::vec3(8.0f, 1.0f, TrackLength + 20.0f);

    SceneObject& runner = scene.CreateObject("Runner");
    runner.SetPosition(glm::vec3(0.0f, 1.0f, -5.0f));
    auto& capsule = runner.Attach<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    runner.Attach<Body>();
    auto& runnerHits = runner.Attach<HitCounter>();
    // Only the owning pointer moves; the Scene stays where it is on the heap, so scene, runner and
    // runnerHits remain usable below.
    engine.SetScene(std::move(owned));
    // The loops below call Step on this world directly and never call engine.Frame, so the figures
    // hold no other per-frame work.
    PhysicsWorld& world = engine.Physics();

    CastHit hit;
    int queryHits = 0;
    // Looks ahead, down and to both sides from wherever the runner is now, then sweeps a sphere
    // ahead. The hits are summed and printed, so the result of each cast is used.
    auto runQueries = [&] {
        const glm::vec3 at = runner.Position();
        queryHits += Physics::RayCast(at, glm::vec3(0, 0, 1), 30.0f, hit) ? 1 : 0;
        queryHits += Physics::RayCast(at, glm::vec3(0, -1, 0), 5.0f, hit) ? 1 : 0;
        queryHits += Physics::RayCast(at, glm::vec3(-1, 0, 0), 5.0f, hit) ? 1 : 0;
        queryHits += Physics::RayCast(at, glm::vec3(1, 0, 0), 5.0f, hit) ? 1 : 0;
        queryHits += Physics::SphereCast(at, 0.4f, glm::vec3(0, 0, 1), 10.0f, hit) ? 1 : 0;
    };

    // Warm up over the first stretch: pair tables and pools reach their size.
    const int warmSteps = 400;
    for (int i = 0; i < warmSteps; ++i) {
        runner.Translate(glm::vec3(0, 0, StepAdvance), Space::World);
        world.Step(scene);
        runQueries();
    }

    // The warm-up covers 400 * 0.5 = 200 units, which leaves 4800 / 0.5 = 9,600 measured steps.
    const int steps =
        static_cast<int>((TrackLength - static_cast<float>(warmSteps) * StepAdvance) / StepAdvance);
    Timing stepTimes;
    Timing queryTimes;
    stepTimes.samples.reserve(static_cast<std::size_t>(steps));
    queryTimes.samples.reserve(static_cast<std::size_t>(steps));
    // Taken after the warm-up, so its contacts can be subtracted from the printed count.
    const int hitsBefore = runnerHits.hits;
    std::uint64_t stepAllocations = 0;
    std::uint64_t queryAllocations = 0;
    int synced = 0;
    int tested = 0;
    for (int i = 0; i < steps; ++i) {
        // The move comes before the counter and clock are read, so it is charged to neither the
        // step nor the queries.
        runner.Translate(glm::vec3(0, 0, StepAdvance), Space::World);
        std::uint64_t before = AllAllocations();
        const Clock::time_point start = Clock::now();
        world.Step(scene);
        // This one reading ends the step's interval and starts that of the queries.
        const Clock::time_point stepped = Clock::now();
        stepAllocations += AllAllocations() - before;
        before = AllAllocations();
        runQueries();
        const Clock::time_point queried = Clock::now();
        queryAllocations += AllAllocations() - before;
        // Samples are stored once both allocation counts are closed, so the bookkeeping cannot
        // show up in them.
        stepTimes.Add(stepped - start);
        queryTimes.Add(queried - stepped);
        // Read after each Step and added up, to be divided by the number of steps when printed.
        synced += world.LastStep().syncedColliders;
        tested += world.LastStep().testedPairs;
    }

    std::printf("collision world: %d static trigger boxes along %.0f units, a floor, one capsule body\n",
                Boxes, static_cast<double>(TrackLength));
    std::printf("  physics step (sync, detection, contacts): mean %.2f us, p99 %.2f us over %d steps\n",
                stepTimes.Mean(), stepTimes.Percentile(0.99), steps);
    std::printf("  4 ray casts + 1 sphere cast:              mean %.2f us, p99 %.2f us\n", queryTimes.Mean(),
                queryTimes.Percentile(0.99));
    std::printf("  colliders synced per step:  %.2f\n", static_cast<double>(synced) / steps);
    std::printf("  pairs tested per step:      %.2f\n", static_cast<double>(tested) / steps);
    std::printf("  contacts told to the runner: %d (queries hit %d times)\n", runnerHits.hits - hitsBefore,
                queryHits);
    std::printf("  allocations per step:       %.3f (%llu in %d steps)\n",
                static_cast<double>(stepAllocations) / steps,
                static_cast<unsigned long long>(stepAllocations), steps);
    std::printf("  allocations per query set:  %.3f (%llu in %d sets)\n",
                static_cast<double>(queryAllocations) / steps,
                static_cast<unsigned long long>(queryAllocations), steps);
    // The times are for reading only; a single allocation in either part is enough to fail the
    // run.
    return stepAllocations == 0 && queryAllocations == 0 ? 0 : 1;
}
