/*
 * Checks how VillainMove steers by building a small scene, running a counted number of physics
 * steps and comparing the villain's position with one worked out by hand. SteeringRig sets up the
 * villain, its ray origins and the centre; a test then adds walls, runs frames and reads the
 * position. A ray that sees a wall drives a step towards the opposite origin, and with no wall in
 * sight the villain heads for the centre. The last test builds its own scene, with origins that
 * travel with the villain.
 */
#include <gtest/gtest.h>

#include "hazards/HazardRig.h"
#include "hazards/VillainMove.h"

namespace {

constexpr double Step = 0.02;               // one physics step per frame
// Comes to 0.1 units per physics step. It has to follow Step and the movSpeed set in SteeringRig,
// since the expected positions are multiples of it.
constexpr float StepLength = 5.0f * 0.02f;  // movSpeed 5

// Four ray origins fixed in the level around the villain's start, each looking outwards,
// ordered right, up, left, down.
struct SteeringRig {
    TestScene scene;
    SceneObject* villain = nullptr;
    SceneObject* centro = nullptr;
    VillainMove* move = nullptr;

    explicit SteeringRig(const std::vector<std::string>& names = {"Derecha", "Arriba", "Izquierda",
                                                                  "Abajo"}) {
        const glm::vec3 places[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
        const glm::vec3 looks[] = {{0, 90, 0}, {-90, 0, 0}, {0, -90, 0}, {90, 0, 0}};
        villain = &scene.Add("Villain");
        villain->SetTag("Villano");
        move = &villain->Attach<VillainMove>();
        move->origins.clear();
        // A shorter list of names gives fewer origins. The places and looks are matched by index,
        // so there must be no more than four names.
        for (std::size_t i = 0; i < names.size(); ++i) {
            SceneObject& origin = scene.Add(names[i]);
            origin.SetPosition(places[i]);
            origin.SetEulerAngles(looks[i]);
            move->origins.push_back(&origin);
        }
        centro = &scene.Add("Centro");
        // The centre differs from the start only in z and the origins only in x and y, so the axis
        // of a move tells which target was chosen.
        centro->SetPosition(glm::vec3(0.0f, 0.0f, 1.0f));
        move->centro = centro;
        // A wall centred 3 units out has its near face at 2.5, which is 1.5 from the origin at 1
        // and so within reach. One centred at 5 has its face at 4.5, 3.5 away and out of reach.
        move->rayDist = 3.0f;
        move->movSpeed = 5.0f;
    }

    SceneObject& AddWall(glm::vec3 at, const char* tag = "Muralla") {
        SceneObject& wall = scene.Add(std::string("Wall ") + tag);
        wall.SetTag(tag);
        wall.SetPosition(at);
        wall.Attach<BoxCollider>().size = glm::vec3(1.0f, 1.0f, 4.0f);
        return wall;
    }

    [[nodiscard]] glm::vec3 Origin(std::size_t i) const { return move->origins[i]->Position(); }
};

// One physics step of steering: the first frame runs the steering's first step.
glm::vec3 StepTowards(glm::vec3 from, glm::vec3 to) {
    return MoveTowards(from, to, StepLength);
}

TEST(VillainMove, SteersAwayFromWallsOrBackToTheCentre) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> walls;
        std::vector<const char*> tags;
        std::vector<int> stepsTowards;  // origin entries, in order; -1 for the centre; empty: no step
    };
    const Case cases[] = {
        {"no wall", {}, {}, {-1}},
        {"the right ray sees a wall", {{3, 0, 0}}, {"Muralla"}, {2}},
        {"the right and up rays see walls", {{3, 0, 0}, {0, 3, 0}}, {"Muralla", "Muralla"}, {2, 3}},
        {"the down ray sees a wall", {{0, -3, 0}}, {"Muralla"}, {1}},
        {"a wall beyond the ray's length", {{5, 0, 0}}, {"Muralla"}, {-1}},
        {"the right ray hits something that is not a wall", {{3, 0, 0}}, {"Player"}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteeringRig rig;
        for (std::size_t i = 0; i < c.walls.size(); ++i)
            rig.AddWall(c.walls[i], c.tags[i]);
        rig.scene.Frames(1, Step);
        EXPECT_TRUE(rig.move->isRunning);
        glm::vec3 expected(0.0f);
        // Steps are chained, each starting where the one before ended. With walls right and up,
        // the villain goes 0.1 towards the left origin and then, from there, 0.1 towards the down
        // origin, all in one physics step, so the order matters.
        for (int target : c.stepsTowards) {
            expected = StepTowards(expected, target < 0 ? rig.centro->Position() : rig.Origin(target));
        }
        EXPECT_TRUE(Near(rig.villain->Position(), expected, 1e-5f));
    }
}

// The centre is 1 unit away, ten steps of 0.1. After 25 frames the villain has had steps to spare,
// so exact equality shows that it neither overshoots nor jitters around the target.
TEST(VillainMove, ComesToRestExactlyOnTheCentre) {
    SteeringRig rig;
    rig.scene.Frames(5, Step);
    EXPECT_TRUE(Near(rig.villain->Position(), glm::vec3(0.0f, 0.0f, 5 * StepLength), 1e-5f));
    rig.scene.Frames(20, Step);
    EXPECT_EQ(rig.villain->Position(), rig.centro->Position());
}

// Only the name differs from the default rig. The first ray still sees the wall, which rules out
// the step to the centre, but the unknown name selects no step either, so the villain stays put.
TEST(VillainMove, AnOriginWithAnotherNameTakesNoStepButHoldsTheVillainBack) {
    SteeringRig rig({"Frente", "Arriba", "Izquierda", "Abajo"});
    rig.AddWall(glm::vec3(3, 0, 0));
    rig.scene.Frames(10, Step);
    EXPECT_EQ(rig.villain->Position(), glm::vec3(0.0f));
}

TEST(VillainMove, FewerThanFourOriginsSteerWithThoseThereAre) {
    {
        SCOPED_TRACE("two origins, the right one sees a wall: its step target is missing");
        // The right origin steps towards entry 2, which a list of two does not have. The sighting
        // still keeps the villain from heading for the centre.
        SteeringRig rig({"Derecha", "Arriba"});
        rig.AddWall(glm::vec3(3, 0, 0));
        rig.scene.Frames(3, Step);
        EXPECT_EQ(rig.villain->Position(), glm::vec3(0.0f));
    }
    {
        SCOPED_TRACE("no origins at all");
        // With no rays there is nothing to see a wall, so this behaves like the open level: three
        // steps of 0.1 towards the centre.
        SteeringRig rig(std::vector<std::string>{});
        rig.scene.Frames(3, Step);
        EXPECT_TRUE(Near(rig.villain->Position(), glm::vec3(0.0f, 0.0f, 3 * StepLength), 1e-5f));
    }
    {
        SCOPED_TRACE("an empty entry");
        SteeringRig rig;
        rig.move->origins[0] = nullptr;
        rig.AddWall(glm::vec3(-3, 0, 0));
        rig.scene.Frames(1, Step);
        EXPECT_EQ(rig.villain->Position(), glm::vec3(0.0f))
            << "the left ray's step target is the empty entry";
    }
}

// Two steps bring the villain to z = 0.2. The five frames after reactivation must add nothing, so
// switching the object back on does not resume the steering.
TEST(VillainMove, StopsWhenDeactivatedAndDoesNotRestart) {
    SteeringRig rig;
    rig.scene.Frames(2, Step);
    rig.villain->SetActive(false);
    rig.scene.Frames(2, Step);
    rig.villain->SetActive(true);
    rig.scene.Frames(5, Step);
    EXPECT_TRUE(Near(rig.villain->Position(), glm::vec3(0.0f, 0.0f, 2 * StepLength), 1e-5f));
}

}  // namespace

