#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "physics/PhysicsScene.h"
#include "platform/physics/Physics.h"

namespace {

constexpr glm::vec3 Forward(0.0f, 0.0f, 1.0f);

std::string NameOf(const CastHit& hit) {
    return hit.collider != nullptr ? hit.collider->Object().Name() : "";
}

// Where the shape is plain (a face, a ball, a capsule's side or cap), the exact answer is known
// in closed form; the library's general cast stops up to a millimetre short of curved ones.
TEST(ExactCasts, MeetFacesBallsAndCapsulesWhereGeometrySays) {
    struct Case {
        const char* name;
        int shape;  // 0 box, 1 sphere, 2 capsule along Y
        glm::vec3 origin;
        float radius;  // 0: a ray
        float distance;
    };
    const Case cases[] = {
        {"ray onto a box face", 0, {0.2f, -0.3f, -10.0f}, 0.0f, 9.5f},
        {"ray onto a ball off its centre", 1, {0.3f, 0.0f, -10.0f}, 0.0f, 10.0f - std::sqrt(0.25f - 0.09f)},
        {"ray onto a capsule's side", 2, {0.3f, 0.2f, -10.0f}, 0.0f, 10.0f - std::sqrt(0.25f - 0.09f)},
        {"ray onto a capsule's cap", 2, {0.0f, 0.7f, -10.0f}, 0.0f, 10.0f - std::sqrt(0.25f - 0.16f)},
        {"sphere onto a box face", 0, {0.1f, 0.1f, -10.0f}, 0.25f, 9.25f},
        {"sphere onto a ball's rim", 1, {0.6f, 0.0f, -10.0f}, 0.3f, 10.0f - std::sqrt(0.64f - 0.36f)},
        {"sphere onto a capsule's side", 2, {0.7f, 0.0f, -10.0f}, 0.3f, 10.0f - std::sqrt(0.64f - 0.49f)},
    };
    for (const Case& c : cases) {
        PhysicsScene scene;
        SceneObject& object = scene.Add("Shape");
        if (c.shape == 0) {
            scene.AddBox(object);
        } else if (c.shape == 1) {
            object.Attach<SphereCollider>().radius = 0.5f;
        } else {
            auto& capsule = object.Attach<CapsuleCollider>();
            capsule.radius = 0.5f;
            capsule.height = 1.6f;
        }
        scene.Start();
        CastHit hit;
        const bool found = c.radius > 0.0f ? Physics::SphereCast(c.origin, c.radius, Forward, 20.0f, hit)
                                           : Physics::RayCast(c.origin, Forward, 20.0f, hit);
        ASSERT_TRUE(found) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f) << c.name;
        const glm::vec3 centre = c.origin + Forward * c.distance;
        // The hit point is on the surface: a ray's end, or a sphere's centre less its radius.
        EXPECT_NEAR(glm::length(hit.point - centre), c.radius, 1e-5f) << c.name;
    }
}

TEST(ExactCasts, RayFromInsideNeverReportsThatCollider) {
    const glm::vec3 directions[] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                    {0, -1, 0}, {0, 0, 1},  {0.6f, -0.8f, 0}};
    for (const glm::vec3& direction : directions) {
        PhysicsScene scene;
        SceneObject& self = scene.Add("Self");
        auto& capsule = self.Attach<CapsuleCollider>();
        capsule.radius = 0.5f;
        capsule.height = 2.0f;
        scene.Start();
        CastHit hit;
        EXPECT_FALSE(Physics::RayCast(glm::vec3(0.2f, 0.3f, 0.1f), direction, 10.0f, hit))
            << direction.x << " " << direction.y << " " << direction.z;
    }
}

