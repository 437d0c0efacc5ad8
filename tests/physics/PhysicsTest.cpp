/*
 * Checks what ray and sphere casts report: which collider, which object, at what distance and
 * point, and when they must report nothing. Each test places colliders in a fresh PhysicsScene,
 * starts or steps it, then casts through the static Physics functions, which take no scene
 * argument. The fixture's one CastHit is overwritten from cast to cast, so results are checked
 * before the next one.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "physics/PhysicsScene.h"
#include "platform/physics/Physics.h"

namespace {

constexpr glm::vec3 Forward(0.0f, 0.0f, 1.0f);
constexpr glm::vec3 Down(0.0f, -1.0f, 0.0f);

// Names the collider's own object, which can differ from hit.object when a body sits higher up.
// Without a collider it returns an empty name, so a bad hit fails the comparison instead of
// dereferencing null.
std::string NameOf(const CastHit& hit) {
    return hit.collider != nullptr ? hit.collider->Object().Name() : "";
}

class Casts : public testing::Test {
protected:
    // Unit boxes on the Z axis, created farthest first so creation order never picks the nearest.
    void Wall(const char* name, float z, bool isTrigger = false) {
        // The box is centred on z, so its near face lies half a unit closer: a wall at 10 is met
        // at 9.5.
        scene.AddBox(scene.Add(name, glm::vec3(0.0f, 0.0f, z)), glm::vec3(1.0f), isTrigger);
    }

    PhysicsScene scene;
    CastHit hit;
};

TEST_F(Casts, RayReportsTheNearestOfSeveral) {
    Wall("Far", 30.0f);
    Wall("Near", 10.0f);
    Wall("Middle", 20.0f);
    scene.Start();
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f), Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Near");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    // With no body involved, the reported object is the collider's own.
    EXPECT_EQ(hit.object, &hit.collider->Object());
}

TEST_F(Casts, SphereReportsTheNearestOfSeveral) {
    Wall("Far", 30.0f);
    Wall("Near", 10.0f);
    scene.Start();
    // Off the axis by more than the boxes' half width: only a sphere this wide touches them,
    // on their edge, 0.3 before the face.
    ASSERT_TRUE(Physics::SphereCast(glm::vec3(0.9f, 0.0f, 0.0f), 0.5f, Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Near");
    // The sphere's centre passes 0.4 beside the box edge at x 0.5, so with radius 0.5 it touches
    // when it is sqrt(0.25 - 0.16) = 0.3 short of the face: 9.5 - 0.3 = 9.2. The hit point is on
    // the edge itself, not at the sphere's centre.
    EXPECT_NEAR(hit.distance, 9.2f, 2e-3f);
    EXPECT_NEAR(hit.point.x, 0.5f, 2e-3f);
    EXPECT_NEAR(hit.point.z, 9.5f, 2e-3f);
    EXPECT_FALSE(Physics::RayCast(glm::vec3(0.9f, 0.0f, 0.0f), Forward, 100.0f, hit));
}

// A character casting from its own centre must not find itself.
TEST_F(Casts, RayLeavesOutTheColliderItStartsIn) {
    SceneObject& self = scene.Add("Self");
    auto& capsule = self.Attach<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    self.Attach<Body>();
    Wall("Wall", 10.0f);
    scene.Start();
    // The start is off the centre but still inside the capsule of radius 0.5.
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.1f, 0.3f, 0.0f), Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Wall");
    // Nothing stands behind the start except the capsule itself, so a hit here could only be the
    // caster.
    EXPECT_FALSE(Physics::RayCast(glm::vec3(0.1f, 0.3f, 0.0f), -Forward, 100.0f, hit));
}

TEST_F(Casts, StopAtTheirMaximumDistance) {
    Wall("Wall", 10.0f);
    scene.Start();
    // The face is at 9.5, so a ray of 9.4 falls short. A sphere of radius 0.5 touches after its
    // centre has travelled 9.0, hence a miss at 8.9 and a hit at 9.1.
    EXPECT_FALSE(Physics::RayCast(glm::vec3(0.0f), Forward, 9.4f, hit));
    EXPECT_FALSE(Physics::SphereCast(glm::vec3(0.0f), 0.5f, Forward, 8.9f, hit));
    EXPECT_TRUE(Physics::SphereCast(glm::vec3(0.0f), 0.5f, Forward, 9.1f, hit));
}

TEST_F(Casts, ReportTheBodysObjectOrTheCollidersOwn) {
    SceneObject& cart = scene.Add("Cart", glm::vec3(0.0f, 0.0f, 10.0f));
    cart.Attach<Body>();
    SceneObject& wheel = scene.Add("Wheel", glm::vec3(0.0f, 0.0f, 10.0f), &cart);
    scene.AddBox(wheel);
    Wall("Post", 20.0f);
    scene.Start();

    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f), Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Wheel");
    // The collider hit is the wheel's, but the object reported is the parent that carries the
    // body.
    EXPECT_EQ(hit.object, &cart);
    // Starts beyond the cart, so the post is the first thing ahead; it has no body and is reported
    // as itself.
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f, 0.0f, 15.0f), Forward, 100.0f, hit));
    EXPECT_EQ(hit.object->Name(), "Post");
}

TEST_F(Casts, SeeTriggersOnlyWhenTheSceneSaysSo) {
    Wall("Solid", 20.0f);
    Wall("Trigger", 10.0f, true);
    scene.Start();
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f), Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Trigger");
    ASSERT_TRUE(Physics::SphereCast(glm::vec3(0.0f), 0.3f, Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Trigger");

    // Changed on a running scene: the next casts must pass through the nearer trigger and reach
    // the solid wall behind it.
    scene.GetScene().queriesHitTriggers = false;
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f), Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Solid");
    ASSERT_TRUE(Physics::SphereCast(glm::vec3(0.0f), 0.3f, Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Solid");
}

TEST_F(Casts, SeeOnlyEnabledCollidersOnActiveObjects) {
    Wall("Back", 30.0f);
    Wall("Hidden", 20.0f);
    Wall("Switched", 10.0f);
    scene.Steps(1);
    // One wall is switched off by its component, the other by its object. Both stand in front of
    // Back, and no step runs before the casts, so either change being noticed late would give the
    // wrong name.
    scene.GetScene().FindByPath("Switched")->GetComponent<BoxCollider>()->SetEnabled(false);
    scene.GetScene().FindByPath("Hidden")->SetActive(false);
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f), Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Back");
    ASSERT_TRUE(Physics::SphereCast(glm::vec3(0.0f), 0.3f, Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Back");
}

TEST_F(Casts, SeeWhereObjectsAreNowNotAtTheLastStep) {
    Wall("Door", 10.0f);
    scene.Steps(1);
    // No step follows the move, so the cast itself has to pick up the new place: the face goes
    // from 9.5 to 4.5.
    scene.GetScene().FindByPath("Door")->SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f), Forward, 100.0f, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(Casts, AreNotAffectedByIgnoredContacts) {
    SceneObject& player = scene.Add("Player");
    BoxCollider& playerBox = scene.AddBox(player, glm::vec3(0.2f));
    player.Attach<Body>();
    Wall("Wall", 10.0f, true);
    scene.Start();
    // Ignoring concerns contacts between these two colliders only; a cast belongs to neither and
    // must still hit the wall.
    Physics::IgnoreContacts(playerBox, *scene.GetScene().FindByPath("Wall")->GetComponent<BoxCollider>());
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f, 0.0f, 1.0f), Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Wall");
    ASSERT_TRUE(Physics::SphereCast(glm::vec3(0.0f, 0.0f, 1.0f), 0.3f, Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Wall");
}

TEST_F(Casts, HitAMeshCollider) {
    SceneObject& ground = scene.Add("Ground", glm::vec3(0.0f, -1.0f, 0.0f));
    auto& mesh = ground.Attach<MeshCollider>();
    // A flat square reaching 5 units each way; the scale of 2 below stretches that to 10, so x 8
    // is on it and x 11 is past its edge.
    mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    ground.SetLocalScale(glm::vec3(2.0f, 1.0f, 2.0f));
    scene.Start();

    // Outside the unscaled quad, inside the scaled one.
    ASSERT_TRUE(Physics::RayCast(glm::vec3(8.0f, 3.0f, 8.0f), Down, 10.0f, hit));
    EXPECT_EQ(NameOf(hit), "Ground");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, -1.0f, 1e-3f);
    ASSERT_TRUE(Physics::SphereCast(glm::vec3(0.0f, 3.0f, 0.0f), 0.5f, Down, 10.0f, hit));
    // The surface is 4 below the start, less the radius of 0.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_FALSE(Physics::RayCast(glm::vec3(11.0f, 3.0f, 0.0f), Down, 10.0f, hit));
}

TEST_F(Casts, HitAMeshColliderNamingALibraryMesh) {
    SceneObject& crate = scene.Add("Crate", glm::vec3(0.0f, 0.0f, 10.0f));
    crate.Attach<MeshCollider>().mesh = "box";  // a unit cube
    crate.SetLocalScale(glm::vec3(2.0f));
    SceneObject& odd = scene.Add("Odd", glm::vec3(0.0f, 0.0f, 5.0f));
    // Stands in front of the crate, so the ray reaches the crate only if an unknown mesh name
    // leaves this collider without a shape.
    odd.Attach<MeshCollider>().mesh = "no such mesh";
    scene.Start();
    ASSERT_TRUE(Physics::RayCast(glm::vec3(0.0f), Forward, 100.0f, hit));
    EXPECT_EQ(NameOf(hit), "Crate");
    // Scaled by 2, the cube reaches 1 unit from its centre, which puts its face at 10 - 1.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_TRUE(Log::Contains(LogLevel::Error,
                              "Odd#MeshCollider: no mesh named \"no such mesh\"; the collider has no shape"));
}

TEST_F(Casts, RejectDegenerateRequests) {
    Wall("Wall", 10.0f);
    scene.Start();
    // The wall stands in the way of these casts, so each miss comes from the request itself: no
    // direction, no length, a negative length, no radius or a NaN origin.
    EXPECT_FALSE(Physics::RayCast(glm::vec3(0.0f), glm::vec3(0.0f), 100.0f, hit));
    EXPECT_FALSE(Physics::RayCast(glm::vec3(0.0f), Forward, 0.0f, hit));
    EXPECT_FALSE(Physics::RayCast(glm::vec3(0.0f), Forward, -5.0f, hit));
    EXPECT_FALSE(Physics::SphereCast(glm::vec3(0.0f), 0.0f, Forward, 100.0f, hit));
    EXPECT_FALSE(Physics::SphereCast(glm::vec3(0.0f), 0.5f, glm::vec3(0.0f), 100.0f, hit));
    EXPECT_FALSE(Physics::RayCast(glm::vec3(std::nanf(""), 0.0f, 0.0f), Forward, 100.0f, hit));
    EXPECT_FALSE(Physics::SphereCast(glm::vec3(0.0f, std::nanf(""), 0.0f), 0.5f, Forward, 100.0f, hit));
    // An unbounded cast is clamped, not broken.
    EXPECT_TRUE(
        Physics::RayCast(glm::vec3(0.0f), Forward * 3.0f, std::numeric_limits<float>::infinity(), hit));
    // Distance is in world units whatever the direction's length; counted in multiples of the
    // tripled direction it would be about 3.17.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-2f);
}

}  // namespace
