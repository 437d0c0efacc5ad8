/*
 * Checks that one OnTriggerShooter call launches one pooled projectile per entry of spawnPoints,
 * at that point's place and heading. VolleyRig supplies the launcher, the points and a five-shot
 * ring filled by hand, so a test can tell which ring entry each point received. The cases that
 * launch nothing are an empty point list, a tag without a ring and a scene without a pool.
 */
#include <gtest/gtest.h>

#include "hazards/HazardRig.h"
#include "hazards/SpawnTorpedos.h"

namespace {

struct VolleyRig {
    TestScene scene;
    TorpedoPooler* pool = nullptr;
    SpawnTorpedos* launcher = nullptr;
    std::vector<SceneObject*> ring;
    std::vector<SceneObject*> points;

    explicit VolleyRig(int pointCount) {
        launcher = &scene.Add("Launcher").Attach<SpawnTorpedos>();
        launcher->theTag = "Torpedo";
        for (int i = 0; i < pointCount; ++i) {
            SceneObject& point = scene.Add("Point" + std::to_string(i));
            // Distinct places and yaws (180, 170 and 160 degrees for three points) make a shot
            // paired with the wrong point fail.
            point.SetPosition(glm::vec3(2.0f * static_cast<float>(i), -3.0f, 40.0f));
            point.SetEulerAngles(glm::vec3(0.0f, 180.0f - 10.0f * static_cast<float>(i), 0.0f));
            points.push_back(&point);
        }
        launcher->spawnPoints = points;
        pool = &AddManualPool(scene);
        // With five shots and three points, the second volley takes shots 3, 4 and then 0 again.
        ring = AddRecorders(scene, "Shot", 5);
        AddRing(*pool, "Torpedo", ring);
    }
};

TEST(SpawnTorpedos, AVolleyLeavesFromEveryLaunchPointAtOnce) {
    VolleyRig rig(3);
    rig.launcher->OnTriggerShooter();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "launch point " << i);
        ASSERT_TRUE(rig.ring[i]->IsActive());
        EXPECT_EQ(rig.ring[i]->Position(), rig.points[i]->Position());
        EXPECT_TRUE(Near(rig.ring[i]->Forward(), rig.points[i]->Forward()));
        EXPECT_EQ(rig.ring[i]->GetComponent<SpawnRecorder>()->spawnTimes.size(), 1u);
    }
    EXPECT_FALSE(rig.ring[3]->IsActive());
    rig.launcher->OnTriggerShooter();  // every entry fires a full volley
    EXPECT_TRUE(rig.ring[3]->IsActive());
    EXPECT_TRUE(rig.ring[4]->IsActive());
    EXPECT_EQ(rig.ring[0]->GetComponent<SpawnRecorder>()->spawnTimes.size(), 2u);
}

TEST(SpawnTorpedos, VolleysThatCannotLeave) {
    {
        SCOPED_TRACE("no launch points");
        VolleyRig rig(0);
        rig.launcher->OnTriggerShooter();
        for (SceneObject* shot : rig.ring)
            EXPECT_FALSE(shot->IsActive());
        EXPECT_EQ(Log::CountOf(LogLevel::Warning), 0u);
    }
    {
        SCOPED_TRACE("a tag the pool does not have: the pool's warning per launch point");
        VolleyRig rig(3);
        rig.launcher->theTag = "Torpedos";
        rig.launcher->OnTriggerShooter();
        for (SceneObject* shot : rig.ring)
            EXPECT_FALSE(shot->IsActive());
        // Counted by message text, so an unrelated warning cannot change the result.
        std::size_t warnings = 0;
        for (const LogEntry& entry : Log::Recent())
            warnings += entry.message == "La tag  no se encuentra" ? 1 : 0;
        EXPECT_EQ(warnings, 3u);
    }
    {
        SCOPED_TRACE("no pool in the scene");
        TestScene scene;
        SceneObject& point = scene.Add("Point");
        auto& launcher = scene.Add("Launcher").Attach<SpawnTorpedos>();
        launcher.theTag = "Torpedo";
        // One real point and one null entry: the call has to get through both without a pool and
        // leave exactly one warning.
        launcher.spawnPoints = {&point, nullptr};
        scene.Frames(1);
        launcher.ShootTorpedos();
        EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u);
    }
}

}  // namespace
