#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "hazards/IPooledTorpedo.h"
#include "hazards/IShootObstacle.h"
#include "hazards/TorpedoPooler.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "support/TestScene.h"

// Records each time the pool hands its object out.
class SpawnRecorder final : public Behaviour, public IPooledTorpedo {
public:
    std::vector<double> spawnTimes;
    std::vector<glm::vec3> spawnPositions;
    void OnTorpedoSpawn() override {
        spawnTimes.push_back(Time::Now());
        spawnPositions.push_back(Object().Position());
    }
};

// Fires a launcher from inside a physics step, where a trigger contact would.
class StepFirer final : public Behaviour {
public:
    IShootObstacle* launcher = nullptr;
    int pending = 0;
    void OnPhysicsStep() override {
        for (; pending > 0; --pending)
            launcher->OnTriggerShooter();
    }
};

// Counts the physics steps, to tell frames that ran one from frames that did not.
class StepCounter final : public Behaviour {
public:
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
};

// The scene object "BOOM" with its explosion sound.
inline SoundSource& AddBoom(TestScene& scene) {
    return scene.Add("BOOM").Attach<SoundSource>();
}

// A pool whose rings hold objects the test builds, for launchers that need no templates.
// The pool builds its (empty) rings on its first frame, so this runs one frame first.
inline TorpedoPooler& AddManualPool(TestScene& scene) {
    auto& pool = scene.Add("Pool").Attach<TorpedoPooler>();
    scene.Frames(1);
    return pool;
}

inline void AddRing(TorpedoPooler& pool, const std::string& tag, const std::vector<SceneObject*>& objects) {
    TorpedoPooler::Ring ring;
    for (SceneObject* object : objects) {
        object->SetActive(false);
        ring.Append(*object);
    }
    pool.poolDictionary[tag] = ring;
}

// Objects carrying a SpawnRecorder, started with the scene.
inline std::vector<SceneObject*> AddRecorders(TestScene& scene, const std::string& prefix, int count) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < count; ++i) {
        SceneObject& object = scene.Add(prefix + std::to_string(i));
        object.Attach<SpawnRecorder>();
        scene.Awaken(object);
        objects.push_back(&object);
    }
    return objects;
}

inline bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-3f) {
    return glm::length(a - b) <= tolerance;
}
