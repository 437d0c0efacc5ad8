#include "solver/PlayerSight.h"

#include <algorithm>
#include <cmath>

#include "hazards/LandingMark.h"
#include "hazards/Muralla.h"
#include "hazards/Projectile.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "player/MoveAhead.h"
#include "player/RotateAxisZ.h"

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
// A shape that jumped further than this between two looks was put back by its pool.
constexpr double MostSpeed = 200.0;
constexpr int WallSamples = 5;
// Beyond this the planner no longer tells clearances apart: what is further counts as far away.
constexpr double NearEnough = 2.0;

glm::dvec3 Column(const glm::mat4& m, int i) {
    return glm::dvec3(m[i][0], m[i][1], m[i][2]);
}

glm::dvec3 RotatedAboutAxis(glm::dvec3 p, glm::dvec3 axis, double degrees, double lift) {
    const double c = std::cos(degrees * DegreesToRadians);
    const double s = std::sin(degrees * DegreesToRadians);
    const glm::dvec3 d = p - axis;
    return axis + glm::dvec3(c * d.x - s * d.y, s * d.x + c * d.y, d.z + lift);
}

// The closest approach of two segments.
double SegmentDistance(glm::dvec3 p1, glm::dvec3 q1, glm::dvec3 p2, glm::dvec3 q2) {
    const glm::dvec3 d1 = q1 - p1;
    const glm::dvec3 d2 = q2 - p2;
    const glm::dvec3 r = p1 - p2;
    const double a = glm::dot(d1, d1);
    const double e = glm::dot(d2, d2);
    const double f = glm::dot(d2, r);
    double s = 0.0;
    double t = 0.0;
    constexpr double Tiny = 1e-12;
    if (a <= Tiny && e <= Tiny)
        return glm::length(r);
    if (a <= Tiny) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = glm::dot(d1, r);
        if (e <= Tiny) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = glm::dot(d1, d2);
            const double denom = a * e - b * b;
            s = denom > Tiny ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1.0) {
                t = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    return glm::length((p1 + d1 * s) - (p2 + d2 * t));
}

}  // namespace

void MotionRules::Step(CharacterState& state) const {
    state.depth += forwardSpeed * step;
    state.lateral = std::clamp(state.lateral, -lateralCap, lateralCap);
    state.angle += state.lateral * step;
    if (state.held == Side::Left)
        state.lateral -= step * ramp;
    if (state.held == Side::Right)
        state.lateral += step * ramp;
    state.time += step;
}

void MotionRules::Press(CharacterState& state, Side side) {
    if (side == state.held || side == Side::None)
        return;
    state.lateral /= -3.0;
    state.held = side;
}

PlayerSight::PlayerSight(SolveRun& r) : run(r) {
    FindWalls();
}

void PlayerSight::FindWalls() {
    for (const auto& owned : run.GetEngine().ActiveScene().Objects()) {
        const SceneObject& object = *owned;
        if (object.IsDestroyed() || object.GetComponent<Muralla>() == nullptr)
            continue;
        const BoxCollider* shape = object.GetComponent<BoxCollider>();
        if (shape == nullptr)
            continue;
        const glm::mat4& world = object.WorldMatrix();
        Box box;
        box.centre = glm::dvec3(world * glm::vec4(shape->center, 1.0f));
        for (int i = 0; i < 3; ++i) {
            const glm::dvec3 column = Column(world, i);
            const double length = glm::length(column);
            box.axes[i] = length > 0.0 ? column / length : glm::dvec3(0.0);
            box.half[i] = 0.5 * std::fabs(static_cast<double>(shape->size[i])) * length;
        }
        box.object = &object;
        // How far the box reaches along the axis, whatever its turn.
        double reach = 0.0;
        for (int i = 0; i < 3; ++i)
            reach += std::fabs(box.axes[i].z) * box.half[i];
        wallReach = std::max(wallReach, reach);
        walls.push_back(box);
    }
    std::sort(walls.begin(), walls.end(), [](const Box& a, const Box& b) { return a.centre.z < b.centre.z; });
    wallInSight.assign(walls.size(), false);
}

void PlayerSight::Look() {
    Scene& scene = run.GetEngine().ActiveScene();
    const SceneObject* rig = scene.Find("Player");
    const SceneObject* axis = scene.Find("Axis");
    const SceneObject* character = scene.FindWithTag("Player");
    axisPoint = axis != nullptr ? glm::dvec3(axis->Position()) : glm::dvec3(0.0);
    if (rig != nullptr) {
        if (const MoveAhead* ahead = rig->GetComponent<MoveAhead>())
            rules.forwardSpeed = ahead->speed;
        if (const RotateAxisZ* turn = rig->GetComponent<RotateAxisZ>()) {
            rules.ramp = turn->rotSpeed;
            rules.lateralCap = std::fabs(turn->maxSpeed);
        }
    }
    // The character stands where the last physics step left it: the clock may be a part of a
    // step ahead of that.
    Engine& engine = run.GetEngine();
    rules.step = engine.Configuration().physicsStep;
    seen.time = run.Now() - static_cast<double>(engine.StepFraction()) * rules.step;
    seen.depth = run.Depth();
    seen.angle = run.Angle();
    seen.lateral = run.LateralSpeed();
    seen.held = run.Held();
    if (character != nullptr) {
        const CapsuleCollider* capsule = character->GetComponent<CapsuleCollider>();
        const glm::mat4& world = character->WorldMatrix();
        if (capsule != nullptr) {
            glm::vec3 along(0.0f);
            along[std::clamp(capsule->direction, 0, 2)] = 1.0f;
            const float core = std::max(0.0f, capsule->height * 0.5f - capsule->radius);
            coreFrom = glm::dvec3(world * glm::vec4(capsule->center - along * core, 1.0f));
            coreTo = glm::dvec3(world * glm::vec4(capsule->center + along * core, 1.0f));
            characterRadius = capsule->radius;
        } else {
            coreFrom = coreTo = glm::dvec3(character->Position());
        }
    }
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const double ahead = walls[i].centre.z - seen.depth;
        wallInSight[i] = walls[i].object->IsActive() && ahead < SightDistance;
    }
    LookAtThreats();
}

