// A tunnel runner at scale, as a game builds it: N static trigger boxes along 5,000 units
// of wall, M fast projectiles recycled ahead of the runner, a runner with a body that casts
// four rays and a sphere every physics step, and time advanced only by whole frames of
// 1/60 s for 120 simulated seconds. The same workload runs on other engines, so every
// number here (paths, seeds, sizes, rates) is fixed.
//
//   TunnelBench          the three standard sizes, one line each
//   TunnelBench N M      one size, for a script that alternates with another engine
//   TunnelBench N M general
//                        the same with every cast through the collision library's general
//                        test instead of the exact ones, to compare the counts
//
// Each line: N M sim_s wall_s ratio setup_s entered ray_hits sphere_hits proj_hits allocs
// hitch_s (ratio is simulated seconds per wall second; allocs counts heap allocations in the
// loop after its first second; hitch_s is the slowest frame of that first second, where the
// first physics steps fall: a hitch a player would see).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/AllocationCounter.h"

namespace {

constexpr float TunnelRadius = 4.0f;
constexpr float TunnelLength = 5000.0f;
constexpr float RunnerSpeed = 20.0f;
constexpr float RunnerTurnDegrees = 90.0f;  // per second, about the level axis
constexpr float ProjectileSpeed = 5.0f;
constexpr float ProjectileSpinDegrees = 50.0f;  // per second, about its own Z
constexpr float ProjectileLife = 6.0f;
constexpr float ProjectileRadius = 3.5f;  // distance from the axis
constexpr float AheadMin = 20.0f;
constexpr float AheadRange = 60.0f;
constexpr float CastLength = 10.0f;
constexpr double StepsPerSecond = 50.0;
constexpr double FrameSeconds = 1.0 / 60.0;
constexpr double SimulatedSeconds = 120.0;
constexpr std::uint32_t TriggerSeed = 12345;
constexpr std::uint32_t ProjectileSeed = 67890;
constexpr int WarmFrames = 60;

// The 32-bit generator the other engines use, so positions match bit for bit.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state(seed) {}
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state) / 4294967296.0;
    }

private:
    std::uint32_t state;
};

struct Counts {
    int entered = 0;
    int rayHits = 0;
    int sphereHits = 0;
    int projectileHits = 0;
};

glm::quat AboutZ(float radians) {
    return glm::angleAxis(radians, glm::vec3(0.0f, 0.0f, 1.0f));
}

// Switches itself off at the first contact; its shape stays for the casts.
class Trigger final : public Behaviour {
public:
    Counts* counts = nullptr;
    void OnTriggerContact(Collider& /*other*/) override {
        if (!on)
            return;
        on = false;
        ++counts->entered;
    }

private:
    bool on = true;
};

class Runner final : public Behaviour {
public:
    Counts* counts = nullptr;
    void OnPhysicsStep() override {
        ++steps;
        Place(Object(), steps);
        const glm::vec3 at = Object().Position();
        static constexpr glm::vec3 RayEnds[] = {{2.0f, 0.0f, CastLength},
                                                {0.0f, 2.0f, CastLength},
                                                {-2.0f, 0.0f, CastLength},
                                                {0.0f, -2.0f, CastLength}};
        CastHit hit;
        for (const glm::vec3& end : RayEnds) {
            if (Physics::RayCast(at, end, glm::length(end), hit))
                ++counts->rayHits;
        }
        if (Physics::SphereCast(at, 0.5f, glm::vec3(0.0f, 0.0f, 1.0f), CastLength, hit))
            ++counts->sphereHits;
    }

    static void Place(SceneObject& object, int step) {
        const double t = step / StepsPerSecond;
        const auto angle = static_cast<float>(glm::radians(RunnerTurnDegrees) * t);
        // Local Y points at the axis: the runner stands on the wall.
        object.SetPose(glm::vec3(TunnelRadius * std::cos(angle), TunnelRadius * std::sin(angle),
                                 static_cast<float>(RunnerSpeed * t)),
                       AboutZ(angle + glm::radians(90.0f)));
    }

private:
    int steps = 0;
};

// Spawn points share one generator, drawn in creation order.
struct Spawner {
    Lcg random{ProjectileSeed};
    const SceneObject* runner = nullptr;

    glm::vec3 Next(float baseZ) {
        const auto angle = static_cast<float>(2.0 * glm::pi<double>() * random.Next());
        const auto z = static_cast<float>(baseZ + AheadMin + AheadRange * random.Next());
        return glm::vec3(ProjectileRadius * std::cos(angle), ProjectileRadius * std::sin(angle), z);
    }
};

class Projectile final : public Behaviour {
public:
    Counts* counts = nullptr;
    Spawner* spawner = nullptr;
    glm::vec3 spawn{0.0f};
    float age = 0.0f;

    void OnFrame() override {
        age += static_cast<float>(FrameSeconds);
        if (age >= ProjectileLife) {
            age = 0.0f;
            spawn = spawner->Next(spawner->runner->Position().z);
        }
        Pose();
    }
    void OnTriggerContact(Collider& /*other*/) override { ++counts->projectileHits; }

