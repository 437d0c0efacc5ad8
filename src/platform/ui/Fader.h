#pragma once

#include "platform/core/Component.h"

// Animates the opacity of its object's interface subtree every time the object becomes
// active: from `from` to `to` over `seconds` of game time, then holds `to`.
class Fader : public Component {
public:
    float from = 0.0f;
    float to = 1.0f;
    float seconds = 1.0f;
    float delay = 0.0f;

    void OnEnable() override;
    [[nodiscard]] float Opacity() const;

private:
    double startedAt = 0.0;
};
