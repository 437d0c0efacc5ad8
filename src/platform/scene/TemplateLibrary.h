#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/scene/SceneError.h"

class ObjectTemplate;
class TypeRegistry;

// The object templates of one assets folder (assets/templates/<Name>.json), each parsed
// and checked once, on first use, and kept for the library's life.
class TemplateLibrary {
public:
    TemplateLibrary(const TypeRegistry& registry, std::string assetsFolder);
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    // The template, or the first problem of its file.
    [[nodiscard]] Result<const ObjectTemplate*> Get(std::string_view name);
    // As Get, for a field that names a template: a template may name itself there (a
    // spawner of its own kind), which as a nested copy would never end.
    [[nodiscard]] Result<const ObjectTemplate*> Reference(std::string_view name);
    // Every problem of the template's file (empty when it loads).
    [[nodiscard]] const std::vector<SceneError>& ErrorsOf(std::string_view name);
    // The names of every template file in the folder, sorted.
    [[nodiscard]] std::vector<std::string> Names() const;

    [[nodiscard]] const TypeRegistry& Registry() const { return registry; }
    [[nodiscard]] const std::string& AssetsFolder() const { return assetsFolder; }
    // "assets/templates/<name>.json" under this library's folder.
    [[nodiscard]] std::string FileOf(std::string_view name) const;

private:
    struct Entry {
        std::unique_ptr<ObjectTemplate> loaded;
        std::vector<SceneError> errors;
        bool loading = false;
        bool missing = false;
    };
    Entry& Load(std::string_view name);
    [[nodiscard]] bool ChainTooLong(std::string_view name) const;

    const TypeRegistry& registry;
    std::string assetsFolder;
    std::map<std::string, Entry, std::less<>> entries;
    int loadingDepth = 0;  // templates being checked, each inside the one before
};
