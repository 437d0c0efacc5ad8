/*
 * Follows one missile from launch to its end: homing, straight flight, a hit, and reuse after an
 * interrupted explosion. MissileRig builds the scene and runs a frame so that the components
 * start; Launch then does what a pool's hand-out needs, ending with the spawn call. From there the
 * tests count frames of 1/16 s, a fraction that floating point holds exactly, so distances and
 * deadlines can be worked out by counting moves.
 */
#include <gtest/gtest.h>

#include "hazards/HazardRig.h"
#include "hazards/Missile.h"

namespace {

// Frames of 1/16 s: a missile at the default speed moves exactly 5/16 units a frame.
constexpr double Sixteenth = 1.0 / 16.0;

// The pointers are borrowed from the scene member. The player pointer stays null when the rig is
// built without a player.
struct MissileRig {
    TestScene scene;
    SceneObject* root = nullptr;
    SceneObject* model = nullptr;
    SceneObject* player = nullptr;
    Missile* missile = nullptr;
    CapsuleCollider* capsule = nullptr;
    ParticleEffect* particle = nullptr;
    SoundSource* boom = nullptr;

    explicit MissileRig(bool withPlayer = true) {
        boom = &AddBoom(scene);
        if (withPlayer) {
            player = &scene.Add("Character");
            player->SetTag("Player");
        }
        root = &scene.Add("Missile");
        root->SetTag("Missile");
        capsule = &root->Attach<CapsuleCollider>();
        missile = &root->Attach<Missile>();
        model = &scene.Add("Model", root);
        missile->misilito = model;
        particle = &scene.Add("Fx", root).Attach<ParticleEffect>();
        missile->particle = particle;
        scene.Frames(1, Sixteenth);
    }

    // The spawn call has to come last: it already makes the first move of 5/16 units, from the
    // position and along the heading set here unless the missile homes. After n more frames of
    // flight it has therefore made n + 1 moves.
    void Launch(glm::vec3 at, glm::vec3 eulerDegrees = glm::vec3(0.0f)) {
        root->SetActive(true);
        root->SetPosition(at);
        root->SetRotation(QuatFromEuler(eulerDegrees));
        missile->OnTorpedoSpawn();
    }

