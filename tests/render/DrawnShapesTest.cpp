#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "LevelShot.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"

// What is drawn is what collides, measured on the levels' own scenes and meshes: the runner's
// drawn body lies inside its capsule, each heart's drawn shape (at its pulse's largest) inside
// its sphere, so a heart drawn touching the runner overlaps it; and every wall's box collider
// spans what its box draws.
namespace {

constexpr int LevelCount = 9;
constexpr float Tolerance = 0.03f;  // of a shape's own size: "within a few percent"
constexpr int PulseFrames = 150;    // longer than a heart's slowest beat
constexpr int ShotWidth = 270;
constexpr int ShotHeight = 480;

std::string ScriptOf(int level) {
    return "level" + std::to_string(level) + "_solved.script";
}

// The mesh's vertices as drawn by the renderer, in the frame of `frame`.
std::vector<glm::vec3> DrawnIn(const MeshRenderer& drawn, const SceneObject& frame, float grow = 1.0f) {
    std::vector<glm::vec3> points;
    if (drawn.Mesh() == nullptr)
        return points;
    const glm::mat4 toFrame = glm::inverse(frame.WorldMatrix()) * drawn.Object().WorldMatrix();
    for (const MeshVertex& v : drawn.Mesh()->vertices)
        points.push_back(glm::vec3(toFrame * glm::vec4(v.position * grow, 1.0f)));
    return points;
}

float OutsideCapsule(glm::vec3 p, const CapsuleCollider& capsule) {
    const float half = std::max(0.0f, capsule.height * 0.5f - capsule.radius);
    glm::vec3 axis(0.0f);
    axis[capsule.direction] = 1.0f;
    const glm::vec3 local = p - capsule.center;
    const float along = std::clamp(glm::dot(local, axis), -half, half);
    return glm::length(local - axis * along) - capsule.radius;
}

SceneObject& Runner(Scene& scene) {
    SceneObject* runner = scene.FindByPath("Player/Character");
    EXPECT_NE(runner, nullptr);
    return *runner;
}

class DrawnShapes : public testing::TestWithParam<int> {};

TEST_P(DrawnShapes, TheRunnersDrawnBodyLiesInsideItsCapsule) {
    LevelShot level(GetParam(), ScriptOf(GetParam()), false, false, ShotWidth, ShotHeight);
    SceneObject& runner = Runner(level.GetEngine().ActiveScene());
    const CapsuleCollider* capsule = runner.GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    std::vector<MeshRenderer*> drawn;
    runner.GetComponentsInChildren<MeshRenderer>(drawn);
    float worst = -capsule->radius;
    int points = 0;
    for (const MeshRenderer* r : drawn) {
        if (r->mesh != "character")
            continue;
        for (const glm::vec3& p : DrawnIn(*r, runner)) {
            worst = std::max(worst, OutsideCapsule(p, *capsule));
            ++points;
        }
    }
    EXPECT_GT(points, 100);
    EXPECT_LE(worst, Tolerance * capsule->radius)
        << "the drawn runner reaches " << worst << " past its capsule";
}

TEST_P(DrawnShapes, EveryHeartsDrawnShapeLiesInsideItsSphereAtThePulsesLargest) {
    LevelShot level(GetParam(), ScriptOf(GetParam()), false, false, ShotWidth, ShotHeight);
    Scene& scene = level.GetEngine().ActiveScene();
    struct Heart {
        SceneObject* object;
        float largest;  // the drawn model's largest scale seen
    };
    std::vector<Heart> hearts;
    for (const auto& object : scene.Objects()) {
        if (object->CompareTag("PinkHeart") || object->CompareTag("Black Heart"))
            hearts.push_back({object.get(), 0.0f});
    }
    ASSERT_FALSE(hearts.empty());
    for (int f = 0; f < PulseFrames; ++f) {
        level.Step();
        for (Heart& h : hearts) {
            if (const SceneObject* visual = h.object->Child(0))
                h.largest = std::max(h.largest, visual->LocalScale().x);
        }
    }
    for (const Heart& h : hearts) {
        const SphereCollider* sphere = h.object->GetComponent<SphereCollider>();
        const SceneObject* visual = h.object->Child(0);
        ASSERT_TRUE(sphere != nullptr && visual != nullptr) << h.object->Name();
        const MeshRenderer* drawn = visual->GetComponent<MeshRenderer>();
        ASSERT_NE(drawn, nullptr) << h.object->Name();
        // The pulse scales the model about its own origin: the largest seen over every drawn point.
        const float grow = h.largest / std::max(visual->LocalScale().x, 1e-6f);
        float farthest = 0.0f;
        for (const glm::vec3& p : DrawnIn(*drawn, *h.object, grow))
            farthest = std::max(farthest, glm::length(p - sphere->center));
        EXPECT_LE(farthest, sphere->radius * (1.0f + Tolerance)) << h.object->Name();
    }
}

// A wall's box collider and its drawn box: the same extent along each of the wall's own axes.
TEST_P(DrawnShapes, EveryWallsColliderSpansWhatItDraws) {
    LevelShot level(GetParam(), ScriptOf(GetParam()), false, false, ShotWidth, ShotHeight);
    int walls = 0;
    for (const auto& object : level.GetEngine().ActiveScene().Objects()) {
        if (!object->CompareTag("Muralla"))
            continue;
        const BoxCollider* box = object->GetComponent<BoxCollider>();
        const MeshRenderer* drawn = object->GetComponent<MeshRenderer>();
        ASSERT_TRUE(box != nullptr && drawn != nullptr && drawn->Mesh() != nullptr) << object->Name();
        glm::vec3 low(1e9f);
        glm::vec3 high(-1e9f);
        for (const glm::vec3& p : DrawnIn(*drawn, *object)) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        const glm::vec3 scale = object->LocalScale();
        for (int axis = 0; axis < 3; ++axis) {
            const float collides = box->size[axis] * scale[axis];
            const float shown = (high[axis] - low[axis]) * scale[axis];
            EXPECT_NEAR(shown, collides, Tolerance * collides) << object->Name() << " axis " << axis;
            EXPECT_NEAR((high[axis] + low[axis]) * 0.5f, box->center[axis], Tolerance) << object->Name();
        }
        ++walls;
    }
    EXPECT_GT(walls, 10);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, DrawnShapes, testing::Range(1, LevelCount + 1),
                         [](const testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });

// Level 1 from its start, steered by nobody: the runner keeps to the bottom of the tube, and the
// first heart (pink or black) is moved to lie beside it, its drawn edge `gap` units from the runner's drawn
// edge (negative: overlapping). The heart is taken exactly when the drawn shapes touch.
struct Beside {
    const char* where;
    float gap;
    bool taken;
};

bool HeartTakenBeside(const char* tag, const char* event, float gap, int side) {
    LevelShot level(1, "", false, false, ShotWidth, ShotHeight);
    Scene& scene = level.GetEngine().ActiveScene();
    SceneObject& runner = Runner(scene);
    SceneObject* heart = nullptr;
    for (const auto& object : scene.Objects()) {
        if (object->CompareTag(tag)) {
            heart = object.get();
            break;
        }
    }
    EXPECT_NE(heart, nullptr);
    if (heart == nullptr)
        return false;
    // The drawn widths across the tube (the runner's own x): the runner's, and the heart's at rest.
    float runnerHalf = 0.0f;
    std::vector<MeshRenderer*> drawn;
    runner.GetComponentsInChildren<MeshRenderer>(drawn);
    for (const MeshRenderer* r : drawn) {
        if (r->mesh != "character")
            continue;
        for (const glm::vec3& p : DrawnIn(*r, runner))
            runnerHalf = std::max(runnerHalf, std::abs(p.x));
    }
    float heartHalf = 0.0f;
    for (const glm::vec3& p : DrawnIn(*heart->Child(0)->GetComponent<MeshRenderer>(), *heart))
        heartHalf = std::max(heartHalf, std::abs(p.x));
    const float z = runner.Position().z + 16.0f;
    const float x = static_cast<float>(side) * (runnerHalf + heartHalf + gap);
    heart->SetPosition(glm::vec3(x, runner.Position().y, z));
    heart->SetEulerAngles(glm::vec3(0.0f));
    EventLog::Clear();
    // Until the runner is past the heart, or a few seconds if it never gets going.
    for (int f = 0; f < 300 && runner.Position().z < z + 2.0f; ++f)
        level.Step();
    EXPECT_GT(runner.Position().z, z + 2.0f) << "the runner never passed the heart";
    return EventLog::Count(event) > 0;
}

const Beside BesideCases[] = {
    {"overlapping", -0.1f, true},
    {"just touching", 0.0f, true},
    {"a hand's breadth apart", 0.35f, false},
};

TEST(DrawnShapesPickUp, AHeartDrawnTouchingTheRunnerIsTaken) {
    struct Taken {
        const char* tag;
        const char* event;
    };
    for (const Taken heart : {Taken{"PinkHeart", "heart"}, Taken{"Black Heart", "black_heart"}}) {
        for (const Beside& c : BesideCases) {
            for (const int side : {-1, 1}) {
                SCOPED_TRACE(testing::Message() << heart.tag << " " << c.where << ", side " << side);
                EXPECT_EQ(HeartTakenBeside(heart.tag, heart.event, c.gap, side), c.taken);
            }
        }
    }
}

}  // namespace

