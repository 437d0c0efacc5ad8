#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/LiveList.h"

// The scene's directional light: it shines along its object's +Z. The first live one in the
// active scene lights everything; without one a soft default light from above is used.
class Light : public Component {
public:
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.42f, 0.45f, 0.55f};

    ~Light() override;
    void OnCreate() override;

    [[nodiscard]] static const Light* Main();
    [[nodiscard]] glm::vec3 Direction() const;

private:
    LiveEntry<Light> live;
};
