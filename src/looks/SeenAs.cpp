#include "looks/SeenAs.h"

#include <array>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/QuotedInput.h"
#include "platform/core/SceneObject.h"

namespace {

constexpr std::array<std::pair<std::string_view, LookRole>, 7> Roles{{
    {"wall", LookRole::Wall},
    {"hazard", LookRole::Hazard},
    {"heart", LookRole::Heart},
    {"blackHeart", LookRole::BlackHeart},
    {"ring", LookRole::Ring},
    {"villain", LookRole::Villain},
    {"tunnel", LookRole::Tunnel},
}};

}  // namespace

void SeenAs::OnCreate() {
    if (!Role()) {
        Log::Error(
            "effects", Object().Path(),
            "#SeenAs: unknown role " + QuotedInput::Of(role) + " (" + RoleNames + "); it keeps its own look");
    }
}

std::optional<LookRole> SeenAs::RoleNamed(std::string_view name) {
    for (const auto& [roleName, value] : Roles) {
        if (roleName == name)
            return value;
    }
    return std::nullopt;
}
