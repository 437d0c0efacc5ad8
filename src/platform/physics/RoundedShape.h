#pragma once

// Exact tests for the primitive shapes. Each primitive is a core (a box, or a segment that may
// have no length) swollen by a radius: the library's box is its inner box rounded by its
// margin, its capsule a segment swollen by its radius and its sphere a point. A sphere swept
// along a segment meets a shape where its centre meets the shape swollen by the sphere's
// radius, so one point test serves rays and sphere casts.

#include <btBulletCollisionCommon.h>

#include "platform/physics/ColliderProxy.h"

struct RoundedShape {
    bool isBox = false;
    btTransform at;
    btVector3 half{0, 0, 0};  // box: the core's half extents; segment: its half length on `axis`
    int axis = 1;
    btScalar radius = 0;
};

// The shape of a box, sphere or capsule collider as last synced; false for a mesh.
[[nodiscard]] bool ReadRoundedShape(const Collider::Proxy& proxy, RoundedShape& shape);

// Signed distance from a world point to the shape's surface (negative inside).
[[nodiscard]] double GapTo(const RoundedShape& shape, const btVector3& point);

// The first fraction in [0, 1] at which the point going from `from` to `to` touches the shape
// swollen by `extra`; false when it never does. The point must start outside.
[[nodiscard]] bool FirstTouch(const RoundedShape& shape, btScalar extra, const btVector3& from,
                              const btVector3& to, double& fraction);

// The point of the shape's surface nearest to a world point outside it.
[[nodiscard]] btVector3 NearestSurfacePoint(const RoundedShape& shape, const btVector3& point);
