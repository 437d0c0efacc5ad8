#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "physics/PhysicsScene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using Names = std::vector<std::string>;

TEST(PhysicsWorld, NeverPairsCollidersThatCannotRaiseAContact) {
    PhysicsScene scene;
    // A pile of overlapping colliders that no contact can come of: triggers and solids
    // without a body, and solids of two bodies.
    for (int i = 0; i < 20; ++i) {
        SceneObject& loose = scene.Add("Loose", glm::vec3(0.01f * static_cast<float>(i), 0.0f, 0.0f));
        scene.AddBox(loose, glm::vec3(1.0f), i % 2 == 0);
    }
    for (int i = 0; i < 2; ++i) {
        SceneObject& solid = scene.Add("Solid");
        scene.AddBox(solid, glm::vec3(1.0f), false);
        solid.Attach<Body>();
    }
    scene.Steps(2);
    EXPECT_EQ(scene.World().ColliderCount(), 22);
    // Only the loose triggers pair, with the two bodies.
    EXPECT_EQ(scene.LastStep().candidatePairs, 20);
}

TEST(PhysicsWorld, LeavesUnchangedCollidersAlone) {
    PhysicsScene scene;
    for (int i = 0; i < 50; ++i) {
        scene.AddBox(scene.Add("Static", glm::vec3(0.0f, 0.0f, 3.0f * static_cast<float>(i))),
                     glm::vec3(1.0f), true);
    }
    SceneObject& runner = scene.Add("Runner");
    runner.Attach<CapsuleCollider>();
    runner.Attach<Body>();
    SceneObject& shot = scene.Add("Shot", glm::vec3(5.0f, 0.0f, 0.0f));
    shot.Attach<SphereCollider>().isTrigger = true;
    scene.Steps(2);
    EXPECT_EQ(scene.LastStep().syncedColliders, 0);

    runner.Translate(glm::vec3(0.0f, 0.0f, 1.0f));
    shot.Translate(glm::vec3(0.0f, 0.0f, 1.0f));
    scene.Steps(1);
    // Body or not, what moved is synced; the statics are not.
    EXPECT_EQ(scene.LastStep().syncedColliders, 2);
    scene.Steps(1);
    EXPECT_EQ(scene.LastStep().syncedColliders, 0);
}

// The library keeps a pair's contact state while a pair filter says to skip it, so a pair
// ignored mid-overlap must also lose what was known about it.
TEST(PhysicsWorld, IgnoringAnOverlappingPairForgetsTheOverlap) {
    PhysicsScene scene;
    SceneObject& player = scene.Add("Player");
    BoxCollider& playerBox = scene.AddBox(player);
    player.Attach<Body>();
    auto& seen = scene.Record(player);
    SceneObject& lava = scene.Add("Lava", glm::vec3(0.5f, 0.0f, 0.0f));
    BoxCollider& lavaBox = scene.AddBox(lava, glm::vec3(1.0f), true);
    scene.Steps(2);
    ASSERT_EQ(seen.contacts, Names{"Lava"});

    Physics::IgnoreContacts(playerBox, lavaBox);
    scene.Steps(3);
    EXPECT_EQ(seen.contacts, Names{"Lava"});
    EXPECT_EQ(scene.LastStep().testedPairs, 0);
    Physics::IgnoreContacts(playerBox, lavaBox, false);
    scene.Steps(1);
    EXPECT_EQ(seen.contacts, (Names{"Lava", "Lava"}));
}

