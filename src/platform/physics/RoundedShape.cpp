#include "platform/physics/RoundedShape.h"

#include <algorithm>
#include <cmath>

namespace {

// Worked in double: a level is thousands of units long, where a float's step is a large share
// of the tolerance the answers are held to.
struct Vec {
    double x = 0;
    double y = 0;
    double z = 0;

    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    friend Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
};

double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// A world point in the shape's frame.
Vec ToLocal(const RoundedShape& shape, const btVector3& world) {
    const Vec offset = FromBullet(world) - FromBullet(shape.at.getOrigin());
    const btMatrix3x3& basis = shape.at.getBasis();
    Vec local;
    for (int i = 0; i < 3; ++i)
        local[i] = offset.x * basis[0][i] + offset.y * basis[1][i] + offset.z * basis[2][i];
    return local;
}

btVector3 ToWorld(const RoundedShape& shape, Vec local) {
    const btMatrix3x3& basis = shape.at.getBasis();
    const Vec origin = FromBullet(shape.at.getOrigin());
    Vec world;
    for (int i = 0; i < 3; ++i)
        world[i] = origin[i] + basis[i][0] * local.x + basis[i][1] * local.y + basis[i][2] * local.z;
    return btVector3(static_cast<btScalar>(world.x), static_cast<btScalar>(world.y),
                     static_cast<btScalar>(world.z));
}

Vec Half(const RoundedShape& shape) {
    return FromBullet(shape.half);
}

// The core's point nearest to a local point.
Vec NearestCorePoint(const RoundedShape& shape, Vec p) {
    const Vec half = Half(shape);
    if (shape.isBox) {
        return {std::clamp(p.x, -half.x, half.x), std::clamp(p.y, -half.y, half.y),
                std::clamp(p.z, -half.z, half.z)};
    }
    Vec nearest;
    nearest[shape.axis] = std::clamp(p[shape.axis], -half[shape.axis], half[shape.axis]);
    return nearest;
}

// Entry of p + t d into the ball of radius r about c, for t in [0, 1].
bool EnterBall(Vec c, double r, Vec p, Vec d, double& t) {
    const Vec m = p - c;
    const double a = Dot(d, d);
    const double b = Dot(m, d);
    const double k = Dot(m, m) - r * r;
    if (k <= 0) {
        t = 0;
        return true;
    }
    if (b >= 0 || a <= 0)
        return false;
    const double discriminant = b * b - a * k;
    if (discriminant < 0)
        return false;
    t = (-b - std::sqrt(discriminant)) / a;
    return t <= 1;
}

// Entry of p + t d into the capsule of radius r about the segment a-b, for t in [0, 1]: the
// first entry into its side or either end ball.
bool EnterCapsule(Vec a, Vec b, double r, Vec p, Vec d, double& t) {
    bool found = false;
    double best = 2;
    double entry = 0;
    if (EnterBall(a, r, p, d, entry) && entry < best) {
        best = entry;
        found = true;
    }
    if (EnterBall(b, r, p, d, entry) && entry < best) {
        best = entry;
        found = true;
    }
    const Vec w = b - a;
    const double length2 = Dot(w, w);
    if (length2 > 0) {
        const Vec m = p - a;
        const Vec mAcross = m - w * (Dot(m, w) / length2);
        const Vec dAcross = d - w * (Dot(d, w) / length2);
        const double qa = Dot(dAcross, dAcross);
        const double qb = Dot(mAcross, dAcross);
        const double qc = Dot(mAcross, mAcross) - r * r;
        const double discriminant = qb * qb - qa * qc;
        if (qa > 0 && discriminant >= 0) {
            const double side = (-qb - std::sqrt(discriminant)) / qa;
            const double along = Dot(m + d * side, w) / length2;
            if (side >= 0 && side <= 1 && along >= 0 && along <= 1 && side < best) {
                best = side;
                found = true;
            }
        }
    }
    t = best;
    return found;
}

// Entry of p + t d into the box of half extents `half` rounded by r, for t in [0, 1]. The slab
// entry into the box grown by r is the answer on a face; in an edge's or a corner's region
// the rounded part decides.
bool EnterRoundedBox(Vec half, double r, Vec p, Vec d, double& t) {
    double low = 0;
    double high = 1;
    for (int i = 0; i < 3; ++i) {
        const double extent = half[i] + r;
        if (d[i] == 0) {
            if (p[i] < -extent || p[i] > extent)
                return false;
            continue;
        }
        double near = (-extent - p[i]) / d[i];
        double far = (extent - p[i]) / d[i];
        if (near > far)
            std::swap(near, far);
        low = std::max(low, near);
        high = std::min(high, far);
        if (low > high)
            return false;
    }
    const Vec q = p + d * low;
    int outside = 0;
    Vec corner;
    for (int i = 0; i < 3; ++i) {
        corner[i] = q[i] < 0 ? -half[i] : half[i];
        if (std::abs(q[i]) > half[i])
            ++outside;
    }
    if (outside <= 1 || r <= 0) {
        t = low;
        return true;
    }
    bool found = false;
    double best = 2;
    for (int i = 0; i < 3; ++i) {
        if (outside == 2 && std::abs(q[i]) > half[i])
            continue;
        // The edge along axis i through the region's corner.
        Vec a = corner;
        Vec b = corner;
        a[i] = -half[i];
        b[i] = half[i];
        double entry = 0;
        if (EnterCapsule(a, b, r, p, d, entry) && entry < best) {
            best = entry;
            found = true;
        }
    }
    t = best;
    return found;
}

}  // namespace

