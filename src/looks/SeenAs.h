#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"

// What a thing is to the eye, whatever its own colours, class or tag.
enum class LookRole { Wall, Hazard, Heart, BlackHeart, Ring, Villain, Tunnel };

// Says what its object, children included, is to the eye, for looks that go by what a thing is
// rather than how the scene painted it (the colour-safe palette). A role the game does not know
// is logged when the object is made, and the object keeps its own look.
class SeenAs final : public Behaviour {
public:
    std::string role;  // wall, hazard, heart, blackHeart, ring, villain or tunnel

    void OnCreate() override;

    [[nodiscard]] std::optional<LookRole> Role() const { return RoleNamed(role); }

    [[nodiscard]] static std::optional<LookRole> RoleNamed(std::string_view name);
    static constexpr const char* RoleNames = "wall, hazard, heart, blackHeart, ring, villain, tunnel";
};