// The library's sweep from inside a collider reports it at fraction 0 when moving into it and
// nothing when moving out, so what a cast reports would depend on which way it points.
TEST(PhysicsWorld, SphereCastIgnoresWhatItStartsIn) {
    struct Case {
        const char* name;
        glm::vec3 direction;
        const char* expected;  // empty: no hit
    };
    const Case cases[] = {
        {"into the box it starts in, on to the wall", glm::vec3(0, 0, 1), "Wall"},
        {"out of the box it starts in", glm::vec3(0, 0, -1), ""},
        {"sideways out of it", glm::vec3(1, 0, 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.AddBox(scene.Add("Crate", glm::vec3(0.0f, 0.0f, 0.5f)), glm::vec3(2.0f));
        scene.AddBox(scene.Add("Wall", glm::vec3(0.0f, 0.0f, 10.0f)));
        scene.Start();
        CastHit hit;
        const bool found = Physics::SphereCast(glm::vec3(0.0f), 0.5f, c.direction, 50.0f, hit);
        EXPECT_EQ(found ? hit.collider->Object().Name() : std::string{}, c.expected);
        if (found) {
            EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
        }
    }
}

TEST(PhysicsWorld, SphereCastReportsWhatItOnlyTouchesAtTheStart) {
    PhysicsScene scene;
    scene.AddBox(scene.Add("Floor", glm::vec3(0.0f, -0.5f, 0.0f)), glm::vec3(10.0f, 1.0f, 10.0f));
    scene.Start();
    CastHit hit;
    // Resting on the floor with a hair's gap, as a grounded character does.
    ASSERT_TRUE(Physics::SphereCast(glm::vec3(0.0f, 0.50001f, 0.0f), 0.5f, glm::vec3(0, -1, 0), 1.0f, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Floor");
    EXPECT_NEAR(hit.distance, 0.0f, 1e-3f);
}

// The library's default ray test against convex shapes is an approximation that can stop
// short of a box's face or slip past its edge.
TEST(PhysicsWorld, RayCastsHitBoxesExactly) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 origin;
        glm::vec3 direction;
        float distance;
    };
    const float diagonal = std::sqrt(2.0f);
    const Case cases[] = {
        {glm::vec3(0.0f), glm::vec3(0, 0, -20), glm::vec3(0, 0, 1), 19.0f},
        {glm::vec3(0.0f), glm::vec3(0.99f, 0, -20), glm::vec3(0, 0, 1), 19.0f},
        {glm::vec3(0, 45, 0), glm::vec3(0, 0, -20), glm::vec3(0, 0, 1), 20.0f - diagonal},
        {glm::vec3(0, 45, 0), glm::vec3(0, 0, -20), glm::vec3(0.05f, 0, 1), 0.0f},
        {glm::vec3(30, 0, 20), glm::vec3(0, 30, 0), glm::vec3(0, -1, 0), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotated " << c.euler.x << "," << c.euler.y << "," << c.euler.z
                                        << " from " << c.origin.x << "," << c.origin.y << "," << c.origin.z);
        PhysicsScene scene;
        SceneObject& block = scene.Add("Block");
        scene.AddBox(block, glm::vec3(2.0f));
        block.SetEulerAngles(c.euler);
        scene.Start();
        CastHit hit;
        ASSERT_TRUE(Physics::RayCast(c.origin, c.direction, 100.0f, hit));
        // Where no closed form is at hand, the hit point must lie on the box's surface.
        const glm::vec3 local = glm::abs(block.InverseTransformPoint(hit.point));
        EXPECT_NEAR(std::max({local.x, local.y, local.z}), 1.0f, 1e-3f);
        if (c.distance > 0.0f) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
    }
}

TEST(PhysicsWorld, TornDownSceneLeavesAnEmptyWorld) {
    PhysicsScene scene;
    scene.AddBox(scene.Add("Crate"));
    scene.Steps(1);
    ASSERT_EQ(scene.World().ColliderCount(), 1);
    scene.Test().GetEngine().SetScene(std::make_unique<Scene>());
    EXPECT_EQ(scene.World().ColliderCount(), 0);
    CastHit hit;
    EXPECT_FALSE(Physics::RayCast(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1), 10.0f, hit));
}

}  // namespace

