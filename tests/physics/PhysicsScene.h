/*
 * Wraps a TestScene so that physics tests can build objects, attach colliders and recorders, and
 * advance time one physics step per frame. Tests add their objects first, then call Start or
 * Steps, and read contacts from a recorder or counters from the world's last step.
 */
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestScene.h"

// Writes down every contact its object is told of, by the other collider's object name.
class ContactRecorder final : public Behaviour {
public:
    std::vector<std::string> contacts;
    void OnTriggerContact(Collider& other) override { contacts.push_back(other.Object().Name()); }
};

// A test scene whose frames each run exactly one physics step.
class PhysicsScene {
public:
    // Feeds both the engine's physicsStep and the frame length passed to Frames; if the two
    // differed, a frame could run no step or several, and per-step counts would be wrong.
    static constexpr double Step = 0.02;

    PhysicsScene() : scene(Settings()) {}

    SceneObject& Add(std::string name, glm::vec3 position = glm::vec3(0.0f), SceneObject* parent = nullptr) {
        SceneObject& object = scene.Add(std::move(name), parent);
        object.SetPosition(position);
        return object;
    }
    BoxCollider& AddBox(SceneObject& object, glm::vec3 size = glm::vec3(1.0f), bool isTrigger = false) {
        auto& box = object.Attach<BoxCollider>();
        box.size = size;
        box.isTrigger = isTrigger;
        return box;
    }
    ContactRecorder& Record(SceneObject& object) { return object.Attach<ContactRecorder>(); }

    void Start() { scene.Start(); }
    // Starts the scene on the first call.
    void Steps(int count = 1) { scene.Frames(count, Step); }

    [[nodiscard]] PhysicsWorld& World() { return scene.GetEngine().Physics(); }
    [[nodiscard]] const PhysicsWorld::StepStats& LastStep() { return World().LastStep(); }
    [[nodiscard]] Scene& GetScene() { return scene.GetScene(); }
    [[nodiscard]] TestScene& Test() { return scene; }

private:
    // Static because it runs while the scene member is still being constructed.
    static EngineSettings Settings() {
        EngineSettings settings;
        settings.physicsStep = static_cast<float>(Step);
        return settings;
    }

    TestScene scene;
};
