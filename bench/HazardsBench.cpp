// A level section under fire: 200 pooled projectiles in flight (100 torpedoes, 50 homing
// missiles, 50 mines thrown by the villain), the villain steering away from walls with its
// four rays, and the character in the middle of it. Prints the CPU time per frame and the
// heap allocations per frame once the rings are built and every ring has turned over,
// the collision library's included (it allocates through the engine's pool).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Registrations.h"
#include "hazards/MinaSpawn.h"
#include "hazards/Muralla.h"
#include "hazards/SpawnTorpedos.h"
#include "hazards/TorpedoPooler.h"
#include "hazards/VillainMove.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeRegistry.h"
#include "player/Shield.h"
#include "progress/GData.h"
#include "support/AllocationCounter.h"

namespace {

// Fires the launchers at the rates that keep each ring in flight: a ring of n projectiles
// living t seconds, fired k at a time, gets a volley every k t / n seconds.
class Barrage final : public Behaviour {
public:
    SpawnTorpedos* torpedoes = nullptr;  // volleys of five
    SpawnTorpedos* missiles = nullptr;   // volleys of five
    MinaSpawn* mines = nullptr;          // ten targets per throw
    // A little slower than the lifetimes, so a projectile has ended when its turn comes again.
    double torpedoEvery = 5.0 * 6.05 / 100.0;
    double missileEvery = 5.0 * 2.02 / 50.0;
    double throwEvery = 10.0 * 2.8 / 50.0;

    void OnFrame() override {
        const double now = Time::Now();
        for (; nextTorpedo <= now; nextTorpedo += torpedoEvery)
            torpedoes->ShootTorpedos();
        for (; nextMissile <= now; nextMissile += missileEvery)
            missiles->ShootTorpedos();
        for (; nextThrow <= now; nextThrow += throwEvery)
            mines->OnTriggerShooter();
    }

private:
    double nextTorpedo = 0.0;
    double nextMissile = 0.0;
    double nextThrow = 0.0;
};

const ObjectTemplate* Template(TemplateLibrary& library, const char* name) {
    Result<const ObjectTemplate*> found = library.Get(name);
    if (!found.IsOk()) {
        std::fprintf(stderr, "template %s: %s\n", name, found.Error().c_str());
        std::exit(2);
    }
    return *found;
}

SceneObject& Add(Scene& scene, const char* name, glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f),
                 SceneObject* parent = nullptr) {
    SceneObject& object = scene.CreateObject(name, parent);
    object.SetPosition(position);
    object.SetEulerAngles(euler);
    return object;
}

int CountActive(const TorpedoPooler& pool) {
    int active = 0;
    for (const auto& [tag, ring] : pool.poolDictionary) {
        for (std::size_t i = 0; i < ring.Size(); ++i) {
            const SceneObject* copy = ring.At(i);
            active += copy != nullptr && copy->IsActive() ? 1 : 0;
        }
    }
    return active;
}

}  // namespace