// Random scenes of rotated, scaled boxes, balls and capsules, each cast once with the exact
// tests and once with the library's general one. The general cast stops within a millimetre
// of a surface and gives up on some grazing touches, so the two may differ there and only
// there: never a hit the exact tests miss, the same collider but for near ties.
TEST(ExactCasts, AgreeWithTheLibrarysGeneralCastOverRandomScenes) {
    std::mt19937 random(20261231);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto in = [&](float low, float high) { return low + (high - low) * unit(random); };
    const auto anyDirection = [&] {
        glm::vec3 v;
        do {
            v = glm::vec3(in(-1, 1), in(-1, 1), in(-1, 1));
        } while (glm::length(v) < 0.1f || glm::length(v) > 1.0f);
        return glm::normalize(v);
    };

    int casts = 0;
    int hits = 0;
    int exactOnly = 0;
    int otherCollider = 0;
    int generalFromInside = 0;
    float largestGap = 0.0f;
    for (int sceneIndex = 0; sceneIndex < 20; ++sceneIndex) {
        PhysicsScene scene;
        for (int i = 0; i < 30; ++i) {
            SceneObject& object =
                scene.Add("Shape" + std::to_string(i), glm::vec3(in(-8, 8), in(-8, 8), in(-8, 8)));
            object.SetRotation(glm::angleAxis(in(0, 6.3f), anyDirection()));
            const int kind = i % 3;
            if (kind == 0) {
                object.SetLocalScale(glm::vec3(in(0.5f, 2), in(0.5f, 2), in(0.5f, 2)));
                scene.AddBox(object, glm::vec3(in(0.2f, 2), in(0.2f, 2), in(0.2f, 2)), i % 2 == 0);
            } else if (kind == 1) {
                object.Attach<SphereCollider>().radius = in(0.1f, 1.5f);
            } else {
                auto& capsule = object.Attach<CapsuleCollider>();
                capsule.radius = in(0.1f, 1.0f);
                capsule.height = in(0.2f, 4.0f);
                capsule.direction = static_cast<int>(in(0, 2.99f));
            }
        }
        scene.Start();
        for (int c = 0; c < 400; ++c) {
            const glm::vec3 origin(in(-12, 12), in(-12, 12), in(-12, 12));
            const glm::vec3 direction = anyDirection();
            const float length = in(1, 30);
            const float radius = c % 2 == 0 ? 0.0f : in(0.05f, 1.0f);
            CastHit exact;
            CastHit general;
            const auto cast = [&](bool exactTests, CastHit& hit) {
                scene.World().SetExactShapeTests(exactTests);
                return radius > 0.0f ? Physics::SphereCast(origin, radius, direction, length, hit)
                                     : Physics::RayCast(origin, direction, length, hit);
            };
            const bool exactHit = cast(true, exact);
            const bool generalHit = cast(false, general);
            ++casts;
            const std::string what = "scene " + std::to_string(sceneIndex) + " cast " + std::to_string(c);
            // From inside a capsule or ball the general ray can report it at distance zero,
            // which casts promise never to do.
            if (generalHit && !exactHit && radius == 0.0f && general.distance < 1e-4f) {
                ++generalFromInside;
                continue;
            }
            ASSERT_TRUE(exactHit || !generalHit) << what << ": the general cast hit " << NameOf(general);
            if (!exactHit)
                continue;
            ++hits;
            if (!generalHit) {
                ++exactOnly;
                continue;
            }
            // The general cast stops within its millimetre of the surface, more along a grazing
            // approach; the exact one counts a graze within that millimetre as the general does.
            EXPECT_NEAR(exact.distance, general.distance, 0.02f) << what;
            if (exact.collider != general.collider) {
                ++otherCollider;
                EXPECT_LT(std::abs(exact.distance - general.distance), 0.02f) << what;
                continue;
            }
            largestGap = std::max(largestGap, std::abs(exact.distance - general.distance));
            EXPECT_LT(glm::length(exact.point - general.point), 0.02f) << what;
        }
    }
    std::printf(
        "%d casts, %d hits; exact only %d, another collider %d, general from inside %d; largest "
        "distance gap %.6f\n",
        casts, hits, exactOnly, otherCollider, generalFromInside, largestGap);
    EXPECT_GT(hits, casts / 20) << "the scenes are too sparse to compare anything";
    // Grazing touches and near ties are rare: a wrong exact test shows as many.
    EXPECT_LE(exactOnly + otherCollider, hits / 100);
}

}  // namespace
