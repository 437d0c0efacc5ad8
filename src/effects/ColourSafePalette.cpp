#include "effects/ColourSafePalette.h"

#include <optional>
#include <string_view>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "settings/Settings.h"

namespace {

std::optional<glm::vec4> SafeColourOf(std::string_view tag) {
    if (tag == "Muralla")
        return ColourSafePalette::WallColour;
    if (tag == "PinkHeart")
        return ColourSafePalette::HeartColour;
    if (tag == "Torpedo" || tag == "Missile" || tag == "Mine")
        return ColourSafePalette::ProjectileColour;
    return std::nullopt;
}

}  // namespace

// Pools fill their rings in their first-frame hooks, which have all run when the first OnFrame
// comes; every wall, heart and projectile of the level exists by then.
void ColourSafePalette::OnFrame() {
    if (!isCollected) {
        Collect();
        Apply(Settings::ColourSafe());
        isCollected = true;
    }
    // The setting can change mid-level, from the settings screen.
    const bool safe = Settings::ColourSafe();
    if (safe != applied)
        Apply(safe);
}

void ColourSafePalette::Collect() {
    recoloured.clear();
    std::vector<MeshRenderer*> renderers;
    for (const auto& object : Object().OwnerScene().Objects()) {
        const std::optional<glm::vec4> safe = SafeColourOf(object->Tag());
        if (!safe)
            continue;
        renderers.clear();
        object->GetComponentsInChildren<MeshRenderer>(renderers, true);
        for (MeshRenderer* renderer : renderers)
            recoloured.push_back({renderer->Object().Handle(), renderer->GetMaterial().color, *safe});
    }
}

void ColourSafePalette::Apply(bool safe) {
    for (const Recoloured& entry : recoloured) {
        const SceneObject* drawn = entry.drawn.Get();
        MeshRenderer* renderer = drawn != nullptr ? drawn->GetComponent<MeshRenderer>() : nullptr;
        if (renderer != nullptr)
            renderer->GetMaterial().color = safe ? entry.safe : entry.own;
    }
    applied = safe;
}