void PlayerSight::LookAtThreats() {
    threats.clear();
    nextSightings.clear();
    for (const auto& owned : run.GetEngine().ActiveScene().Objects()) {
        const SceneObject& object = *owned;
        if (object.IsDestroyed() || !object.IsActive())
            continue;
        if (const LandingMark* landing = object.GetComponent<LandingMark>()) {
            // The spot where a mine comes down, from the moment its mark shows.
            if (landing->mark != nullptr && landing->mark->IsActive()) {
                const double radius = 0.5 * static_cast<double>(landing->mark->LossyScale().x);
                AddThreat(object, glm::dvec3(object.Position()), glm::dvec3(object.Position()), radius);
            }
            continue;
        }
        if (object.GetComponent<Projectile>() == nullptr)
            continue;
        const glm::mat4& world = object.WorldMatrix();
        const glm::dvec3 scale = glm::dvec3(object.LossyScale());
        const double widest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        if (const CapsuleCollider* capsule = object.GetComponent<CapsuleCollider>();
            capsule != nullptr && capsule->IsEnabled()) {
            glm::vec3 along(0.0f);
            along[std::clamp(capsule->direction, 0, 2)] = 1.0f;
            const float core = std::max(0.0f, capsule->height * 0.5f - capsule->radius);
            AddThreat(object, glm::dvec3(world * glm::vec4(capsule->center - along * core, 1.0f)),
                      glm::dvec3(world * glm::vec4(capsule->center + along * core, 1.0f)),
                      capsule->radius * widest);
        } else if (const SphereCollider* sphere = object.GetComponent<SphereCollider>();
                   sphere != nullptr && sphere->IsEnabled()) {
            const glm::dvec3 centre = glm::dvec3(world * glm::vec4(sphere->center, 1.0f));
            AddThreat(object, centre, centre, sphere->radius * widest);
        }
    }
    sightings.swap(nextSightings);
}

void PlayerSight::AddThreat(const SceneObject& object, glm::dvec3 from, glm::dvec3 to, double radius) {
    if (object.Position().z - seen.depth > SightDistance)
        return;
    Threat threat;
    threat.from = from;
    threat.to = to;
    threat.radius = radius;
    const glm::dvec3 position(object.Position());
    for (const Sighting& before : sightings) {
        if (before.object != &object || seen.time <= before.time)
            continue;
        const glm::dvec3 velocity = (position - before.position) / (seen.time - before.time);
        if (glm::length(velocity) < MostSpeed)
            threat.velocity = velocity;
        break;
    }
    threats.push_back(threat);
    nextSightings.push_back(Sighting{&object, position, seen.time});
}

double PlayerSight::WallClearance(const Box& box, glm::dvec3 a, glm::dvec3 b) const {
    double nearest = FarAway;
    for (int k = 0; k < WallSamples; ++k) {
        const glm::dvec3 p = a + (b - a) * (static_cast<double>(k) / (WallSamples - 1));
        const glm::dvec3 d = p - box.centre;
        double squared = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double outside = std::max(0.0, std::fabs(glm::dot(d, box.axes[i])) - box.half[i]);
            squared += outside * outside;
        }
        nearest = std::min(nearest, std::sqrt(squared));
    }
    return nearest;
}

double PlayerSight::Clearance(const CharacterState& state) const {
    const double turn = state.angle - seen.angle;
    const double lift = state.depth - seen.depth;
    const glm::dvec3 a = RotatedAboutAxis(coreFrom, axisPoint, turn, lift);
    const glm::dvec3 b = RotatedAboutAxis(coreTo, axisPoint, turn, lift);
    const double reach = wallReach + characterRadius + NearEnough;
    const double zLow = std::min(a.z, b.z) - reach;
    const double zHigh = std::max(a.z, b.z) + reach;
    double nearest = FarAway;
    auto first = std::lower_bound(walls.begin(), walls.end(), zLow,
                                  [](const Box& box, double z) { return box.centre.z < z; });
    for (auto it = first; it != walls.end() && it->centre.z <= zHigh; ++it) {
        if (!wallInSight[static_cast<std::size_t>(it - walls.begin())])
            continue;
        nearest = std::min(nearest, WallClearance(*it, a, b) - characterRadius);
    }
    const double since = state.time - seen.time;
    for (const Threat& threat : threats) {
        const glm::dvec3 moved = threat.velocity * since;
        if (std::fabs(threat.from.z + moved.z - a.z) > NearEnough + 4.0)
            continue;
        const double gap =
            SegmentDistance(a, b, threat.from + moved, threat.to + moved) - characterRadius - threat.radius;
        nearest = std::min(nearest, gap);
    }
    return nearest;
}
