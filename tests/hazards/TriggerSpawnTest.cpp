/*
 * Checks which contacts make a TriggerSpawn volume fire and which launcher it picks. VolumeRig
 * sets up a player and a projectile, both with colliders and bodies, and a trigger box at z = 10.
 * Tests either pass one of the colliders to OnTriggerContact directly or move the objects and let
 * the scene's frames report the contact. CountingLauncher takes the place of a real launcher and
 * counts the OnTriggerShooter calls that reach it.
 */
#include <gtest/gtest.h>

#include "hazards/HazardRig.h"
#include "hazards/TriggerSpawn.h"
#include "player/PlayerComponent.h"

namespace {

class CountingLauncher final : public Behaviour, public IShootObstacle {
public:
    int fired = 0;
    void OnTriggerShooter() override { ++fired; }
};

struct VolumeRig {
    TestScene scene;
    SceneObject* volume = nullptr;
    CapsuleCollider* playerCollider = nullptr;
    SphereCollider* otherCollider = nullptr;

    VolumeRig() {
        SceneObject& character = scene.Add("Character");
        character.SetTag("Player");
        playerCollider = &character.Attach<CapsuleCollider>();
        playerCollider->isTrigger = true;
        character.Attach<Body>();
        character.Attach<PlayerComponent>();
        SceneObject& projectile = scene.Add("Projectile");
        otherCollider = &projectile.Attach<SphereCollider>();
        projectile.Attach<Body>();
        // Parked 50 units up, clear of the volume until a test moves it.
        projectile.SetPosition(glm::vec3(0.0f, 50.0f, 0.0f));
        volume = &scene.Add("Volume");
        volume->SetPosition(glm::vec3(0.0f, 0.0f, 10.0f));
        auto& box = volume->Attach<BoxCollider>();
        box.isTrigger = true;
        // Four units a side around z = 10, so the box spans z = 8 to 12.
        box.size = glm::vec3(4.0f);
        volume->Attach<TriggerSpawn>();
    }
};

TEST(TriggerSpawn, FiresTheLauncherOnItselfOrItsFirstActiveChild) {
    struct Case {
        const char* name;
        bool onVolume;
        bool inactiveChildFirst;
    };
    const Case cases[] = {
        {"launcher on the volume", true, false},
        {"launcher on a child", false, false},
        {"an inactive child is passed over", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeRig rig;
        CountingLauncher* skipped = nullptr;
        if (c.inactiveChildFirst) {
            SceneObject& sleeping = rig.scene.Add("Sleeping", rig.volume);
            skipped = &sleeping.Attach<CountingLauncher>();
            // This is the first child added, so a search that ignored the active state would fire
            // it instead.
            sleeping.SetActive(false);
        }
        SceneObject& holder = c.onVolume ? *rig.volume : rig.scene.Add("Launcher", rig.volume);
        auto& launcher = holder.Attach<CountingLauncher>();
        rig.scene.Frames(1);
        // Two contacts with no exit between them: a count of 2 means that firing does not use the
        // volume up.
        rig.volume->GetComponent<TriggerSpawn>()->OnTriggerContact(*rig.playerCollider);
        rig.volume->GetComponent<TriggerSpawn>()->OnTriggerContact(*rig.playerCollider);
        EXPECT_EQ(launcher.fired, 2) << "every entry fires";
        if (skipped != nullptr) {
            EXPECT_EQ(skipped->fired, 0);
        }
    }
}

TEST(TriggerSpawn, OnlyThePlayerFires) {
    VolumeRig rig;
    auto& launcher = rig.volume->Attach<CountingLauncher>();
    rig.scene.Frames(1);
    rig.volume->GetComponent<TriggerSpawn>()->OnTriggerContact(*rig.otherCollider);
    EXPECT_EQ(launcher.fired, 0);
}

TEST(TriggerSpawn, AVolumeWithoutLauncherWarnsOnceAndFiresNothing) {
    VolumeRig bare;
    bare.scene.Frames(1);
    // Drops start-up entries, so the count covers just the two contacts below, of which the second
    // must stay silent.
    Log::ClearRing();
    auto* bareTrigger = bare.volume->GetComponent<TriggerSpawn>();
    bareTrigger->OnTriggerContact(*bare.playerCollider);
    bareTrigger->OnTriggerContact(*bare.playerCollider);
    EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u);
}

TEST(TriggerSpawn, ThePlayerRunningIntoTheVolumeFiresOnce) {
    VolumeRig rig;
    auto& launcher = rig.volume->Attach<CountingLauncher>();
    SceneObject& character = rig.playerCollider->Object();
    rig.scene.Frames(2);
    // Sixty moves of 0.5 units carry the player 30 units along z and through the box. Crossing its
    // 4 units takes at least eight frames, yet only the entry may fire.
    for (int i = 0; i < 60; ++i) {
        character.SetPosition(character.Position() + glm::vec3(0.0f, 0.0f, 0.5f));
        rig.scene.Frames(1);
    }
    EXPECT_EQ(launcher.fired, 1);
    rig.otherCollider->Object().SetPosition(glm::vec3(0.0f, 0.0f, 10.0f));  // a projectile crosses it
    rig.scene.Frames(3);
    EXPECT_EQ(launcher.fired, 1);
}

}  // namespace
