#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Runtime.h"
#include "platform/scene/SceneError.h"
#include "platform/scene/TemplateLibrary.h"

class Scene;
class TypeRegistry;

// Builds scenes from the JSON files of an assets folder: assets/scenes/index.json maps scene
// indices to files. A scene is built into a fresh, unstarted scene and handed over only when
// every object, field and reference in it was accepted, so nothing half-loaded ever runs.
class SceneLoader final : public ISceneSource {
public:
    SceneLoader(const TypeRegistry& registry, std::string assetsFolder);
    ~SceneLoader() override;

    [[nodiscard]] Result<std::unique_ptr<Scene>> Build(int sceneIndex) override;

    // A scene file by its path (tests and tools); `errors`, when given, receives every problem.
    [[nodiscard]] Result<std::unique_ptr<Scene>> LoadFile(const std::string& path, int sceneIndex,
                                                          std::vector<SceneError>* errors = nullptr);
    // Scene JSON text; `file` names it in errors.
    [[nodiscard]] Result<std::unique_ptr<Scene>> LoadText(std::string_view text, const std::string& file,
                                                          int sceneIndex,
                                                          std::vector<SceneError>* errors = nullptr);

    // The scene file listed for the index, as a path under the assets folder.
    [[nodiscard]] Result<std::string> SceneFile(int sceneIndex) const;
    // The indices listed in the index, in order.
    [[nodiscard]] Result<std::vector<int>> SceneIndices() const;
    // Whether the index lists a scene for this index (an unreadable index lists none).
    [[nodiscard]] bool Has(int sceneIndex) const override;

    // Every problem of the index, of every scene it lists and of every template.
    [[nodiscard]] std::vector<SceneError> CheckAll();

    [[nodiscard]] TemplateLibrary& Templates() { return templates; }
    [[nodiscard]] const std::string& AssetsFolder() const { return assetsFolder; }

private:
    struct IndexEntry {
        int index = 0;
        std::string file;
    };
    [[nodiscard]] std::vector<IndexEntry> ReadIndex(std::vector<SceneError>& errors) const;
    [[nodiscard]] std::string IndexFile() const;

    std::string assetsFolder;
    TemplateLibrary templates;
};
