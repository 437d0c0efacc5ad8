#include "player/Shield.h"

#include <algorithm>

#include "platform/audio/SoundSource.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/EventLog.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/IHitPlayer.h"
#include "player/IShowsShields.h"
#include "progress/GData.h"

namespace {
constexpr float CastDistance = 10.0f;
constexpr double WindowSeconds = 0.6;

// The collider of a wall that the character is let through: its box, else its mesh.
Collider* WallCollider(const SceneObject& wall) {
    if (auto* box = wall.GetComponent<BoxCollider>())
        return box;
    if (auto* mesh = wall.GetComponent<MeshCollider>())
        return mesh;
    return nullptr;
}
}  // namespace

constexpr std::size_t WallsInAWindow = 16;  // room kept so a window never allocates

void Shield::OnCreate() {
    passedWalls.reserve(WallsInAWindow);
    if (player != nullptr)
        playerCapsule = player->GetComponent<CapsuleCollider>();
    if (playerCapsule == nullptr)
        Log::Error("player", Object().Path(), ": no capsule collider on the player; walls are not passed");
}

void Shield::OnFrame() {
    DebugDraw::WireSphere(Object().Position(), radius, glm::vec4(1, 0, 0, 1));
    if (GData::shieldCount > 0) {
        SphereCast();
        if (shieldPs != nullptr)
            shieldPs->SetActive(true);
    } else if (shieldPs != nullptr) {
        shieldPs->SetActive(false);
    }
}

void Shield::SphereCast() {
    CastHit hit;
    if (!Physics::SphereCast(Object().Position(), radius, glm::vec3(0.0f, 0.0f, 1.0f), CastDistance, hit))
        return;
    SceneObject* struck = hit.object;
    if (struck == nullptr)
        return;
    // The tag is tested first, so a wall that also implements IHitPlayer is let through and stays
    // active instead of being switched off.
    if (struck->CompareTag("Muralla")) {
        LetThrough(*struck);
    } else if (struck->GetComponent<IHitPlayer>() != nullptr) {
        struck->SetActive(false);
    } else {
        // Striking anything else costs no shield and opens no window.
        return;
    }
    // With three shields, two hazards struck 0.2 s apart cost one shield: the second finds c_R
    // set, and the count stays at 2.
    if (!c_R)
        StartRoutine(DoThing(struck->Handle()));
    if (GData::shieldCount < 0)
        GData::shieldCount = 0;
}

Routine Shield::DoThing(ObjectHandle struck) {
    c_R = true;
    GData::shieldCount = GData::shieldCount - 1;
    // The report names what the shield saved the character from.
    const SceneObject* saved = struck.Get();
    EventLog::Record("shield", saved == nullptr ? "" : saved->Tag().empty() ? saved->Name() : saved->Tag());
    Haptics::Vibrate(Haptics::Short);
    if (shieldSource != nullptr)
        shieldSource->Play();
    if (SceneObject* ui = SceneObject::Find("UI Manager")) {
        if (auto* shown = ui->GetComponent<IShowsShields>())
            shown->OnShieldSpent();
    }
    co_await Seconds(WindowSeconds);
    c_R = false;
    if (shieldSource != nullptr)
        shieldSource->Stop();
    StopLettingThrough();
}

void Shield::LetThrough(SceneObject& wall) {
    Collider* collider = WallCollider(wall);
    if (collider == nullptr || playerCapsule == nullptr)
        return;
    // Contacts are ignored only between this capsule and this collider, so the wall still acts on
    // other objects.
    Physics::IgnoreContacts(*playerCapsule, *collider, true);
    const ObjectHandle handle = wall.Handle();
    // The cast can strike the same wall on many frames of one window, and the search keeps it
    // listed once.
    if (std::find(passedWalls.begin(), passedWalls.end(), handle) == passedWalls.end())
        passedWalls.push_back(handle);
}

void Shield::StopLettingThrough() {
    for (const ObjectHandle& handle : passedWalls) {
        SceneObject* wall = handle.Get();
        // A wall whose handle no longer yields an object has no contacts to restore.
        if (wall == nullptr || playerCapsule == nullptr)
            continue;
        if (Collider* collider = WallCollider(*wall))
            Physics::IgnoreContacts(*playerCapsule, *collider, false);
    }
    passedWalls.clear();
}