int main() {
    Log::SetEchoToStderr(false);
    TypeRegistry registry;
    RegisterAllTypes(registry);
    TemplateLibrary library(
        registry, (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());

    Engine engine;
    auto owned = std::make_unique<Scene>(1, "hazards bench");
    Scene& scene = *owned;
    scene.queriesHitTriggers = false;

    SceneObject& boom = Add(scene, "BOOM", glm::vec3(0.0f));
    boom.Attach<SoundSource>();

    // The character stands in the barrage, as at a respawn point: torpedoes cross it and
    // missiles home on it, but without a PlayerComponent its contacts change nothing.
    SceneObject& rig = Add(scene, "Player", glm::vec3(0.0f, -3.0f, 0.0f));
    rig.Attach<Body>();
    SceneObject& character = Add(scene, "Character", glm::vec3(0.0f, -3.0f, 0.0f), glm::vec3(0.0f), &rig);
    character.SetTag("Player");
    character.Attach<CapsuleCollider>().isTrigger = true;
    SceneObject& shieldHolder =
        Add(scene, "Shield", glm::vec3(0.0f, -3.0f, 0.0f), glm::vec3(0.0f), &character);
    auto& shield = shieldHolder.Attach<Shield>();
    shield.player = &character;
    shield.radius = 0.5f;

    auto& pool = Add(scene, "Pool", glm::vec3(0.0f)).Attach<TorpedoPooler>();
    pool.pools = {{"Torpedo0", Template(library, "Torpedo0"), 100},
                  {"Missile", Template(library, "Missile"), 50},
                  {"Mine", Template(library, "Mine"), 50}};

    // Volleys come down five lanes from ahead of the villain, across the character's path.
    auto& torpedoes = Add(scene, "Torpedo Launcher", glm::vec3(0.0f)).Attach<SpawnTorpedos>();
    torpedoes.theTag = "Torpedo0";
    auto& missiles = Add(scene, "Missile Launcher", glm::vec3(0.0f)).Attach<SpawnTorpedos>();
    missiles.theTag = "Missile";
    for (int i = 0; i < 5; ++i) {
        const float x = 4.0f * static_cast<float>(i - 2);
        torpedoes.spawnPoints.push_back(
            &Add(scene, "Torpedo Launch", glm::vec3(x, -3.0f, 25.0f), glm::vec3(0.0f, 180.0f, 0.0f)));
        missiles.spawnPoints.push_back(
            &Add(scene, "Missile Launch", glm::vec3(x, 8.0f, 25.0f), glm::vec3(0.0f, 180.0f, 0.0f)));
    }

    // The villain with its four ray origins around it and walls for them to see.
    SceneObject& villain = Add(scene, "Villain", glm::vec3(0.0f, 4.0f, 30.0f));
    villain.SetTag("Villano");
    villain.Attach<Animator>();
    auto& steering = villain.Attach<VillainMove>();
    const char* sides[] = {"Derecha", "Arriba", "Izquierda", "Abajo"};
    const glm::vec3 offsets[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    const glm::vec3 looks[] = {{0, 90, 0}, {-90, 0, 0}, {0, -90, 0}, {90, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        steering.origins[static_cast<std::size_t>(i)] =
            &Add(scene, sides[i], villain.Position() + offsets[i], looks[i], &villain);
    }
    steering.centro = &Add(scene, "Centre", glm::vec3(0.0f, 4.0f, 30.0f));
    steering.rayDist = 3.0f;
    steering.movSpeed = 2.0f;
    for (const glm::vec3 wall : {glm::vec3(3.0f, 4.0f, 30.0f), glm::vec3(0.0f, 7.0f, 30.0f)}) {
        SceneObject& object = Add(scene, "Wall", wall);
        object.SetTag("Muralla");
        object.Attach<BoxCollider>();
        object.Attach<Muralla>();
    }
    auto& mines = Add(scene, "Mine Launcher", glm::vec3(0.0f)).Attach<MinaSpawn>();
    mines.theTag = "Mine";
    for (int i = 0; i < 10; ++i) {
        const float angle = glm::radians(36.0f * static_cast<float>(i));
        mines.objsMinas.push_back(&Add(
            scene, "Mine Target", glm::vec3(6.0f * std::cos(angle), 4.0f + 6.0f * std::sin(angle), 24.0f)));
    }

    auto& barrage = Add(scene, "Barrage", glm::vec3(0.0f)).Attach<Barrage>();
    barrage.torpedoes = &torpedoes;
    barrage.missiles = &missiles;
    barrage.mines = &mines;

    engine.SetScene(std::move(owned));
    GData::shieldCount = 0;

    constexpr double Dt = 1.0 / 60.0;
    for (int i = 0; i < 600; ++i)
        engine.Frame(Dt);  // 10 s: rings built, every ring turned over

    constexpr int Frames = 1800;
    int minInFlight = 1 << 30;
    const std::uint64_t oursBefore = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Frames; ++i) {
        engine.Frame(Dt);
        if (i % 60 == 0)
            minInFlight = std::min(minInFlight, CountActive(pool));
    }
    const auto end = std::chrono::steady_clock::now();
    const std::uint64_t ours = AllocationCount() - oursBefore;

    const double microseconds = std::chrono::duration<double, std::micro>(end - start).count() / Frames;
    std::printf("level section with pooled projectiles in flight and the villain steering:\n");
    std::printf("  projectiles in flight:            at least %d of %d\n", minInFlight, 200);
    std::printf("  time per frame:                   %.1f us\n", microseconds);
    std::printf("  allocations per frame:            %.3f (%llu in %d frames)\n",
                static_cast<double>(ours) / Frames, static_cast<unsigned long long>(ours), Frames);
    std::printf("  warnings logged:                  %zu\n", Log::CountOf(LogLevel::Warning));
    return ours == 0 ? 0 : 1;
}
