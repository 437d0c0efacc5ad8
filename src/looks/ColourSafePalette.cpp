#include "looks/ColourSafePalette.h"

#include "looks/SeenAs.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "settings/Settings.h"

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

ColourSafePalette::Look ColourSafePalette::LookOf(LookRole role) {
    switch (role) {
        case LookRole::Wall:
            return {WallColour};
        case LookRole::Hazard:
            return {ProjectileColour, HazardEmission};
        case LookRole::Heart:
            return {HeartColour, HeartEmission};
        case LookRole::BlackHeart:
            return {BlackHeartColour, HeartEmission};
        case LookRole::Ring:
            return {CheckpointColour, TunnelEmission};
        case LookRole::Villain:
            return {VillainColour, TunnelEmission};
        case LookRole::Tunnel:
            return {TunnelColour, TunnelEmission};
    }
    return {};
}

void ColourSafePalette::Collect() {
    recoloured.clear();
    std::vector<MeshRenderer*> renderers;
    for (const auto& object : Object().OwnerScene().Objects()) {
        const SeenAs* seen = object->GetComponent<SeenAs>();
        if (seen == nullptr)
            continue;
        // An unknown role was told when the object was made.
        if (const std::optional<LookRole> role = seen->Role())
            CollectDrawn(*object, LookOf(*role), renderers);
    }
}

void ColourSafePalette::CollectDrawn(const SceneObject& object, Look safe,
                                     std::vector<MeshRenderer*>& renderers) {
    renderers.clear();
    object.GetComponentsInChildren<MeshRenderer>(renderers, true);
    for (MeshRenderer* renderer : renderers) {
        const Material& own = renderer->GetMaterial();
        const float emission = safe.emission < 0.0f ? own.emission : safe.emission;
        recoloured.push_back({renderer->Object().Handle(), own.color, TintFor(safe.colour, renderer->Mesh()),
                              own.emission, emission, own.greyVertices});
    }
}

void ColourSafePalette::Apply(bool safe) {
    for (const Recoloured& entry : recoloured) {
        const SceneObject* drawn = entry.drawn.Get();
        MeshRenderer* renderer = drawn != nullptr ? drawn->GetComponent<MeshRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        renderer->GetMaterial().color = safe ? entry.safe : entry.own;
        renderer->GetMaterial().emission = safe ? entry.safeEmission : entry.ownEmission;
        renderer->GetMaterial().greyVertices = safe ? GreyVertices : entry.ownGrey;
    }
    applied = safe;
}

glm::vec4 ColourSafePalette::TintFor(glm::vec4 target, const MeshData* mesh) {
    if (mesh == nullptr || mesh->vertices.empty())
        return target;
    float sum = 0.0f;
    for (const MeshVertex& v : mesh->vertices)
        sum += 0.5f + 0.5f * glm::dot(v.color, glm::vec3(0.2126f, 0.7152f, 0.0722f));
    const float mean = sum / static_cast<float>(mesh->vertices.size());
    // Bounded, so a nearly black mesh is not lifted into a glare.
    const float lift = 1.0f / glm::clamp(mean, 0.25f, 1.0f);
    return glm::vec4(glm::vec3(target) * lift, target.a);
}
