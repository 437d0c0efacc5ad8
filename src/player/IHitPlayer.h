#pragma once

#include <string_view>

// A hazard: the character calls this on the hazard it touches, just before it takes the hit.
class IHitPlayer {
public:
    virtual ~IHitPlayer() = default;
    virtual void OnHitThePlayer() = 0;
    // Whom the death screen names for the hit when it is not the hazard's own tag: a pooled
    // shot carries its kind's tag whoever fired it. Empty for the tag.
    [[nodiscard]] virtual std::string_view FiredBy() const { return {}; }
};
