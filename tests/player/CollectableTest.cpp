/*
 * Checks how a Magnet pulls a Collectable towards itself and what picking the heart up does to its
 * look, sound, particles and pull. Hearts builds one heart at the origin and one magnet 10 units
 * along x; tests call the magnet's contact handler directly, then run frames and compare
 * positions. Whether the magnet pulls hangs on the static GData::canUseMagnet, so it is set before
 * the heart enters.
 */
#include <gtest/gtest.h>

#include "level/LevelFixture.h"
#include "player/Collectable.h"
#include "player/Magnet.h"

namespace {

using CollectableTest = LevelTest;

struct Hearts {
    Hearts() {
        sound = &scene.Add("cathheart").Attach<SoundSource>();
        heartObject = &scene.Add("Heart");
        heartObject->SetPosition({0.0f, 0.0f, 0.0f});
        look = &scene.Add("Look", heartObject);
        heartObject->Attach<SphereCollider>().isTrigger = true;
        heart = &heartObject->Attach<Collectable>();
        heart->ps = &heartObject->Attach<ParticleEffect>();
        magnetObject = &scene.Add("Magnet");
        magnetObject->SetPosition({10.0f, 0.0f, 0.0f});
        magnetObject->Attach<SphereCollider>().isTrigger = true;
        magnet = &magnetObject->Attach<Magnet>();
        magnet->magnetForce = 60.0f;  // one unit per 1/60 s frame
        // Runs one frame so that the components are started before a test calls them.
        scene.Frames(1);
    }
    // Hands the heart's collider straight to the handler, so no overlap is needed although the two
    // stand 10 units apart.
    void Enter() { magnet->OnTriggerContact(*heartObject->GetComponent<SphereCollider>()); }

    TestScene scene;
    SoundSource* sound = nullptr;
    SceneObject* heartObject = nullptr;
    SceneObject* look = nullptr;
    Collectable* heart = nullptr;
    SceneObject* magnetObject = nullptr;
    Magnet* magnet = nullptr;
};

}  // namespace

TEST_F(CollectableTest, MagnetPullsOnlyWhenSwitchedOnOrEnabledForDevelopment) {
    struct Case {
        bool canUseMagnet;
        bool devMagnet;
        bool pulled;
    };
    const Case cases[] = {
        {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "canUseMagnet " << c.canUseMagnet << ", devMagnet " << c.devMagnet);
        // Static flags outlive the scene of the previous case; clearing must come before the flag
        // is set, or it would wipe the case's value.
        ResetStatics();
        GData::canUseMagnet = c.canUseMagnet;
        Hearts h;
        h.magnet->devMagnet = c.devMagnet;
        h.Enter();
        h.scene.Frames(3);
        EXPECT_EQ(h.heartObject->Position().x > 0.0f, c.pulled);
    }
}

TEST_F(CollectableTest, SwitchedOffMagnetDoesNotPullLaterEither) {
    Hearts h;
    h.Enter();
    // The switch is read when the heart enters, so a heart that went in while it was off stays
    // put.
    GData::canUseMagnet = true;  // switched on after the heart went in
    h.scene.Frames(10);
    EXPECT_FLOAT_EQ(h.heartObject->Position().x, 0.0f);
}

TEST_F(CollectableTest, PullLandsExactlyOnTheTargetAndHoldsThere) {
    GData::canUseMagnet = true;
    Hearts h;
    h.magnet->magnetForce = 45.0f;  // 0.75 units a frame: no whole number of frames lands on 10
    h.Enter();
    h.scene.Frames(5);
    // Entering takes one step itself and five frames take five more: 6 * 0.75 = 4.5.
    EXPECT_NEAR(h.heartObject->Position().x, 0.75f * 5.0f + 0.75f, 1e-3f) << "the first step runs at once";
    h.scene.Frames(20);
    // Exact equality holds only if the last step is cut short: 13 steps reach 9.75, and a full
    // 14th would overshoot to 10.5.
    EXPECT_EQ(h.heartObject->Position(), h.magnetObject->Position());
    h.magnetObject->SetPosition({10.0f, 3.0f, 0.0f});  // a magnet that moves draws the heart after it
    // The pull is still running after arrival; at 0.75 a frame it covers the 3 units in four
    // frames.
    h.scene.Frames(10);
    EXPECT_EQ(h.heartObject->Position(), h.magnetObject->Position());
}