namespace {

TEST(PhysicsWorld, ColliderAtANonFinitePlaceIsRefusedAndHidesNoOther) {
    PhysicsScene scene;
    SceneObject& broken = scene.Add("Broken", glm::vec3(3.0f, 0.0f, 0.0f));
    scene.AddBox(broken, glm::vec3(1.0f), true);
    SceneObject& heart = scene.Add("Heart", glm::vec3(0.0f, 0.0f, 5.0f));
    scene.AddBox(heart, glm::vec3(1.0f), true);
    SceneObject& player = scene.Add("Player");
    scene.AddBox(player);
    player.Attach<Body>();
    auto& seen = scene.Record(player);
    scene.Steps(1);

    broken.SetPosition(glm::vec3(std::nanf(""), 0.0f, 0.0f));
    scene.Steps(3);
    player.SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    scene.Steps(1);
    EXPECT_EQ(seen.contacts, Names{"Heart"});
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 1u);
    CastHit hit;
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f, 0.0f, -5.0f), glm::vec3(0, 0, 1), 20.0f, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Player");
}

// Colliders of one body never look at each other, so a body made of many boxes costs what
// it meets, not the square of its boxes; with or without a body, it still meets the level.
TEST(PhysicsWorld, ManyCollidersOnOneObjectPairOnlyWithWhatTheyMeet) {
    for (const bool hasBody : {true, false}) {
        SCOPED_TRACE(hasBody ? "with a body" : "without a body");
        PhysicsScene scene;
        SceneObject& crowd = scene.Add("Crowd");
        for (int i = 0; i < 400; ++i) {
            // Overlapping boxes: every pair of them touches.
            scene.AddBox(crowd, glm::vec3(2.0f), true).center =
                glm::vec3(0.001f * static_cast<float>(i), 0, 0);
        }
        if (hasBody)
            crowd.Attach<Body>();
        auto& seen = scene.Record(crowd);
        SceneObject& gate = scene.Add("Gate", glm::vec3(0.0f, 0.0f, 10.0f));
        scene.AddBox(gate, glm::vec3(1.0f), false);
        if (!hasBody)
            gate.Attach<Body>();
        scene.Steps(2);
        EXPECT_EQ(scene.LastStep().candidatePairs, 0);

        crowd.Translate(glm::vec3(0.0f, 0.0f, 10.0f));
        scene.Steps(1);
        EXPECT_EQ(scene.LastStep().syncedColliders, 400);
        EXPECT_EQ(scene.LastStep().candidatePairs, 400);
        // One contact per box with the gate; the boxes of the crowd never raise one together.
        EXPECT_EQ(seen.contacts.size(), 400u);
        EXPECT_EQ(scene.LastStep().contactsTold, 400);
    }
}

// A collider follows an ancestor that moves, though nothing on its own object changed.
TEST(PhysicsWorld, ColliderUnderAMovedParentIsSynced) {
    PhysicsScene scene;
    SceneObject& rig = scene.Add("Rig");
    SceneObject& probe = scene.Add("Probe", glm::vec3(0.0f), &rig);
    scene.AddBox(probe);
    rig.Attach<Body>();
    auto& seen = scene.Record(rig);
    SceneObject& heart = scene.Add("Heart", glm::vec3(0.0f, 0.0f, 5.0f));
    scene.AddBox(heart, glm::vec3(1.0f), true);
    scene.Steps(2);
    ASSERT_TRUE(seen.contacts.empty());
    rig.SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    scene.Steps(1);
    EXPECT_EQ(scene.LastStep().syncedColliders, 1);
    EXPECT_EQ(seen.contacts, Names{"Heart"});
}

