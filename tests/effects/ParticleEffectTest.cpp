/*
 * Checks when a ParticleEffect plays and where it plays from. Each test attaches one effect, runs
 * a frame so that it starts, then drives it through Play and Stop or through the activation of its
 * object. Playing state and origin are read back directly, in places with no frame in between.
 */
#include <gtest/gtest.h>

#include "platform/effects/ParticleEffect.h"
#include "support/TestScene.h"

TEST(ParticleEffect, ABurstPlaysForItsDurationAndALoopUntilStopped) {
    struct Case {
        const char* name;
        bool loop;
        double after;
        bool playing;
    };
    const Case cases[] = {
        {"burst, half way", false, 0.5, true},
        {"burst, after its life", false, 1.2, false},
        {"loop, long after", true, 5.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        ParticleEffect& effect = scene.Add("Sparks").Attach<ParticleEffect>();
        effect.duration = 1.0f;
        effect.loop = c.loop;
        scene.Frames(1);
        EXPECT_FALSE(effect.IsPlaying());
        effect.Play();
        scene.Run(c.after);
        EXPECT_EQ(effect.IsPlaying(), c.playing);
        // The finished burst gets this call too, so stopping an idle effect has to leave it idle.
        effect.Stop();
        EXPECT_FALSE(effect.IsPlaying());
    }
}

TEST(ParticleEffect, StaysWhereItWasPlayedUnlessItFollows) {
    TestScene scene;
    SceneObject& heart = scene.Add("Heart");
    heart.SetPosition({1.0f, 2.0f, 3.0f});
    ParticleEffect& effect = heart.Attach<ParticleEffect>();
    scene.Frames(1);
    effect.Play();
    heart.SetPosition({1.0f, 2.0f, 30.0f});
    // Play captured Z 3, and the later move does not change it. Once followObject is set, the same
    // running effect reports the live Z 30 without a new Play.
    EXPECT_FLOAT_EQ(effect.Origin().z, 3.0f);
    effect.followObject = true;
    EXPECT_FLOAT_EQ(effect.Origin().z, 30.0f);
}

TEST(ParticleEffect, PlaysOnEveryActivationWhenAskedAndStopsWhenHidden) {
    TestScene scene;
    SceneObject& shield = scene.Add("Shield");
    ParticleEffect& effect = shield.Attach<ParticleEffect>();
    effect.playOnActivate = true;
    effect.loop = true;
    scene.Frames(1);
    EXPECT_TRUE(effect.IsPlaying());
    shield.SetActive(false);
    EXPECT_FALSE(effect.IsPlaying());
    // The hidden second separates the two activations, so a start time kept from the first would
    // miss the current time by about 1 s.
    scene.Run(1.0);
    shield.SetActive(true);
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_NEAR(effect.StartedAt(), scene.Now(), 1e-9);
}