    // Needs a live player, so it must not be called on a rig built without one or after the player
    // is destroyed.
    [[nodiscard]] float Gap() const { return glm::distance(root->Position(), player->Position()); }
};

TEST(Missile, HomesUntilCloseThenFliesStraightAndSelfDestructsAtTwoSeconds) {
    struct Case {
        float startGap;
        float gapAtOneSecond;
        float gapAtEnd;  // just before the 2-second mark
    };
    const Case cases[] = {
        {15.0f, 10.0f, 5.3125f},   // homing ends at 10 units, then straight on
        {30.0f, 25.0f, 20.3125f},  // still homing when it goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "launched " << c.startGap << " units away");
        MissileRig rig;
        rig.player->SetPosition(glm::vec3(0.0f, 0.0f, c.startGap));
        rig.Launch(glm::vec3(0.0f), glm::vec3(0.0f, 90.0f, 0.0f));  // launched facing away
        EXPECT_TRUE(Near(rig.root->Forward(), glm::vec3(0, 0, 1))) << "turns to face its target at once";
        // The launch move and these 15 make 16 moves, or 5 units, which takes 15 down to 10.
        // Fifteen more make 31 moves, or 9.6875 units, leaving 5.3125.
        rig.scene.Frames(15, Sixteenth);
        EXPECT_NEAR(rig.Gap(), c.gapAtOneSecond, 1e-3f);
        rig.scene.Frames(15, Sixteenth);
        EXPECT_NEAR(rig.Gap(), c.gapAtEnd, 1e-3f);
        EXPECT_TRUE(rig.root->IsActive());
        rig.scene.Frames(2, Sixteenth);  // 2 s after the launch
        EXPECT_FALSE(rig.root->IsActive());
        // The tolerance is just over one move of 0.3125, so it does not matter whether the missile
        // still moves in the frame that ends it.
        EXPECT_NEAR(rig.Gap(), c.gapAtEnd - 5.0f / 16.0f, 0.32f);
    }
}

TEST(Missile, FacesItsTargetAndKeepsTheLastHeading) {
    MissileRig rig;
    rig.player->SetPosition(glm::vec3(9.0f, 0.0f, 12.0f));  // 15 units away, off the launch heading
    rig.Launch(glm::vec3(0.0f), glm::vec3(0.0f, 90.0f, 0.0f));
    // This is (9, 0, 12) divided by its length of 15.
    const glm::vec3 towards(0.6f, 0.0f, 0.8f);
    rig.scene.Frames(8, Sixteenth);
    EXPECT_TRUE(Near(rig.root->Forward(), towards));
    rig.scene.Frames(20, Sixteenth);  // straight phase
    EXPECT_TRUE(Near(rig.root->Forward(), towards));
    EXPECT_TRUE(Near(glm::normalize(rig.root->Position()), towards));
    // Counts 29 moves: one at launch, 8 frames and then 20. Homing ended after 16 of them, at 10
    // units, so the last stretch is flown on the kept heading.
    EXPECT_NEAR(rig.Gap(), 15.0f - 29.0f * 5.0f / 16.0f, 1e-3f);
}

TEST(Missile, NeverHomesFromWithinOrAtMinDistance) {
    // One gap lies below the minimum distance and one exactly on it; both must rule out homing.
    // The player is on +Z while the missile heads along +X, so any homing would show as a turn.
    for (const float gap : {5.0f, 10.0f}) {
        SCOPED_TRACE(testing::Message() << "launched " << gap << " units away");
        MissileRig rig;
        rig.player->SetPosition(glm::vec3(0.0f, 0.0f, gap));
        rig.Launch(glm::vec3(0.0f), glm::vec3(0.0f, 90.0f, 0.0f));  // heading +X
        EXPECT_TRUE(Near(rig.root->Position(), glm::vec3(5.0f / 16.0f, 0.0f, 0.0f)))
            << "straight on its launch frame";
        rig.scene.Frames(15, Sixteenth);
        EXPECT_TRUE(Near(rig.root->Position(), glm::vec3(5.0f, 0.0f, 0.0f)));
        EXPECT_TRUE(Near(rig.root->Forward(), glm::vec3(1, 0, 0)));
    }
}

TEST(Missile, WithoutATargetFliesStraight) {
    {
        SCOPED_TRACE("no object tagged Player");
        MissileRig rig(false);
        rig.Launch(glm::vec3(0.0f), glm::vec3(0.0f, 90.0f, 0.0f));
        rig.scene.Frames(15, Sixteenth);
        EXPECT_TRUE(Near(rig.root->Position(), glm::vec3(5.0f, 0.0f, 0.0f)));
    }
    {
        SCOPED_TRACE("target gone during homing");
        MissileRig rig;
        rig.player->SetPosition(glm::vec3(0.0f, 0.0f, 30.0f));
        rig.Launch(glm::vec3(0.0f));
        rig.scene.Frames(7, Sixteenth);
        SceneObject::Destroy(*rig.player);
        rig.scene.Frames(1, Sixteenth);  // the destruction happens at this frame's end
        // The player no longer exists from here on, so the flight is measured from this point
        // rather than with Gap. Eight moves of 5/16 make 2.5 units.
        const glm::vec3 from = rig.root->Position();
        rig.scene.Frames(8, Sixteenth);
        EXPECT_TRUE(Near(rig.root->Position(), from + glm::vec3(0.0f, 0.0f, 2.5f)));
        EXPECT_TRUE(rig.root->IsActive());
    }
}

TEST(Missile, HitGoesInactiveAtTheEarlierOfOneSecondAfterOrTwoAfterLaunch) {
    struct Case {
        int hitFrame;
        int inactiveFrame;  // counted from the launch
    };
    const Case cases[] = {
        {24, 32},  // hit at 1.5 s: gone at the 2-second mark, 0.5 s later
        {8, 24},   // hit at 0.5 s: gone 1 s after the hit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hit at frame " << c.hitFrame);
        MissileRig rig;
        rig.player->SetPosition(glm::vec3(0.0f, 0.0f, 40.0f));
        rig.Launch(glm::vec3(0.0f));
        rig.scene.Frames(c.hitFrame, Sixteenth);
        rig.missile->OnHitThePlayer();
        EXPECT_FALSE(rig.model->IsActive());
        // With the capsule off, the hidden missile makes no further contact while its explosion
        // plays.
        EXPECT_FALSE(rig.capsule->IsEnabled());
        EXPECT_TRUE(rig.particle->IsPlaying());
        EXPECT_EQ(rig.boom->PlayCount(), 1u);
        const glm::vec3 atHit = rig.root->Position();
        // Stops one frame before the expected end: 7 frames after the hit at frame 24, or 15 after
        // the hit at frame 8.
        rig.scene.Frames(c.inactiveFrame - c.hitFrame - 1, Sixteenth);
        EXPECT_TRUE(rig.root->IsActive());
        EXPECT_TRUE(Near(rig.root->Position(), atHit)) << "stops where it was hit";
        rig.scene.Frames(1, Sixteenth);
        EXPECT_FALSE(rig.root->IsActive());
    }
}

TEST(Missile, DeactivatedDuringItsExplosionReArmsAtTheNextLaunch) {
    MissileRig rig;
    rig.player->SetPosition(glm::vec3(0.0f, 0.0f, 40.0f));
    rig.Launch(glm::vec3(0.0f));
    rig.missile->OnHitThePlayer();
    rig.scene.Frames(2, Sixteenth);
    rig.root->SetActive(false);
    // These 2.5 s outlast both old deadlines, one second after the hit and two after the launch.
    rig.scene.Frames(40, Sixteenth);
    rig.Launch(glm::vec3(0.0f, 0.0f, 5.0f));
    EXPECT_TRUE(rig.model->IsActive());
    EXPECT_TRUE(rig.capsule->IsEnabled());
    EXPECT_FALSE(rig.particle->IsPlaying());
    // Neither the first launch nor its explosion may shorten this flight, so it lasts the full 32
    // frames.
    rig.scene.Frames(31, Sixteenth);
    EXPECT_TRUE(rig.root->IsActive()) << "a fresh 2-second life";
    rig.scene.Frames(1, Sixteenth);
    EXPECT_FALSE(rig.root->IsActive());
}

}  // namespace
