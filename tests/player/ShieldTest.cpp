#include <gtest/gtest.h>

#include "app/RunState.h"
#include "hazards/Mine.h"
#include "hazards/Muralla.h"
#include "hazards/Torpedo.h"
#include "level/UIManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/EventLog.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/Shield.h"
#include "progress/GData.h"
#include "support/MotorRecorder.h"
#include "support/TestScene.h"

namespace {

constexpr double Step = 0.02;  // one physics step per frame

// Sits on the character and counts the trigger contacts reported to it. A wall whose contacts are
// ignored leaves the count at 0 even while the character stands inside it.
class ContactCounter final : public Behaviour {
public:
    int contacts = 0;
    void OnTriggerContact(Collider& /*other*/) override { ++contacts; }
};

// A character with its shield, the effect, the sound and the two icons, wired by hand. The
// pointers refer to objects owned by the scene member, so they are good only as long as the rig
// lives.
struct ShieldRig {
    TestScene scene;
    SceneObject* character = nullptr;
    CapsuleCollider* capsule = nullptr;
    ContactCounter* counter = nullptr;
    Shield* shield = nullptr;
    SceneObject* effect = nullptr;
    SoundSource* sound = nullptr;
    SceneObject* icon1 = nullptr;
    SceneObject* icon2 = nullptr;

    explicit ShieldRig(int shields) {
        // The count is static and is set before any object is made, so nothing in the scene sees
        // the number left by an earlier test.
        GData::shieldCount = shields;
        SceneObject& ui = scene.Add("UI Manager");
        auto& manager = ui.Attach<UIManager>();
        icon1 = &scene.Add("Shield1", &ui);
        icon2 = &scene.Add("Shield2", &ui);
        manager.uibut.shield1 = icon1;
        manager.uibut.shield2 = icon2;

        character = &scene.Add("Character");
        character->SetTag("Player");
        character->Attach<Body>();
        capsule = &character->Attach<CapsuleCollider>();
        capsule->isTrigger = true;
        counter = &character->Attach<ContactCounter>();
        SceneObject& holder = scene.Add("Shield", character);
        shield = &holder.Attach<Shield>();
        shield->radius = 0.5f;
        shield->player = character;
        effect = &scene.Add("ShieldFx", &holder);
        shield->shieldPs = effect;
        sound = &holder.Attach<SoundSource>();
        shield->shieldSource = sound;
    }
    // Runs before the scene member is destroyed, and keeps the static count from reaching the next
    // test.
    ~ShieldRig() { ResetRunState(); }
    // A copy would keep pointers into the first rig's scene, and its end would reset the shared
    // state a second time.
    ShieldRig(const ShieldRig&) = delete;
    ShieldRig& operator=(const ShieldRig&) = delete;

    // Pass active as false for an obstacle that should stay out of the cast until the test
    // switches it on.
    SceneObject& AddTorpedo(glm::vec3 at, bool active = true) {
        SceneObject& torpedo = scene.Add("Torpedo");
        torpedo.SetTag("Torpedo");
        auto& shape = torpedo.Attach<CapsuleCollider>();
        shape.isTrigger = true;
        shape.radius = 0.25f;
        shape.height = 1.0f;
        shape.direction = 2;
        torpedo.Attach<Torpedo>();
        torpedo.SetPosition(at);
        torpedo.SetActive(active);
        return torpedo;
    }
    SceneObject& AddMine(glm::vec3 at, bool active = true) {
        SceneObject& mine = scene.Add("Mine");
        mine.Attach<SphereCollider>().isTrigger = true;
        mine.Attach<Mine>();
        mine.SetPosition(at);
        mine.SetActive(active);
        return mine;
    }
    SceneObject& AddWall(glm::vec3 at, const char* name = "Wall") {
        SceneObject& wall = scene.Add(name);
        wall.SetTag("Muralla");
        wall.Attach<BoxCollider>().size = glm::vec3(4.0f, 4.0f, 0.5f);
        wall.Attach<Muralla>();
        wall.SetPosition(at);
        return wall;
    }
    // Asks about this one pair, the character's capsule and the wall's box. The wall must have a
    // BoxCollider, since the result of the lookup is dereferenced; walls from AddWall do.
    [[nodiscard]] bool Ignored(const SceneObject& wall) {
        return scene.GetEngine().Physics().AreContactsIgnored(*capsule, *wall.GetComponent<BoxCollider>());
    }
    // Frames, checking after each that the count never ends a frame below 0.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame. A quotient such as 0.3 / 0.02 may come out just
        // under 15, and plain truncation would then lose a frame.
        const int frames = static_cast<int>(seconds / Step + 0.5);
        for (int i = 0; i < frames; ++i) {
            scene.Frames(1, Step);
            // A failed ASSERT leaves Run only, and the test that called it goes on.
            ASSERT_GE(GData::shieldCount, 0);
        }
    }
};