namespace {

float Luminance(glm::vec4 colour) {
    const auto channel = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(colour.r) + 0.7152f * channel(colour.g) + 0.0722f * channel(colour.b);
}

// Levels with spirals and the rest: each wall ring is shaded apart from the next one down the
// tube, so coils seen end-on at a distance do not merge into one shape.
class WallRings : public testing::TestWithParam<int> {};

TEST_P(WallRings, NeighbouringRingsAreShadedApart) {
    LevelShot level(GetParam(), ScriptOf(GetParam()), false, false, ShotWidth, ShotHeight);
    struct Ring {
        float z;
        float luminance;
    };
    std::vector<Ring> rings;
    for (const auto& object : level.GetEngine().ActiveScene().Objects()) {
        if (!object->CompareTag("Muralla") || object->Parent() == nullptr)
            continue;
        const SceneObject* gate = object->Parent();
        if (gate->Child(0) != object.get())
            continue;  // one box speaks for its ring
        rings.push_back(
            {object->Position().z, Luminance(object->GetComponent<MeshRenderer>()->GetMaterial().color)});
    }
    ASSERT_GT(rings.size(), 4u);
    std::sort(rings.begin(), rings.end(), [](const Ring& a, const Ring& b) { return a.z < b.z; });
    for (std::size_t i = 1; i < rings.size(); ++i) {
        const float ratio = (std::max(rings[i].luminance, rings[i - 1].luminance) + 0.05f) /
                            (std::min(rings[i].luminance, rings[i - 1].luminance) + 0.05f);
        EXPECT_GE(ratio, 1.3f) << "rings at z " << rings[i - 1].z << " and " << rings[i].z;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevelAfterTheFirst, WallRings, testing::Range(2, LevelCount + 1),
                         [](const testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });

}  // namespace