    void Pose() {
        Object().SetPose(spawn + glm::vec3(0.0f, 0.0f, ProjectileSpeed * age),
                         AboutZ(glm::radians(ProjectileSpinDegrees) * age));
    }
};

struct RunResult {
    double wallSeconds = 0.0;
    double setupSeconds = 0.0;
    double hitchSeconds = 0.0;
    double simulatedSeconds = 0.0;
    std::uint64_t allocations = 0;
    Counts counts;
};

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<Scene> BuildTunnel(int triggers, int projectiles, Counts& counts, Spawner& spawner) {
    auto scene = std::make_unique<Scene>(1, "tunnel");
    scene->queriesHitTriggers = true;

    SceneObject& runner = scene->CreateObject("Runner");
    runner.Attach<Body>();
    auto& capsule = runner.Attach<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    capsule.direction = 1;
    runner.Attach<Runner>().counts = &counts;
    Runner::Place(runner, 0);
    spawner.runner = &runner;

    Lcg random(TriggerSeed);
    for (int i = 0; i < triggers; ++i) {
        SceneObject& object = scene->CreateObject("Trigger");
        const float z = TunnelLength * (static_cast<float>(i) + 0.5f) / static_cast<float>(triggers);
        const auto angle = static_cast<float>(2.0 * glm::pi<double>() * random.Next());
        object.SetPosition(glm::vec3(TunnelRadius * std::cos(angle), TunnelRadius * std::sin(angle), z));
        object.SetRotation(AboutZ(angle));
        auto& box = object.Attach<BoxCollider>();
        box.isTrigger = true;
        object.Attach<Trigger>().counts = &counts;
    }

    for (int i = 0; i < projectiles; ++i) {
        SceneObject& object = scene->CreateObject("Projectile");
        auto& shape = object.Attach<CapsuleCollider>();
        shape.isTrigger = true;
        shape.radius = 0.15f;
        shape.height = 0.6f;
        shape.direction = 2;
        auto& projectile = object.Attach<Projectile>();
        projectile.counts = &counts;
        projectile.spawner = &spawner;
        projectile.spawn = spawner.Next(0.0f);
        projectile.age = ProjectileLife * static_cast<float>(i) / static_cast<float>(projectiles);
        projectile.Pose();
    }
    return scene;
}

RunResult Run(int triggers, int projectiles, bool exactShapeTests = true) {
    RunResult result;
    Engine engine;
    engine.Physics().SetExactShapeTests(exactShapeTests);
    Spawner spawner;
    const Clock::time_point setupStart = Clock::now();
    engine.SetScene(BuildTunnel(triggers, projectiles, result.counts, spawner));
    result.setupSeconds = SecondsSince(setupStart);

    const auto frames = static_cast<int>(std::lround(SimulatedSeconds / FrameSeconds));
    std::uint64_t allocationsBefore = AllocationCount();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        // Pools and scratch lists reach their size in the first second.
        if (i == WarmFrames)
            allocationsBefore = AllocationCount();
        const Clock::time_point frameStart = Clock::now();
        engine.Frame(FrameSeconds);
        if (i < WarmFrames)
            result.hitchSeconds = std::max(result.hitchSeconds, SecondsSince(frameStart));
    }
    result.wallSeconds = SecondsSince(start);
    result.allocations = AllocationCount() - allocationsBefore;
    result.simulatedSeconds = engine.Now();
    return result;
}

void Print(int triggers, int projectiles, const RunResult& r) {
    std::printf("%d %d %.3f %.3f %.2f %.4f %d %d %d %d %llu %.5f\n", triggers, projectiles,
                r.simulatedSeconds, r.wallSeconds, r.simulatedSeconds / r.wallSeconds, r.setupSeconds,
                r.counts.entered, r.counts.rayHits, r.counts.sphereHits, r.counts.projectileHits,
                static_cast<unsigned long long>(r.allocations), r.hitchSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetEchoToStderr(false);
    if (argc == 3 || argc == 4) {
        const int triggers = std::atoi(argv[1]);
        const int projectiles = std::atoi(argv[2]);
        const bool general = argc == 4 && std::string_view(argv[3]) == "general";
        if (triggers < 0 || projectiles < 0 || (argc == 4 && !general)) {
            std::fprintf(stderr,
                         "usage: TunnelBench [N M [general]]  (N triggers, M projectiles, both >= 0)\n");
            return 2;
        }
        Print(triggers, projectiles, Run(triggers, projectiles, !general));
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: TunnelBench [N M [general]]\n");
        return 2;
    }
    std::printf("tunnel: N triggers, M projectiles, 120 s at 60 frames and 50 steps a second\n");
    std::printf(
        "N M sim_s wall_s sim_per_wall setup_s entered ray_hits sphere_hits proj_hits allocs hitch_s\n");
    constexpr int Sizes[][2] = {{500, 50}, {2000, 200}, {8000, 800}};
    bool allocationFree = true;
    for (const auto& size : Sizes) {
        const RunResult r = Run(size[0], size[1]);
        Print(size[0], size[1], r);
        allocationFree = allocationFree && r.allocations == 0;
    }
    return allocationFree ? 0 : 1;
}
