#pragma once

#include <filesystem>
#include <string>

#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"

// The game's scenes as a benchmark loads them: every behaviour type registered, the source
// tree's assets, and a fresh data folder of the benchmark's own, removed when it ends, so no
// run reads or changes a player's save.
class BenchGame {
public:
    explicit BenchGame(const std::string& dataFolderName);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    const std::filesystem::path source;
    const std::filesystem::path data;
    TypeRegistry registry;
    SceneLoader loader;
};