TEST(Shield, TwoShieldsTwoObstaclesInOneWindowCostOne) {
    ShieldRig rig(2);
    SceneObject& torpedo = rig.AddTorpedo(glm::vec3(0.0f, 0.0f, 5.0f));
    // Starts inactive, so the first frame meets the torpedo alone and the mine can appear later
    // inside the same window.
    SceneObject& mine = rig.AddMine(glm::vec3(0.0f, 0.0f, 6.0f), false);
    rig.Run(Step);
    EXPECT_FALSE(torpedo.IsActive());
    EXPECT_EQ(GData::shieldCount, 1);
    EXPECT_TRUE(rig.shield->c_R);
    EXPECT_TRUE(rig.sound->IsPlaying() || rig.sound->PlayCount() == 1u);
    EXPECT_TRUE(rig.icon1->IsActiveSelf()) << "the icons follow the count";
    EXPECT_FALSE(rig.icon2->IsActiveSelf());
    // Has to hold before back() is used, which needs a list that is not empty.
    ASSERT_EQ(EventLog::Count("shield"), 1);
    EXPECT_EQ(EventLog::All().back().detail, "Torpedo") << "the report names what the shield saved from";

    rig.Run(0.3);
    mine.SetActive(true);
    rig.Run(Step);
    EXPECT_FALSE(mine.IsActive()) << "struck inside the window";
    EXPECT_EQ(GData::shieldCount, 1);
    // By now 0.74 seconds have run and the window has closed. The count is still 1, so neither the
    // mine nor the closing took a second shield.
    rig.Run(0.4);
    EXPECT_FALSE(rig.shield->c_R);
    EXPECT_EQ(GData::shieldCount, 1);
    EXPECT_EQ(EventLog::Count("shield"), 1);
    EXPECT_TRUE(rig.effect->IsActiveSelf());
}

TEST(Shield, OneShieldSavesFromTheFirstObstacleOnly) {
    ShieldRig rig(1);
    SceneObject& torpedo = rig.AddTorpedo(glm::vec3(0.0f, 0.0f, 5.0f));
    SceneObject& mine = rig.AddMine(glm::vec3(0.0f, 0.0f, 6.0f), false);
    rig.Run(Step);
    EXPECT_FALSE(torpedo.IsActive());
    EXPECT_EQ(GData::shieldCount, 0);
    EXPECT_TRUE(rig.effect->IsActiveSelf()) << "shown for the frame that spent the last shield";
    EXPECT_FALSE(rig.icon1->IsActiveSelf());
    rig.Run(Step);
    EXPECT_FALSE(rig.effect->IsActiveSelf());
    // The mine appears 0.24 seconds into the test, a time at which the previous test still had its
    // window open and struck a mine for free. Here the count is 0, so the open window does not
    // help.
    rig.Run(0.2);
    mine.SetActive(true);
    rig.Run(0.3);
    EXPECT_TRUE(mine.IsActive()) << "nothing is cast without shields";
    EXPECT_EQ(GData::shieldCount, 0);
}

TEST(Shield, AWallIsPassedDuringTheWindowAndCountsAgainAfterIt) {
    ShieldRig rig(1);
    SceneObject& wall = rig.AddWall(glm::vec3(0.0f, 0.0f, 5.0f));
    rig.Run(Step);
    EXPECT_EQ(GData::shieldCount, 0);
    EXPECT_TRUE(wall.IsActive()) << "a wall is never switched off";
    EXPECT_TRUE(rig.Ignored(wall));
    rig.character->SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));  // runs into the wall
    rig.Run(0.3);
    EXPECT_EQ(rig.counter->contacts, 0) << "passes through";
    // 0.62 seconds after the hit the window is over. The character has not moved, so the one
    // contact comes from the wall counting again and not from a new approach.
    rig.Run(0.32);
    EXPECT_FALSE(rig.Ignored(wall));
    EXPECT_EQ(rig.counter->contacts, 1) << "still inside when the window ends: the wall counts again";
}

// A wall let through late in the window is a wall again when the window ends, like the one that
// opened it: no wall stays passable for the rest of the level.
TEST(Shield, EveryWallLetThroughInTheWindowStopsTheCharacterAgainAfterIt) {
    ShieldRig rig(2);
    SceneObject& first = rig.AddWall(glm::vec3(0.0f, 0.0f, 5.0f), "First");
    rig.Run(Step);
    ASSERT_EQ(GData::shieldCount, 1);
    // Nearer than the first wall, so the cast meets this one first while the window is still open.
    SceneObject& second = rig.AddWall(glm::vec3(0.0f, 0.0f, 3.0f), "Second");
    // The scene is already running when this wall is added, so it is awakened by hand.
    rig.scene.Awaken(second);
    rig.Run(0.2);
    EXPECT_TRUE(rig.Ignored(second));
    EXPECT_EQ(GData::shieldCount, 1) << "no cost inside the window";
    second.SetActive(false);  // out of the cast's way, so no new window opens
    first.SetActive(false);
    rig.Run(0.5);
    EXPECT_FALSE(rig.shield->c_R);
    // Both walls were inactive when the window closed, so this also shows that contacts are
    // restored for a wall that is switched off at that moment.
    second.SetActive(true);
    first.SetActive(true);
    EXPECT_FALSE(rig.Ignored(first)) << "the hit that opened the window is restored";
    EXPECT_FALSE(rig.Ignored(second)) << "and so is the later one";
}

