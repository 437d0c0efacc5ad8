/*
 * Repaints selected renderers once the level is populated and puts their own look back on demand.
 * The first frame walks the scene and stores an original and a safe look for each match; from then
 * on the setting is compared with the last applied state, and materials are written only when the
 * two differ. Collection must finish before anything is applied, because the originals are read
 * from the live materials.
 */
#include "effects/ColourSafePalette.h"

#include <optional>
#include <string_view>

#include "hazards/VillainCannon.h"
#include "level/CheckPoint.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "settings/Settings.h"

namespace {

struct SafeLook {
    glm::vec4 colour{1.0f};
    float emission = -1.0f;
};

// The emission left at its default of -1 for walls means that they keep their own glow. An
// unlisted tag gives no look, and the object is left alone.
std::optional<SafeLook> SafeLookOf(std::string_view tag) {
    if (tag == "Muralla")
        return SafeLook{ColourSafePalette::WallColour};
    if (tag == "PinkHeart")
        return SafeLook{ColourSafePalette::HeartColour, ColourSafePalette::HeartEmission};
    if (tag == "Black Heart")
        return SafeLook{ColourSafePalette::BlackHeartColour, ColourSafePalette::HeartEmission};
    if (tag == "Torpedo" || tag == "Missile" || tag == "Mine" || tag == "Cañon")
        return SafeLook{ColourSafePalette::ProjectileColour, ColourSafePalette::HazardEmission};
    if (tag == "Villano")
        return SafeLook{ColourSafePalette::VillainColour, ColourSafePalette::TunnelEmission};
    return std::nullopt;
}

}  // namespace

// Pools fill their rings in their first-frame hooks, which have all run when the first OnFrame
// comes; every wall, heart and projectile of the level exists by then.
void ColourSafePalette::OnFrame() {
    if (!isCollected) {
        Collect();
        // Runs whatever the setting is, so that the applied flag matches the materials before the
        // comparison below.
        Apply(Settings::ColourSafe());
        isCollected = true;
    }
    // The setting can change mid-level, from the settings screen.
    const bool safe = Settings::ColourSafe();
    if (safe != applied)
        Apply(safe);
}

// A renderer reached twice, through a parent and by its own tag, gets two entries with the same
// originals, since nothing is recoloured during the walk. The later entry's safe look wins.
void ColourSafePalette::Collect() {
    recoloured.clear();
    std::vector<MeshRenderer*> renderers;
    for (const auto& object : Object().OwnerScene().Objects()) {
        // The tunnel's sections carry no tag; their mesh names them.
        const MeshRenderer* section = object->GetComponent<MeshRenderer>();
        if (section != nullptr && section->mesh == TunnelMesh) {
            // Takes only the section's own renderer, so objects parented under it do not turn
            // tunnel grey.
            CollectDrawn(*object, Look{TunnelColour, TunnelEmission}, renderers, false);
            continue;
        }
        if (object->GetComponent<CheckPoint>() != nullptr) {
            CollectDrawn(*object, Look{CheckpointColour, TunnelEmission}, renderers);
            continue;
        }
        const std::optional<SafeLook> safe = SafeLookOf(object->Tag());
        if (!safe)
            continue;
        const Look look{safe->colour, safe->emission};
        CollectDrawn(*object, look, renderers);
        // A cannon's trigger carries the tag; the cannon it shows is a separate object.
        const VillainCannon* cannon = object->GetComponent<VillainCannon>();
        if (cannon != nullptr && cannon->cannon != nullptr)
            CollectDrawn(*cannon->cannon, look, renderers);
    }
}

void ColourSafePalette::CollectDrawn(const SceneObject& object, Look safe,
                                     std::vector<MeshRenderer*>& renderers, bool withChildren) {
    renderers.clear();
    if (withChildren)
        object.GetComponentsInChildren<MeshRenderer>(renderers, true);
    else if (MeshRenderer* own = object.GetComponent<MeshRenderer>())
        renderers.push_back(own);
    for (MeshRenderer* renderer : renderers) {
        const Material& own = renderer->GetMaterial();
        // Resolved here, once, so that applying needs no special case for a negative emission.
        const float emission = safe.emission < 0.0f ? own.emission : safe.emission;
        recoloured.push_back({renderer->Object().Handle(), own.color, TintFor(safe.colour, renderer->Mesh()),
                              own.emission, emission, own.greyVertices});
    }
}

void ColourSafePalette::Apply(bool safe) {
    for (const Recoloured& entry : recoloured) {
        // Looked up through the handle at each switch, so an entry whose object or renderer has
        // gone is skipped.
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
    // A black vertex counts 0.5 and a white one 1, the weights adding up to 1. An all-black mesh
    // has mean 0.5 and lift 2, so a target channel of 0.1 becomes 0.2; alpha is not lifted.
    for (const MeshVertex& v : mesh->vertices)
        sum += 0.5f + 0.5f * glm::dot(v.color, glm::vec3(0.2126f, 0.7152f, 0.0722f));
    const float mean = sum / static_cast<float>(mesh->vertices.size());
    // Bounded, so a nearly black mesh is not lifted into a glare.
    const float lift = 1.0f / glm::clamp(mean, 0.25f, 1.0f);
    return glm::vec4(glm::vec3(target) * lift, target.a);
}
