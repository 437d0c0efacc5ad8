#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class MeshRenderer;
struct MeshData;

// Recolours walls, hazards and hearts while the colour-safe setting is on, so that they differ in
// brightness as well as hue: dark walls; mid-bright projectiles, mines and cannons; bright hearts.
// The two hearts share a mesh, so they keep apart on the blue-yellow axis that red-green
// deficiencies keep. The scene's own colours come back when the setting is switched off.
class ColourSafePalette final : public Behaviour {
public:
    static constexpr glm::vec4 WallColour{0.1f, 0.14f, 0.5f, 1.0f};
    static constexpr glm::vec4 ProjectileColour{1.0f, 0.55f, 0.0f, 1.0f};
    static constexpr glm::vec4 HeartColour{1.0f, 0.96f, 0.62f, 1.0f};
    static constexpr glm::vec4 BlackHeartColour{0.7f, 0.88f, 1.0f, 1.0f};
    // Projectiles are small and mostly seen from behind, in their own shade: self-lit, they keep
    // their band wherever they fly.
    static constexpr float HazardEmission = 1.0f;

    void OnFrame() override;

    // The material colour that draws `target` on a mesh whose own vertex colours are darker
    // than white (a torpedo's grey body would turn orange into brown).
    [[nodiscard]] static glm::vec4 TintFor(glm::vec4 target, const MeshData* mesh);

private:
    struct Recoloured {
        ObjectHandle drawn;  // a collected heart or a checkpoint's wall may go before the level does
        glm::vec4 own{1.0f};
        glm::vec4 safe{1.0f};
        float ownEmission = 0.0f;
        float safeEmission = 0.0f;
    };
    struct Look {
        glm::vec4 colour{1.0f};
        float emission = -1.0f;  // below 0: the renderer's own
    };
    void Collect();
    void CollectDrawn(const SceneObject& object, Look safe, std::vector<MeshRenderer*>& renderers);
    void Apply(bool safe);

    std::vector<Recoloured> recoloured;
    bool applied = false;
    bool isCollected = false;
};
