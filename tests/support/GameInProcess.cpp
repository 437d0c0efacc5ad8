#include "support/GameInProcess.h"

#include <filesystem>

#include "app/Registrations.h"
#include "app/RunState.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"
#include "support/TestFolder.h"

namespace {

// Lets registration happen inside the initializer list, so the loader is constructed with a filled
// registry.
TypeRegistry& Registered(TypeRegistry& registry) {
    RegisterAllTypes(registry);
    return registry;
}

}  // namespace

GameInProcess::GameInProcess(const std::string& dataFolderPrefix)
    : GameInProcess(dataFolderPrefix, HEARTRUN_SOURCE_DIR "/assets") {}

GameInProcess::GameInProcess(const std::string& dataFolderPrefix, const std::string& assetsFolder)
    : source(HEARTRUN_SOURCE_DIR),
      data(FreshTestFolder(dataFolderPrefix)),
      loader(Registered(registry), assetsFolder) {
    Log::SetEchoToStderr(false);
    App::SetDataFolder(data);
    App::ClearQuitRequest();
    ResetRunState();
    EventLog::Clear();
    AssetRoot::SetRoot(assetsFolder);
    engine.SetSceneSource(&loader);
}

GameInProcess::~GameInProcess() {
    Log::SetEchoToStderr(true);
    App::SetDataFolder("");
    // With an error code the removal reports failure without throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}
