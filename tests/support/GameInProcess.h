#pragma once

#include <string>

#include "platform/core/Result.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"

// The game's scenes played in this process as the game plays them: every behaviour type
// registered, the source tree's assets, a fresh data folder of the test's own (removed at the
// end) and the cross-scene state reset, so no test sees another's progress.
class GameInProcess {
public:
    explicit GameInProcess(const std::string& dataFolderPrefix);
    // The same on another assets folder, with the layout of the source tree's.
    GameInProcess(const std::string& dataFolderPrefix, const std::string& assetsFolder);
    ~GameInProcess();
    GameInProcess(const GameInProcess&) = delete;
    GameInProcess& operator=(const GameInProcess&) = delete;

    [[nodiscard]] Status Load(int scene) { return engine.LoadSceneNow(scene); }

    const std::string source;
    const std::string data;

private:
    TypeRegistry registry;
    SceneLoader loader;

public:
    Engine engine;  // made after the loader it reads scenes from, and gone before it
};