// A collider that moved for a while and then stood still is found by contacts and casts
// wherever it stopped, before and after it settles among the standing ones.
TEST(PhysicsWorld, ColliderThatStopsMovingIsStillFound) {
    PhysicsScene scene;
    SceneObject& shot = scene.Add("Shot");
    scene.AddBox(shot, glm::vec3(1.0f), true);
    SceneObject& player = scene.Add("Player", glm::vec3(0.0f, 20.0f, 0.0f));
    scene.AddBox(player);
    player.Attach<Body>();
    auto& seen = scene.Record(player);
    for (int step = 0; step < 10; ++step) {
        shot.Translate(glm::vec3(0.0f, 0.0f, 1.0f), Space::World);
        scene.Steps(1);
    }
    for (const int still : {1, 60}) {
        SCOPED_TRACE(still);
        scene.Steps(still);
        CastHit hit;
        ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f, 5.0f, 10.0f), glm::vec3(0, -1, 0), 10.0f, hit));
        EXPECT_EQ(hit.collider->Object().Name(), "Shot");
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    }
    player.SetPosition(glm::vec3(0.0f, 0.0f, 10.5f));
    scene.Steps(1);
    EXPECT_EQ(seen.contacts, Names{"Shot"});
}

// A row of standing triggers joins at the start and goes into its tree at the first step; one
// that leaves or moves before that step is where it went, and every other is where it stood.
TEST(PhysicsWorld, RowOfTriggersJoiningTogetherIsFoundWhereEachStands) {
    constexpr int Count = 300;
    PhysicsScene scene;
    std::vector<SceneObject*> row;
    for (int i = 0; i < Count; ++i) {
        SceneObject& trigger =
            scene.Add("T" + std::to_string(i), glm::vec3(0.0f, 0.0f, 2.0f * static_cast<float>(i)));
        scene.AddBox(trigger, glm::vec3(1.0f), true);
        row.push_back(&trigger);
    }
    SceneObject& player = scene.Add("Player", glm::vec3(0.0f, 30.0f, 0.0f));
    scene.AddBox(player);
    player.Attach<Body>();
    auto& seen = scene.Record(player);
    scene.Start();
    row[10]->SetActive(false);
    row[20]->SetPosition(glm::vec3(0.0f, 10.0f, 40.0f));
    for (int i = 0; i < Count; ++i) {
        SCOPED_TRACE(i);
        CastHit hit;
        const bool found = Physics::RayCast(glm::vec3(0.0f, 5.0f, 2.0f * static_cast<float>(i)),
                                            glm::vec3(0, -1, 0), 10.0f, hit);
        ASSERT_EQ(found, i != 10 && i != 20);
        if (found) {
            EXPECT_EQ(hit.collider->Object().Name(), "T" + std::to_string(i));
        }
    }
    CastHit lifted;
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f, 15.0f, 40.0f), glm::vec3(0, -1, 0), 10.0f, lifted));
    EXPECT_EQ(lifted.collider->Object().Name(), "T20");
    player.SetPosition(glm::vec3(0.0f, 0.0f, 20.0f));
    scene.Steps(1);
    player.SetPosition(glm::vec3(0.0f, 10.0f, 40.0f));
    scene.Steps(1);
    EXPECT_EQ(seen.contacts, Names{"T20"})
        << "the deactivated trigger at z 20 is never met, the lifted one is";
}

