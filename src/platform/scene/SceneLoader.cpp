/*
 * Turns a scene index into a built scene: the index file gives a file name, that file's text is
 * parsed as JSON, and a SceneBuilder fills a new Scene from it. Build goes through SceneFile,
 * LoadFile and LoadText in that order. Problems are gathered as SceneError values, and a single
 * one in a scene turns its result into a failure. The index is read again for each question about
 * it, while the template library is a member shared by all builds.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneLimits.h"

using Json = nlohmann::json;

namespace {

// An index entry becomes a file name: it may not leave the scenes folder.
bool IsSceneFileName(const std::string& name) {
    // Six characters is the shortest name that fits: "a.json" passes, while a bare ".json" has
    // five.
    if (name.size() < 6 || !name.ends_with(".json") || name.front() == '.')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

constexpr int MaxSceneIndex = 99;

}  // namespace

// templates is built from the member assetsFolder, because the parameter has been moved from by
// then. assetsFolder must therefore stay declared before templates in the class.
SceneLoader::SceneLoader(const TypeRegistry& types, std::string folder)
    : assetsFolder(std::move(folder)), templates(types, assetsFolder) {}

SceneLoader::~SceneLoader() = default;

std::string SceneLoader::IndexFile() const {
    return assetsFolder + "/scenes/index.json";
}

// assets/scenes/index.json:
//   {"scenes": [
//       {"index": 0, "file": "menu.json"},
//       {"index": 1, "file": "level1.json"}
//   ]}
std::vector<SceneLoader::IndexEntry> SceneLoader::ReadIndex(std::vector<SceneError>& errors) const {
    // Holds only accepted entries, in file order. A bad entry is reported and skipped, so callers
    // can get usable entries and errors from the same call.
    std::vector<IndexEntry> entries;
    const std::string file = IndexFile();
    const Result<std::string> text = Files::ReadText(file, SceneLimits::MaxIndexFileBytes);
    if (!text) {
        errors.push_back(SceneError{file, "", "cannot read the scene index: " + text.Error()});
        return entries;
    }
    Json root;
    std::string syntax;
    if (!ParseJson(*text, root, syntax)) {
        errors.push_back(SceneError{file, "", syntax});
        return entries;
    }
    const auto scenes = root.is_object() ? root.find("scenes") : root.end();
    if (!root.is_object() || scenes == root.end() || !scenes->is_array()) {
        // The path is "/scenes" only when that key exists but is not an array; otherwise the file
        // as a whole is blamed.
        errors.push_back(SceneError{file, root.is_object() && scenes != root.end() ? "/scenes" : "",
                                    "expected {\"scenes\": [{\"index\": 0, \"file\": \"menu.json\"}, ...]}"});
        return entries;
    }
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& entry = (*scenes)[i];
        const std::string path = "/scenes/" + std::to_string(i);
        if (!entry.is_object()) {
            errors.push_back(SceneError{file, path, "expected {\"index\": N, \"file\": \"name.json\"}"});
            continue;
        }
        const auto index = entry.find("index");
        const auto name = entry.find("file");
        // An unknown key spoils the entry but does not end its checks, so a bad index or file name
        // in it is reported in the same pass.
        bool ok = true;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() != "index" && it.key() != "file") {
                errors.push_back(
                    SceneError{file, path + "/" + PointerKey(it.key()), "unknown key \"" + it.key() + "\""});
                ok = false;
            }
        }
        // The type is tested before the value is read. Reading 64 bits first means a number such
        // as 4294967296 is refused as too large instead of being narrowed to an int that looks
        // valid.
        if (index == entry.end() || !index->is_number_integer() || index->get<std::int64_t>() < 0 ||
            index->get<std::int64_t>() > MaxSceneIndex) {
            errors.push_back(SceneError{file, index == entry.end() ? path : path + "/index",
                                        "expected a scene index from 0 to " + std::to_string(MaxSceneIndex)});
            continue;
        }
        if (name == entry.end() || !name->is_string() || !IsSceneFileName(name->get<std::string>())) {
            errors.push_back(
                SceneError{file, name == entry.end() ? path : path + "/file",
                           "expected a file name in the scenes folder, such as \"level1.json\""});
            continue;
        }
        const int sceneIndex = index->get<int>();
        // Compares with accepted entries only: the first listing of an index stays and later ones
        // are refused. An entry dropped earlier does not claim its index.
        if (std::any_of(entries.begin(), entries.end(),
                        [&](const IndexEntry& e) { return e.index == sceneIndex; })) {
            errors.push_back(SceneError{file, path + "/index",
                                        "scene index " + std::to_string(sceneIndex) + " is listed twice"});
            continue;
        }
        if (ok)
            entries.push_back(IndexEntry{sceneIndex, name->get<std::string>()});
    }
    return entries;
}

// A listed scene is found even when other entries of the index are bad; their errors count only
// when the search fails.
Result<std::string> SceneLoader::SceneFile(int sceneIndex) const {
    std::vector<SceneError> errors;
    const std::vector<IndexEntry> entries = ReadIndex(errors);
    for (const IndexEntry& entry : entries) {
        if (entry.index == sceneIndex)
            return assetsFolder + "/scenes/" + entry.file;
    }
    // The wanted entry may be among the refused ones, so the index's own problems are reported
    // before claiming that no such scene is listed.
    if (!errors.empty())
        return Result<std::string>::Fail(SummaryOf(errors));
    std::string listed;
    for (const IndexEntry& entry : entries)
        listed += (listed.empty() ? "" : ", ") + std::to_string(entry.index);
    return Result<std::string>::Fail(IndexFile() + ": no scene " + std::to_string(sceneIndex) +
                                     (listed.empty() ? " (it lists none)" : " (it lists " + listed + ")"));
}

// Stricter than SceneFile: one bad entry fails the whole list, so a caller never takes a partial
// list for a full one.
Result<std::vector<int>> SceneLoader::SceneIndices() const {
    std::vector<SceneError> errors;
    const std::vector<IndexEntry> entries = ReadIndex(errors);
    if (!errors.empty())
        return Result<std::vector<int>>::Fail(SummaryOf(errors));
    std::vector<int> indices;
    for (const IndexEntry& entry : entries)
        indices.push_back(entry.index);
    return indices;
}

// Index errors are dropped here. True means that the index has a valid entry, not that the scene
// file exists or can be built.
bool SceneLoader::Has(int sceneIndex) const {
    std::vector<SceneError> errors;
    const std::vector<IndexEntry> entries = ReadIndex(errors);
    return std::any_of(entries.begin(), entries.end(),
                       [sceneIndex](const IndexEntry& entry) { return entry.index == sceneIndex; });
}

Result<std::unique_ptr<Scene>> SceneLoader::Build(int sceneIndex) {
    const Result<std::string> file = SceneFile(sceneIndex);
    if (!file)
        return Result<std::unique_ptr<Scene>>::Fail(file.Error());
    return LoadFile(*file, sceneIndex);
}

Result<std::unique_ptr<Scene>> SceneLoader::LoadFile(const std::string& path, int sceneIndex,
                                                     std::vector<SceneError>* errors) {
    const Result<std::string> text = Files::ReadText(path, SceneLimits::MaxSceneFileBytes);
    if (!text) {
        // The same error goes to the caller's list and into the failure text, so a caller that
        // passes no list still learns the reason.
        SceneError error{path, "", "cannot read the scene: " + text.Error()};
        if (errors != nullptr)
            errors->push_back(error);
        return Result<std::unique_ptr<Scene>>::Fail(error.Text());
    }
    return LoadText(*text, path, sceneIndex, errors);
}

Result<std::unique_ptr<Scene>> SceneLoader::LoadText(std::string_view text, const std::string& file,
                                                     int sceneIndex, std::vector<SceneError>* errors) {
    // Kept apart from the caller's list, which may already hold problems of other files, as it
    // does in CheckAll. Testing that list instead would fail a good scene for an earlier one's
    // errors.
    std::vector<SceneError> found;
    Json root;
    std::string syntax;
    std::unique_ptr<Scene> scene;
    if (!ParseJson(text, root, syntax)) {
        found.push_back(SceneError{file, "", syntax});
    } else {
        // Staging: this scene is handed over only when nothing in it was refused.
        scene = std::make_unique<Scene>(sceneIndex, std::filesystem::path(file).stem().string());
        // The builder is given the same list that decides the result below. Resolve must follow
        // BuildScene, and its problems refuse the scene just as much.
        SceneBuilder builder(templates, found);
        builder.BuildScene(*scene, root, file);
        builder.Resolve(*scene);
    }
    if (errors != nullptr)
        errors->insert(errors->end(), found.begin(), found.end());
    // On this path the partly built scene is destroyed with its unique_ptr.
    if (!found.empty())
        return Result<std::unique_ptr<Scene>>::Fail(SummaryOf(found));
    return scene;
}

// Goes on past every failure: a bad index entry or scene does not keep the remaining ones from
// being checked.
std::vector<SceneError> SceneLoader::CheckAll() {
    std::vector<SceneError> errors;
    const std::vector<IndexEntry> entries = ReadIndex(errors);
    for (const IndexEntry& entry : entries) {
        // The built scene is thrown away at once; its problems have already arrived through the
        // errors argument.
        static_cast<void>(LoadFile(assetsFolder + "/scenes/" + entry.file, entry.index, &errors));
    }
    // Goes by the files in the templates folder, so templates that no scene uses are checked too.
    for (const std::string& name : templates.Names()) {
        const std::vector<SceneError>& own = templates.ErrorsOf(name);
        errors.insert(errors.end(), own.begin(), own.end());
    }
    return errors;
}