bool ReadRoundedShape(const Collider::Proxy& proxy, RoundedShape& shape) {
    if (!proxy.shape)
        return false;
    shape.at = proxy.body->getWorldTransform();
    switch (proxy.kind) {
        case ShapeKind::Box: {
            const auto& box = static_cast<const btBoxShape&>(*proxy.shape);
            shape.isBox = true;
            shape.half = box.getHalfExtentsWithoutMargin();
            shape.radius = box.getMargin();
            return true;
        }
        case ShapeKind::Sphere:
            shape.isBox = false;
            shape.half.setZero();
            shape.radius = static_cast<const btSphereShape&>(*proxy.shape).getRadius();
            return true;
        case ShapeKind::Capsule: {
            const auto& capsule = static_cast<const btCapsuleShape&>(*proxy.shape);
            shape.isBox = false;
            shape.axis = capsule.getUpAxis();
            shape.half.setZero();
            shape.half[shape.axis] = capsule.getHalfHeight();
            shape.radius = capsule.getRadius();
            return true;
        }
        case ShapeKind::Mesh:
            return false;
    }
    return false;
}

double GapTo(const RoundedShape& shape, const btVector3& point) {
    const Vec p = ToLocal(shape, point);
    if (shape.isBox) {
        const Vec half = Half(shape);
        double outside = 0;
        double inside = -1e300;
        for (int i = 0; i < 3; ++i) {
            const double beyond = std::abs(p[i]) - half[i];
            if (beyond > 0)
                outside += beyond * beyond;
            inside = std::max(inside, beyond);
        }
        const double core = outside > 0 ? std::sqrt(outside) : std::min(inside, 0.0);
        return core - shape.radius;
    }
    const Vec offset = p - NearestCorePoint(shape, p);
    return std::sqrt(Dot(offset, offset)) - shape.radius;
}

bool FirstTouch(const RoundedShape& shape, btScalar extra, const btVector3& from, const btVector3& to,
                double& fraction) {
    const Vec p = ToLocal(shape, from);
    const Vec d = ToLocal(shape, to) - p;
    const double r = static_cast<double>(shape.radius) + static_cast<double>(extra);
    if (shape.isBox)
        return EnterRoundedBox(Half(shape), r, p, d, fraction);
    Vec a;
    Vec b;
    a[shape.axis] = -shape.half[shape.axis];
    b[shape.axis] = shape.half[shape.axis];
    return EnterCapsule(a, b, r, p, d, fraction);
}

btVector3 NearestSurfacePoint(const RoundedShape& shape, const btVector3& point) {
    const Vec p = ToLocal(shape, point);
    const Vec core = NearestCorePoint(shape, p);
    const Vec offset = p - core;
    const double length = std::sqrt(Dot(offset, offset));
    if (length <= 0)
        return ToWorld(shape, core);
    return ToWorld(shape, core + offset * (static_cast<double>(shape.radius) / length));
}
