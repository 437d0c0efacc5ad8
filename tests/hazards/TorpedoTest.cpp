/*
 * Follows a Torpedo from launch to deactivation: straight flight with spin, the six-second limit,
 * and what a hit does for different values of tipoDeTorpedo. TorpedoRig builds one with a model, a
 * trigger collider and, if asked, a particle effect and a boom sound. Launch activates and places
 * it, then re-arms it through OnTorpedoSpawn; from there flight and hit routines advance with
 * scene frames, so the tests count frames to locate each event. Deactivating the root stops those
 * routines, and the next launch has to restore the model and the collider.
 */
#include <gtest/gtest.h>

#include "hazards/HazardRig.h"
#include "hazards/Torpedo.h"
#include "platform/anim/Animator.h"

namespace {

// Frames of 1/16 s add up exactly, so the 6-second limit falls on a known frame.
constexpr double Sixteenth = 1.0 / 16.0;

struct TorpedoRig {
    TestScene scene;
    SceneObject* root = nullptr;
    SceneObject* model = nullptr;
    Torpedo* torpedo = nullptr;
    CapsuleCollider* capsule = nullptr;
    ParticleEffect* particle = nullptr;
    Animator* animator = nullptr;
    SoundSource* boom = nullptr;

    // Without effects, boom and particle stay null and the torpedo's own particle is not assigned.
    explicit TorpedoRig(int type, bool withEffects = true) {
        if (withEffects)
            boom = &AddBoom(scene);
        root = &scene.Add("Torpedo");
        root->SetTag("Torpedo");
        capsule = &root->Attach<CapsuleCollider>();
        capsule->isTrigger = true;
        torpedo = &root->Attach<Torpedo>();
        torpedo->tipoDeTorpedo = type;
        model = &scene.Add("Model", root);
        animator = &model->Attach<Animator>();
        torpedo->torpedito = model;
        if (withEffects) {
            particle = &scene.Add("Fx", root).Attach<ParticleEffect>();
            torpedo->particle = particle;
        }
        scene.Frames(1, Sixteenth);
    }

