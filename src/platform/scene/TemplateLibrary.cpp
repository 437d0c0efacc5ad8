/*
 * Loads object templates by name, checks each with a trial copy and remembers the outcome, good or
 * bad. Load does this work, and Get, Reference and ErrorsOf present its entry in different ways.
 * Building a trial copy can lead back into the library for further templates, so the loading flag
 * catches cycles and loadingDepth limits how deep such loads nest.
 */
#include "platform/scene/TemplateLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/Files.h"
#include "platform/core/Scene.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneLimits.h"

namespace {

// A template name becomes a file name: it may not leave the templates folder.
bool IsTemplateName(std::string_view name) {
    if (name.empty() || name.front() == '.')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

}  // namespace

TemplateLibrary::TemplateLibrary(const TypeRegistry& types, std::string folder)
    : registry(types), assetsFolder(std::move(folder)) {}

TemplateLibrary::~TemplateLibrary() = default;

std::string TemplateLibrary::FileOf(std::string_view name) const {
    return assetsFolder + "/templates/" + std::string(name) + ".json";
}

TemplateLibrary::Entry& TemplateLibrary::Load(std::string_view name) {
    if (auto it = entries.find(name); it != entries.end())
        return it->second;
    // The entry is stored before anything can fail, so a bad name or unreadable file is remembered
    // and not tried again. The reference is held while nested loads add entries, so the container
    // must keep references valid on insertion.
    Entry& entry = entries[std::string(name)];
    const std::string file = FileOf(name);
    if (!IsTemplateName(name)) {
        entry.missing = true;
        entry.errors.push_back(SceneError{file, "", "not a template name"});
        return entry;
    }
    const Result<std::string> text = Files::ReadText(file, SceneLimits::MaxTemplateFileBytes);
    if (!text) {
        entry.missing = true;
        entry.errors.push_back(SceneError{file, "", "cannot read the template: " + text.Error()});
        return entry;
    }
    auto data = std::make_unique<ObjectTemplate::Data>();
    data->name = std::string(name);
    data->file = file;
    data->library = this;
    std::string syntax;
    if (!ParseJson(*text, data->root, syntax)) {
        entry.errors.push_back(SceneError{file, "", syntax});
        return entry;
    }
    // The flag and the loaded template must both be in place before the trial copy: a nested
    // request for this name finds this entry, where Get refuses it and Reference hands out the
    // unfinished template.
    entry.loading = true;
    ++loadingDepth;
    entry.loaded.reset(new ObjectTemplate(std::move(data)));
    // A trial copy, thrown away, checks every type, field, value and reference inside the
    // template once; references into the scene wait for a real copy.
    {
        Scene scratch;
        SceneBuilder builder(*this, entry.errors, SceneBuilder::Mode::CheckTemplate);
        builder.BuildCopy(scratch, *entry.loaded->data, nullptr, "");
        builder.Resolve(scratch);
    }
    entry.loading = false;
    --loadingDepth;
    // A refused template is destroyed only after the scratch scene is gone. Pointers that
    // Reference gave out during the check end here.
    if (!entry.errors.empty())
        entry.loaded.reset();
    return entry;
}

// With 16 templates being loaded, a seventeenth new name is refused. A name already in entries
// passes at any depth, because Load returns it without building another copy.
bool TemplateLibrary::ChainTooLong(std::string_view name) const {
    return loadingDepth >= SceneLimits::MaxTemplateChain && entries.find(name) == entries.end();
}

Result<const ObjectTemplate*> TemplateLibrary::Get(std::string_view name) {
    // Checking a template copies the templates it uses, and so on down the chain: the stack
    // must not follow a chain of any length. Not remembered, so the template alone still loads.
    if (ChainTooLong(name)) {
        return Result<const ObjectTemplate*>::Fail("templates are copied inside one another more than " +
                                                   std::to_string(SceneLimits::MaxTemplateChain) + " deep");
    }
    Entry& entry = Load(name);
    // Tested before the errors, which are still incomplete during a check. If A copies B and B
    // copies A, the second request for A stops here instead of recursing without end.
    if (entry.loading)
        return Result<const ObjectTemplate*>::Fail("template \"" + std::string(name) + "\" contains itself");
    // Relies on Load adding an error whenever it sets missing, since front() needs a non-empty
    // list.
    if (entry.missing) {
        return Result<const ObjectTemplate*>::Fail("no template \"" + std::string(name) + "\" (" +
                                                   entry.errors.front().Text() + ")");
    }
    if (!entry.errors.empty()) {
        return Result<const ObjectTemplate*>::Fail("template \"" + std::string(name) +
                                                   "\" is refused: " + SummaryOf(entry.errors));
    }
    return static_cast<const ObjectTemplate*>(entry.loaded.get());
}

// Unlike Get, accepts a template that is still being checked, so a template may refer to itself
// without containing itself.
Result<const ObjectTemplate*> TemplateLibrary::Reference(std::string_view name) {
    // Must come before Load, which would start the nested check. Get repeats the test and supplies
    // the failure text.
    if (ChainTooLong(name))
        return Get(name);
    Entry& entry = Load(name);
    if (entry.loading && entry.loaded)
        return static_cast<const ObjectTemplate*>(entry.loaded.get());
    return Get(name);
}

// Loads and checks the template on first use, so an empty list means it was accepted, unless its
// check is still running.
const std::vector<SceneError>& TemplateLibrary::ErrorsOf(std::string_view name) {
    return Load(name).errors;
}

std::vector<std::string> TemplateLibrary::Names() const {
    std::vector<std::string> names;
    // With an error code the iterator does not throw on a folder it cannot open: the list is then
    // empty. An error midway ends the walk and keeps the names found so far.
    std::error_code error;
    std::filesystem::directory_iterator it(assetsFolder + "/templates", error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() == ".json")
            names.push_back(path.stem().string());
    }
    // Directory order is unspecified; sorting gives reports built from this list a steady order.
    std::sort(names.begin(), names.end());
    return names;
}