namespace {

TEST(VillainMove, OriginsCarriedByTheVillainAreNeverReached) {
    TestScene scene;
    SceneObject& villain = scene.Add("Villain");
    auto& move = villain.Attach<VillainMove>();
    const char* names[] = {"Derecha", "Arriba", "Izquierda", "Abajo"};
    const glm::vec3 places[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    const glm::vec3 looks[] = {{0, 90, 0}, {-90, 0, 0}, {0, -90, 0}, {90, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        SceneObject& origin = scene.Add(names[i], &villain);
        origin.SetPosition(places[i]);
        origin.SetEulerAngles(looks[i]);
        // Written by index into entries the component already has, unlike SteeringRig, which
        // clears the list and refills it.
        move.origins[i] = &origin;
    }
    move.centro = &scene.Add("Centro");
    move.rayDist = 100.0f;  // the wall stays in sight however far the villain drifts
    move.movSpeed = 5.0f;
    SceneObject& wall = scene.Add("Wall");
    wall.SetTag("Muralla");
    wall.SetPosition(glm::vec3(50.0f, 0.0f, 0.0f));
    wall.Attach<BoxCollider>().size = glm::vec3(1.0f, 4.0f, 4.0f);
    scene.Frames(50, Step);
    // The left origin is a child and stays one unit ahead, so no step is cut short by arriving: 50
    // steps of 0.1 give x = -5. The looser tolerance allows for rounding summed over 50 steps.
    EXPECT_NEAR(villain.Position().x, -50 * StepLength, 1e-3f)
        << "a full step every physics step, away from the wall";
}

}  // namespace
