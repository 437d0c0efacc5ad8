#pragma once

#include <gtest/gtest.h>
#include <string>

#include "app/Registrations.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

// The real main menu, loaded from the game's assets with every registered type.
class LoadedMenu {
public:
    LoadedMenu() : registry(Filled(registryStorage)), loader(registry, HEARTRUN_SOURCE_DIR "/assets") {
        Log::SetEchoToStderr(false);
        engine.SetSceneSource(&loader);
        const Status loaded = engine.LoadSceneNow(0);
        EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
        engine.Frame(Frame);
    }
    ~LoadedMenu() { Log::SetEchoToStderr(true); }

    static constexpr double Frame = 1.0 / 60.0;

    [[nodiscard]] SceneObject* Find(const std::string& name) { return engine.ActiveScene().Find(name); }
    [[nodiscard]] bool Shown(const std::string& name) { return Find(name) != nullptr; }
    [[nodiscard]] std::string Text(const std::string& name) {
        SceneObject* object = Find(name);
        TextLabel* label = object != nullptr ? object->GetComponent<TextLabel>() : nullptr;
        return label != nullptr ? label->Text() : "<no label " + name + ">";
    }
    // A press as a player's touch or a script gives it; false when no such control shows.
    bool Press(const std::string& name) {
        SceneObject* object = Find(name);
        if (object == nullptr)
            return false;
        engine.QueuePress(*object);
        engine.Frame(Frame);
        return true;
    }
    void Run(double seconds) {
        // Part of a frame counts as a whole one: 0.02 seconds runs two frames, and zero or less
        // runs none.
        for (double t = 0.0; t < seconds; t += Frame)
            engine.Frame(Frame);
    }
    [[nodiscard]] bool Listed(int sceneIndex) const { return loader.Has(sceneIndex); }

    // Declaration order matters: the storage must exist before Filled registers into it, and the
    // loader takes the filled registry. The engine comes last, so it is destroyed before the
    // loader it points to.
    TypeRegistry registryStorage;
    TypeRegistry& registry;
    SceneLoader loader;
    Engine engine;

private:
    static TypeRegistry& Filled(TypeRegistry& r) {
        RegisterAllTypes(r);
        return r;
    }
};