TEST(Shield, AWallWithoutBoxOrMeshStillCostsAShield) {
    ShieldRig rig(2);
    SceneObject& wall = rig.scene.Add("Round wall");
    wall.SetTag("Muralla");
    wall.Attach<SphereCollider>().radius = 1.0f;
    wall.Attach<Muralla>();
    wall.SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    rig.Run(Step);
    EXPECT_EQ(GData::shieldCount, 1);
    EXPECT_TRUE(wall.IsActive());
    // The shield is spent although contacts with this sphere are never switched off for the
    // capsule.
    EXPECT_FALSE(rig.scene.GetEngine().Physics().AreContactsIgnored(*rig.capsule,
                                                                    *wall.GetComponent<SphereCollider>()));
    rig.Run(0.7);
    // The wall is still in the way after the first window, so it may cost the other shield too;
    // only the floor of 0 is checked.
    EXPECT_GE(GData::shieldCount, 0);
}

TEST(Shield, OnlyObstaclesOnTheLineAndWithinTenUnitsAreStruck) {
    struct Case {
        const char* name;
        glm::vec3 at;
        bool struck;
    };
    // The cast has radius 0.5 and the torpedo 0.25, so they touch up to 0.75 apart: 0.6 to the
    // side is struck and 1.0 is not. Along the line the cast's own radius adds to its ten units,
    // giving 10.5. A torpedo centred at 11.5 with half height 0.5 comes no nearer than 11.0.
    const Case cases[] = {
        {"ahead", {0.0f, 0.0f, 5.0f}, true},
        {"just beside, within the radius", {0.6f, 0.0f, 5.0f}, true},
        {"off to the side", {1.0f, 0.0f, 5.0f}, false},
        {"above", {0.0f, 1.0f, 5.0f}, false},
        {"near the end of the cast", {0.0f, 0.0f, 10.5f}, true},
        {"beyond ten units", {0.0f, 0.0f, 11.5f}, false},
        {"behind", {0.0f, 0.0f, -3.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShieldRig rig(2);
        SceneObject& torpedo = rig.AddTorpedo(c.at);
        rig.Run(3 * Step);
        EXPECT_EQ(torpedo.IsActive(), !c.struck);
        EXPECT_EQ(GData::shieldCount, c.struck ? 1 : 2);
    }
}

TEST(Shield, SomethingElseInFrontHidesTheObstacleBehindIt) {
    ShieldRig rig(2);
    // Has a collider but is no obstacle. The cast stops at the first thing it meets, so the crate
    // costs nothing and also keeps the torpedo behind it from being struck.
    SceneObject& crate = rig.scene.Add("Crate");
    crate.Attach<BoxCollider>();
    crate.SetPosition(glm::vec3(0.0f, 0.0f, 3.0f));
    SceneObject& torpedo = rig.AddTorpedo(glm::vec3(0.0f, 0.0f, 6.0f));
    rig.Run(0.5);
    EXPECT_TRUE(crate.IsActive());
    EXPECT_TRUE(torpedo.IsActive());
    EXPECT_EQ(GData::shieldCount, 2);
    EXPECT_FALSE(rig.shield->c_R);
    EXPECT_EQ(EventLog::Count("shield"), 0);
}

TEST(Shield, NoShieldsNoCastAndTheEffectHidden) {
    ShieldRig rig(0);
    SceneObject& torpedo = rig.AddTorpedo(glm::vec3(0.0f, 0.0f, 5.0f));
    rig.Run(0.2);
    EXPECT_TRUE(torpedo.IsActive());
    EXPECT_FALSE(rig.effect->IsActiveSelf());
    // The count is read anew as frames run, so raising the static is enough to bring the cast back
    // on the next frame.
    GData::shieldCount = 1;  // bought or granted
    rig.Run(Step);
    EXPECT_FALSE(torpedo.IsActive());
}

}  // namespace

namespace {

TEST(Shield, ASpentShieldIsFeltAsAShortVibration) {
    // Declared before the rig so that it is already recording when the shield is spent.
    const MotorRecorder motor;
    ShieldRig rig(1);
    rig.AddTorpedo(glm::vec3(0.0f, 0.0f, 5.0f));
    rig.Run(Step);
    ASSERT_EQ(EventLog::Count("shield"), 1);
    EXPECT_EQ(motor.Vibrations(), std::vector<int>{Haptics::Short});
}

}  // namespace
