#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "solver/SolveRun.h"

class SceneObject;

// The character as a simulated player pictures it: where it is and how it moves sideways.
struct CharacterState {
    double time = 0.0;
    double depth = 0.0;    // units along the axis
    double angle = 0.0;    // degrees about the axis
    double lateral = 0.0;  // degrees per second
    Side held = Side::None;
};

// The character's motion as the screen teaches it: forward at a steady speed, sideways
// ramping towards the held side up to a cap, a change of side reversing a third of the speed.
struct MotionRules {
    double forwardSpeed = 20.0;
    double ramp = 300.0;        // degrees per second per second
    double lateralCap = 120.0;  // degrees per second
    double step = 0.02;         // seconds

    void Step(CharacterState& state) const;
    static void Press(CharacterState& state, Side side);
};

// What a simulated player sees of a level: the walls in sight as they stand, the projectiles
// and the mines' landing marks with the motion they show. It looks only at the scene as it is
// now and pictures later moments itself (walls stand, projectiles fly straight on), so it never
// knows the game's own future.
class PlayerSight {
public:
    static constexpr double SightDistance = 100.0;  // units ahead, well inside the fog
    static constexpr double FarAway = 10.0;         // the clearance when nothing is near

    explicit PlayerSight(SolveRun& run);

    // Reads the scene as it is this frame.
    void Look();
    [[nodiscard]] const CharacterState& Seen() const { return seen; }
    [[nodiscard]] const MotionRules& Rules() const { return rules; }
    // Units between the character pictured in `state` and the nearest thing that would end the
    // run there; negative when they touch.
    [[nodiscard]] double Clearance(const CharacterState& state) const;

private:
    struct Box {
        glm::dvec3 centre{0.0};
        glm::dvec3 axes[3];
        glm::dvec3 half{0.0};
        const SceneObject* object = nullptr;
    };
    struct Threat {
        glm::dvec3 from{0.0};  // the ends of its shape's core when it was seen
        glm::dvec3 to{0.0};
        glm::dvec3 velocity{0.0};
        double radius = 0.0;
    };
    struct Sighting {
        const SceneObject* object = nullptr;
        glm::dvec3 position{0.0};
        double time = 0.0;
    };

    void FindWalls();
    void LookAtThreats();
    void AddThreat(const SceneObject& object, glm::dvec3 from, glm::dvec3 to, double radius);
    [[nodiscard]] double WallClearance(const Box& box, glm::dvec3 a, glm::dvec3 b) const;

    SolveRun& run;
    MotionRules rules;
    CharacterState seen;
    std::vector<Box> walls;  // by depth
    std::vector<bool> wallInSight;
    std::vector<Threat> threats;
    std::vector<Sighting> sightings;  // last frame's, for the motion they show
    std::vector<Sighting> nextSightings;
    std::vector<SceneObject*> found;
    glm::dvec3 axisPoint{0.0};
    // The character's shape: the ends of its capsule's core about the axis, at the seen angle.
    glm::dvec3 coreFrom{0.0};
    glm::dvec3 coreTo{0.0};
    double characterRadius = 0.4;
    double wallReach = 0.0;  // the farthest a wall's box reaches along the axis from its centre
};
