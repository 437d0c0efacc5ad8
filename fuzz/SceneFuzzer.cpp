#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/Registrations.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"

#ifndef HEARTRUN_ASSETS_DIR
#define HEARTRUN_ASSETS_DIR "assets"
#endif

namespace {

const TypeRegistry& Registry() {
    static TypeRegistry* const registry = [] {
        auto* all = new TypeRegistry;  // for the process's life: inputs run until it ends
        RegisterAllTypes(*all);
        return all;
    }();
    return *registry;
}

}  // namespace

// Any text must build into a scene or be refused with problems that name their file, never
// both and never neither. Templates come from the game's own folder, so uses of the real
// templates are built too; a fresh loader per input keeps one input from shaping the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SceneLoader loader(Registry(), HEARTRUN_ASSETS_DIR);
    std::vector<SceneError> errors;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Result<std::unique_ptr<Scene>> scene = loader.LoadText(text, "fuzz.json", 1, &errors);
    if (scene.IsOk() == !errors.empty())
        std::abort();
    for (const SceneError& error : errors) {
        if (error.file.empty() || error.message.empty())
            std::abort();
    }
    return 0;
}