    // The root is active and placed before OnTorpedoSpawn, which makes the first move at once from
    // the current position and heading.
    void Launch(glm::vec3 at, glm::vec3 eulerDegrees = glm::vec3(0.0f)) {
        root->SetActive(true);
        root->SetPosition(at);
        root->SetRotation(QuatFromEuler(eulerDegrees));
        torpedo->OnTorpedoSpawn();
    }
};

TEST(Torpedo, FliesStraightSpinningAndGoesInactiveAtSixSeconds) {
    TorpedoRig rig(0);
    rig.Launch(glm::vec3(0.0f), glm::vec3(0.0f, 90.0f, 0.0f));  // heading +X
    EXPECT_TRUE(Near(rig.root->Position(), glm::vec3(5.0f / 16.0f, 0.0f, 0.0f)))
        << "moves on its launch frame";

    // The launch already made one move, so 95 more give 96 moves of 5/16 units, 30 units in all.
    rig.scene.Frames(95, Sixteenth);  // 95/16 s of frame time: not yet 6
    ASSERT_TRUE(rig.root->IsActive());
    EXPECT_TRUE(Near(rig.root->Position(), glm::vec3(30.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Near(rig.root->Forward(), glm::vec3(1.0f, 0.0f, 0.0f)));
    // 96 turns of 50/16 degrees about its own axis: 300 degrees of spin.
    const glm::quat expected =
        QuatFromEuler(glm::vec3(0.0f, 90.0f, 0.0f)) * AngleAxis(300.0f, glm::vec3(0, 0, 1));
    EXPECT_TRUE(Near(rig.root->Up(), expected * glm::vec3(0, 1, 0)));

    rig.scene.Frames(1, Sixteenth);  // 6 s reached: inactive, without a last move
    EXPECT_FALSE(rig.root->IsActive());
    EXPECT_TRUE(Near(rig.root->Position(), glm::vec3(30.0f, 0.0f, 0.0f)));
}

TEST(Torpedo, HitsByType) {
    struct Case {
        int type;
        bool modelShown;
        bool effectAndBoom;
        bool swallowTrigger;
        bool stops;
        int inactiveAfterFrames;  // frames of 1/16 s after the hit; < 0: flies on to its 6-second limit
    };
    // Type 0 hides the model and explodes for 1 s, type 1 sets the animator trigger and lasts 2 s,
    // and the other values tried, 2 and -1, ignore the hit.
    const Case cases[] = {
        {0, false, true, false, true, 16},
        {1, true, false, true, true, 32},
        {2, true, false, false, false, -1},
        {-1, true, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tipoDeTorpedo " << c.type);
        TorpedoRig rig(c.type);
        rig.Launch(glm::vec3(0.0f));
        rig.scene.Frames(16, Sixteenth);  // 1 s into the flight
        rig.torpedo->OnHitThePlayer();
        const glm::vec3 atHit = rig.root->Position();

        EXPECT_EQ(rig.model->IsActive(), c.modelShown);
        EXPECT_EQ(rig.particle->IsPlaying(), c.effectAndBoom);
        EXPECT_EQ(rig.boom->PlayCount(), c.effectAndBoom ? 1u : 0u);
        EXPECT_EQ(rig.animator->IsTriggerSet("SeComeAlPlayer"), c.swallowTrigger);
        EXPECT_EQ(rig.capsule->IsEnabled(), !c.stops) << "a stopped torpedo can no longer be touched";

        rig.scene.Frames(8, Sixteenth);
        EXPECT_EQ(Near(rig.root->Position(), atHit), c.stops);

        if (c.inactiveAfterFrames > 0) {
            // Eight frames have already run, so type 0 runs 7 more and type 1 runs 23. Both stop
            // one frame short, so that the next frame has to be the one that deactivates the
            // torpedo.
            rig.scene.Frames(c.inactiveAfterFrames - 8 - 1, Sixteenth);
            EXPECT_TRUE(rig.root->IsActive());
            rig.scene.Frames(1, Sixteenth);
            EXPECT_FALSE(rig.root->IsActive());
        } else {
            // 16 frames before the hit and 8 after it make 24. The other 71 lead to frame 95, the
            // last before the six-second limit.
            rig.scene.Frames(95 - 24, Sixteenth);
            EXPECT_TRUE(rig.root->IsActive());
            EXPECT_TRUE(Near(rig.root->Position(), glm::vec3(0.0f, 0.0f, 30.0f)));
            rig.scene.Frames(1, Sixteenth);
            EXPECT_FALSE(rig.root->IsActive());
        }
    }
}

TEST(Torpedo, DeactivatedDuringItsExplosionReArmsAtTheNextLaunch) {
    TorpedoRig rig(0);
    rig.Launch(glm::vec3(0.0f));
    rig.scene.Frames(4, Sixteenth);
    rig.torpedo->OnHitThePlayer();
    rig.scene.Frames(4, Sixteenth);
    rig.root->SetActive(false);  // the level controller clears projectiles
    // With the root off, the model is inactive through its parent anyway. Its own flag shows that
    // the explosion's change has not been undone yet.
    EXPECT_FALSE(rig.model->IsActiveSelf());
    EXPECT_FALSE(rig.capsule->IsEnabled());

    rig.scene.Frames(32, Sixteenth);  // the stopped explosion never comes back
    rig.Launch(glm::vec3(0.0f, 0.0f, 50.0f));
    EXPECT_TRUE(rig.model->IsActive());
    EXPECT_TRUE(rig.capsule->IsEnabled());
    EXPECT_FALSE(rig.particle->IsPlaying());
    // Sixteen frames are the full length of an explosion, so a root still active and beyond z = 50
    // is on a fresh flight.
    rig.scene.Frames(16, Sixteenth);
    EXPECT_TRUE(rig.root->IsActive());
    EXPECT_GT(rig.root->Position().z, 50.0f);
}

TEST(Torpedo, ExplodesWithoutBoomOrEffect) {
    TorpedoRig rig(0, false);
    rig.Launch(glm::vec3(0.0f));
    rig.torpedo->OnHitThePlayer();
    EXPECT_FALSE(rig.model->IsActive());
    EXPECT_FALSE(rig.capsule->IsEnabled());
    // Just past the one second an explosion lasts.
    rig.scene.Run(1.05, Sixteenth);
    EXPECT_FALSE(rig.root->IsActive());
}

}  // namespace
