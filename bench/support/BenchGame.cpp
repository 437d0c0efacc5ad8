/*
 * Prepares the folders, type registry and loader for a benchmark that loads the game's scenes, and
 * deletes the data folder on destruction.
 */
#include "support/BenchGame.h"

#include "app/Registrations.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"

namespace {

std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    // Clears what a run that never reached its destructor left behind.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Hands back its argument so the initializer list can fill registry before loader's constructor
// receives it; registry must stay declared ahead of loader.
TypeRegistry& Registered(TypeRegistry& registry) {
    RegisterAllTypes(registry);
    return registry;
}

}  // namespace

// Three parent steps lead from bench/support/BenchGame.cpp to the source root.
BenchGame::BenchGame(const std::string& dataFolderName)
    : source(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path()),
      data(FreshFolder(dataFolderName)),
      loader(Registered(registry), (source / "assets").string()) {
    Log::SetEchoToStderr(false);
    App::SetDataFolder(data.string());
    AssetRoot::SetRoot((source / "assets").string());
}

BenchGame::~BenchGame() {
    std::filesystem::remove_all(data);
}