// A shot's move is only noted at a step; its shape is placed when a cast or a contact test
// first needs it. Turning a long shot a quarter each step shows whether what is tested is where
// it is now: a ray from the side meets its end or its flank, and the contact with a gate ahead
// comes at the step its length, not its width, first reaches the gate.
TEST(PhysicsWorld, AMovingShotIsTestedWherePlacedNow) {
    PhysicsScene scene;
    SceneObject& shot = scene.Add("Shot");
    scene.AddBox(shot, glm::vec3(0.2f, 0.2f, 2.0f), true);
    SceneObject& gate = scene.Add("Gate", glm::vec3(0.0f, 0.0f, 6.0f));
    scene.AddBox(gate, glm::vec3(0.2f));
    gate.Attach<Body>();
    auto& seen = scene.Record(gate);
    scene.Steps(2);
    int contactStep = -1;
    for (int step = 0; step < 60 && contactStep < 0; ++step) {
        SCOPED_TRACE(step);
        const bool alongZ = step % 2 == 0;
        const float z = 0.1f * static_cast<float>(step);
        shot.SetPose(glm::vec3(0.0f, 0.0f, z),
                     glm::angleAxis(glm::radians(alongZ ? 0.0f : 90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        scene.Steps(1);
        const float front = z + (alongZ ? 1.0f : 0.1f);
        if (!seen.contacts.empty()) {
            contactStep = step;
            EXPECT_GT(front, 5.9f);
        } else {
            EXPECT_LT(front, 5.9f);
        }
        CastHit hit;
        ASSERT_TRUE(Physics::RayCast(glm::vec3(5.0f, 0.0f, z), glm::vec3(-1.0f, 0.0f, 0.0f), 10.0f, hit));
        EXPECT_EQ(hit.collider->Object().Name(), "Shot");
        EXPECT_NEAR(hit.distance, alongZ ? 4.9f : 4.0f, 1e-4f);
    }
    // Its length along Z first passes the gate's face at z 5.0 (front 6.0 > 5.9).
    EXPECT_EQ(contactStep, 50);
}

// A shot's fields changed in place while it flies are read with its next move, whatever its
// shape and whichever field changed.
TEST(PhysicsWorld, AMovingShotResizedInPlaceIsCastAtItsNewSize) {
    enum class Shape { Sphere, Capsule, Box };
    struct Case {
        const char* name;
        Shape shape;
        void (*resize)(Collider& collider);
        float distanceBefore;
        float distanceAfter;
    };
    const Case cases[] = {
        {"sphere radius", Shape::Sphere, [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1.0f; },
         4.5f, 4.0f},
        {"capsule radius", Shape::Capsule,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 1.0f; }, 4.5f, 4.0f},
        {"capsule turned across the cast", Shape::Capsule,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }, 4.5f, 3.5f},
        {"box size", Shape::Box, [](Collider& c) { static_cast<BoxCollider&>(c).size = glm::vec3(2.0f); },
         4.5f, 4.0f},
        {"box centre", Shape::Box,
         [](Collider& c) { static_cast<BoxCollider&>(c).center = glm::vec3(1.0f, 0.0f, 0.0f); }, 4.5f, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        SceneObject& shot = scene.Add("Shot");
        Collider* collider = nullptr;
        if (c.shape == Shape::Sphere) {
            auto& sphere = shot.Attach<SphereCollider>();
            sphere.radius = 0.5f;
            collider = &sphere;
        } else if (c.shape == Shape::Capsule) {
            auto& capsule = shot.Attach<CapsuleCollider>();
            capsule.radius = 0.5f;
            capsule.height = 3.0f;
            capsule.direction = 2;
            collider = &capsule;
        } else {
            auto& box = shot.Attach<BoxCollider>();
            box.size = glm::vec3(1.0f);
            collider = &box;
        }
        collider->isTrigger = true;
        // Moving for a few steps puts it among the moving colliders, whose moves are only noted.
        float z = 0.0f;
        for (int step = 0; step < 4; ++step) {
            z += 0.1f;
            shot.SetPose(glm::vec3(0.0f, 0.0f, z), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            scene.Steps(1);
        }
        CastHit hit;
        ASSERT_TRUE(Physics::RayCast(glm::vec3(5.0f, 0.0f, z), glm::vec3(-1.0f, 0.0f, 0.0f), 10.0f, hit));
        EXPECT_NEAR(hit.distance, c.distanceBefore, 1e-4f);
        c.resize(*collider);
        z += 0.1f;
        shot.SetPose(glm::vec3(0.0f, 0.0f, z), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        scene.Steps(1);
        ASSERT_TRUE(Physics::RayCast(glm::vec3(5.0f, 0.0f, z), glm::vec3(-1.0f, 0.0f, 0.0f), 10.0f, hit));
        EXPECT_NEAR(hit.distance, c.distanceAfter, 1e-4f);
    }
}

}  // namespace
