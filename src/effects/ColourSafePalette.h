#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

// Recolours walls, projectiles and hearts while the colour-safe setting is on, so that they
// differ in brightness as well as hue: dark walls, mid-bright projectiles, bright hearts. Their
// shapes already differ. The scene's own colours come back when the setting is switched off.
class ColourSafePalette final : public Behaviour {
public:
    static constexpr glm::vec4 WallColour{0.1f, 0.14f, 0.5f, 1.0f};
    static constexpr glm::vec4 ProjectileColour{1.0f, 0.55f, 0.0f, 1.0f};
    static constexpr glm::vec4 HeartColour{1.0f, 0.96f, 0.62f, 1.0f};

    void OnFrame() override;

private:
    struct Recoloured {
        ObjectHandle drawn;  // a collected heart or a checkpoint's wall may go before the level does
        glm::vec4 own{1.0f};
        glm::vec4 safe{1.0f};
    };
    void Collect();
    void Apply(bool safe);

    std::vector<Recoloured> recoloured;
    bool applied = false;
    bool isCollected = false;
};
