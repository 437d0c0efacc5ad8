#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "looks/SeenAs.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class MeshRenderer;
struct MeshData;

// Recolours things by what they are to the eye (their SeenAs role: walls, hazards, hearts, the
// tunnel...) while the colour-safe setting is on, so that they differ in brightness as well as
// hue: very dark walls on a mid-dark grey tunnel; bright
// projectiles, mines and cannons; the black heart brighter still and the pink hearts brightest.
// The two hearts share a mesh, so they also keep apart on the blue-yellow axis that red-green
// deficiencies keep. The scene's own colours come back when the setting is switched off.
class ColourSafePalette final : public Behaviour {
public:
    static constexpr glm::vec4 WallColour{0.05f, 0.07f, 0.3f, 1.0f};
    static constexpr glm::vec4 ProjectileColour{0.86f, 0.43f, 0.0f, 1.0f};
    static constexpr glm::vec4 HeartColour{1.0f, 0.96f, 0.62f, 1.0f};
    static constexpr glm::vec4 BlackHeartColour{0.8f, 0.66f, 0.96f, 1.0f};
    // Projectiles are small and mostly seen from behind, in their own shade; hearts meet each
    // chapter's own light. Self-lit, both keep their band wherever they are.
    static constexpr float HazardEmission = 1.0f;
    static constexpr float HeartEmission = 1.0f;
    // Recoloured meshes keep only the brightness of their own vertex colours: a missile's red
    // fins under an orange tint would be the dark red that protanopia loses.
    static constexpr float GreyVertices = 1.0f;
    // The chapters' pale tunnels would swallow bright hazards and hearts: while the palette is on,
    // the tunnel takes a mid-dark grey, which no deficiency shifts, between walls and hazards.
    static constexpr glm::vec4 TunnelColour{0.28f, 0.28f, 0.28f, 1.0f};
    // Self-lit: the chapters' lights would move it out of its band.
    static constexpr float TunnelEmission = 1.0f;
    // The villain's violet, seen with protanopia, is as bright as the orange of the shots it
    // fires in front of it: it takes a near-black grey, below the tunnel and far from the shots.
    static constexpr glm::vec4 VillainColour{0.1f, 0.1f, 0.1f, 1.0f};
    // A checkpoint's green ring sits where hazards fly through it, and with deuteranopia green
    // and orange come out equally bright: the ring takes a grey a step above the tunnel's, and is
    // see-through enough that hearts and shots behind it keep their own brightness.
    static constexpr glm::vec4 CheckpointColour{0.4f, 0.4f, 0.4f, 0.25f};

    void OnFrame() override;

    // The material colour that draws `target` on a mesh whose vertex colours, seen in grey
    // (see GreyVertices), are darker than white: a torpedo's grey body would turn orange brown.
    [[nodiscard]] static glm::vec4 TintFor(glm::vec4 target, const MeshData* mesh);

private:
    struct Recoloured {
        ObjectHandle drawn;  // a collected heart or a checkpoint's wall may go before the level does
        glm::vec4 own{1.0f};
        glm::vec4 safe{1.0f};
        float ownEmission = 0.0f;
        float safeEmission = 0.0f;
        float ownGrey = 0.0f;
    };
    struct Look {
        glm::vec4 colour{1.0f};
        float emission = -1.0f;  // below 0: the renderer's own
    };
    [[nodiscard]] static Look LookOf(LookRole role);
    void Collect();
    void CollectDrawn(const SceneObject& object, Look safe, std::vector<MeshRenderer*>& renderers);
    void Apply(bool safe);

    std::vector<Recoloured> recoloured;
    bool applied = false;
    bool isCollected = false;
};