TEST_F(CollectableTest, EnteringTwicePullsTwiceAsFast) {
    GData::canUseMagnet = true;
    Hearts once;
    once.Enter();
    once.scene.Frames(4);
    Hearts twice;
    twice.Enter();
    twice.Enter();
    twice.scene.Frames(4);
    // Each entry starts a pull of its own. One pull makes 1 + 4 steps and reaches 5; two reach 10,
    // which is exactly the magnet's place, so with more frames the target would stop the faster
    // heart and the ratio would no longer be 2.
    EXPECT_NEAR(twice.heartObject->Position().x, 2.0f * once.heartObject->Position().x, 1e-3f);
}

TEST_F(CollectableTest, PickUpHidesTheHeartThenSwitchesItOffAfterTheSound) {
    WriteClip("pickup.wav", 0.5);
    GData::canUseMagnet = true;
    Hearts h;
    h.sound->clip = "pickup.wav";
    h.Enter();
    h.heart->TakeHeart();
    // Only the child with the look is hidden; the heart's object stays active until the sound has
    // ended.
    EXPECT_FALSE(h.look->IsActive());
    EXPECT_TRUE(h.heartObject->IsActive());
    EXPECT_TRUE(h.sound->IsPlaying());
    EXPECT_TRUE(h.heart->ps->IsPlaying());
    // Nothing in the test assigned audioClip; the heart must have found the source on the
    // "cathheart" object itself.
    EXPECT_EQ(h.heart->audioClip, h.sound);
    const float x = h.heartObject->Position().x;
    h.scene.Run(0.3);
    EXPECT_TRUE(h.heartObject->IsActive()) << "while the sound plays";
    EXPECT_TRUE(h.heartObject->GetComponent<SphereCollider>()->IsEnabled());
    EXPECT_GT(h.heartObject->Position().x, x) << "a running pull still moves it";
    // Brings the total to 0.6 s, past the end of the 0.5 s clip.
    h.scene.Run(0.3);
    EXPECT_FALSE(h.heartObject->IsActive());
    const glm::vec3 gone = h.heartObject->Position();
    h.heartObject->SetActive(true);
    h.scene.Frames(5);
    EXPECT_EQ(h.heartObject->Position(), gone) << "switching off ended the pull";
}

TEST_F(CollectableTest, StoppedPullLeavesTheHeartUntilItIsReset) {
    GData::canUseMagnet = true;
    Hearts h;
    h.heartObject->SetEulerAngles({0.0f, 45.0f, 0.0f});
    // Records the pose at the origin with a yaw of 45 before the pull moves the heart; the reset
    // further down returns to it.
    h.heart->SetOriginalTransform();
    h.Enter();
    h.scene.Frames(3);
    h.heart->StopAllRoutines();
    const glm::vec3 stopped = h.heartObject->Position();
    h.scene.Frames(3);
    EXPECT_EQ(h.heartObject->Position(), stopped);
    // Turned away on purpose, so the reset has to restore the rotation as well as the position.
    h.heartObject->SetEulerAngles({0.0f, 0.0f, 0.0f});
    h.heart->ResetPostion();
    EXPECT_EQ(h.heartObject->Position(), glm::vec3(0.0f));
    EXPECT_NEAR(h.heartObject->EulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(CollectableTest, MagnetIgnoresWhatIsNotAHeart) {
    GData::canUseMagnet = true;
    Hearts h;
    SceneObject& rock = h.scene.Add("Rock");
    rock.Attach<BoxCollider>();
    // Added after the scene's first frame, so it is awakened by hand.
    h.scene.GetScene().Awaken(rock);
    h.magnet->OnTriggerContact(*rock.GetComponent<BoxCollider>());
    h.scene.Frames(3);
    // The magnet is switched on, so only the lack of a Collectable keeps the rock in place.
    EXPECT_EQ(rock.Position(), glm::vec3(0.0f));
}
