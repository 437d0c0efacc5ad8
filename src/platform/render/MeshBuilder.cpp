/*
 * Appends shapes to a caller's mesh. Sheet samples a surface on a grid and derives normals from
 * it; lathed shapes, spheres and cylinder walls go through it, while discs and boxes write flat
 * faces with fixed normals. Code that writes vertices first notes how many the mesh holds and
 * offsets its indices by that, so shapes can follow one another in one mesh. Triangles go through
 * Tri, which reads normals, so their vertices must be in the mesh first.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>

namespace {
constexpr float Pi = glm::pi<float>();
}  // namespace

// Both counts must be at least 1, since u and v are divided by them. A closed sheet still gets a
// last column on top of its first, as separate vertices: 20 by 12 cells make 21 * 13 = 273.
void MeshBuilder::Sheet(int cols, int rows, bool closedU, const Surface& at, const Surface& colorAt,
                        bool flip) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const int stride = cols + 1;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            const float u = static_cast<float>(c) / static_cast<float>(cols);
            const float v = static_cast<float>(r) / static_cast<float>(rows);
            const float e = 1e-3f;
            const glm::vec3 p = at(u, v);
            // A closed surface is sampled past 0 and 1, so both sides of the seam get the same
            // normal; an open one is clamped to its edge and uses a one-sided difference.
            const float u0 = closedU ? u - e : std::max(0.0f, u - e);
            const float u1 = closedU ? u + e : std::min(1.0f, u + e);
            const glm::vec3 du = at(u1, v) - at(u0, v);
            glm::vec3 dv = at(u, std::min(1.0f, v + e)) - at(u, std::max(0.0f, v - e));
            if (glm::length(dv) < 1e-7f) {
                // A pole: step a little inwards to find the direction along v.
                const float vv = v < 0.5f ? v + 0.02f : v - 0.02f;
                // Near the end of v the step goes backwards, so the sign is turned to keep dv
                // pointing towards growing v.
                dv = (at(u, vv) - p) * (v < 0.5f ? 1.0f : -1.0f);
            }
            glm::vec3 n = glm::cross(du, dv);
            if (glm::length(n) < 1e-9f) {
                // At a sphere's pole the whole row meets in one point and du vanishes. The
                // direction around is taken from a ring 0.02 further in, which gives the pole a
                // usable normal.
                const glm::vec3 du2 =
                    at(u1, v < 0.5f ? v + 0.02f : v - 0.02f) - at(u0, v < 0.5f ? v + 0.02f : v - 0.02f);
                n = glm::cross(du2, dv);
            }
            n = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
            if (flip)
                n = -n;
            mesh.vertices.push_back({p, n, colorAt(u, v)});
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // With 2 columns the stride is 3, so the first cell of row 1 has corners base + 3, +
            // 4, + 6 and + 7. The diagonal from b to d splits it in two.
            const std::uint32_t a = base + static_cast<std::uint32_t>(r * stride + c);
            const std::uint32_t b = a + 1;
            const std::uint32_t d = a + static_cast<std::uint32_t>(stride);
            const std::uint32_t e = d + 1;
            if (!flip) {
                Tri(a, d, b);
                Tri(b, d, e);
            } else {
                Tri(a, b, d);
                Tri(b, e, d);
            }
        }
    }
}

// Sine and cosine move to the next two axes in cyclic order, so the turn has the same sense about
// x, y and z. Normals come out outward while height grows with v; `inward` turns them round.
void MeshBuilder::Lathe(glm::vec3 centre, int axis, int segments, int rings, const Profile& radius,
                        const Profile& height, glm::vec3 color, bool inward) {
    Sheet(
        segments, rings, true,
        [&](float u, float v) {
            const float a = u * 2.0f * Pi;
            const float r = radius(v);
            const float h = height(v);
            const float s = std::sin(a) * r;
            const float c = std::cos(a) * r;
            if (axis == 0)
                return centre + glm::vec3(h, c, s);
            if (axis == 1)
                return centre + glm::vec3(s, h, c);
            return centre + glm::vec3(c, s, h);
        },
        [&](float, float) { return color; }, inward);
}

void MeshBuilder::Sphere(glm::vec3 centre, glm::vec3 radii, glm::vec3 color, int segments, int rings) {
    Sheet(
        segments, rings, true,
        [&](float u, float v) {
            const float a = u * 2.0f * Pi;
            // v runs from the bottom pole at -90 degrees over the equator at 0.5 to the top pole.
            const float b = (v - 0.5f) * Pi;
            return centre + glm::vec3(std::sin(a) * std::cos(b) * radii.x, std::sin(b) * radii.y,
                                      std::cos(a) * std::cos(b) * radii.z);
        },
        [&](float, float) { return color; });
}

// The wall is straight, so one ring is enough. h0 must be below h1, or wall and caps face inwards.
// The caps have their own vertices, which keeps the rim a hard edge; a zero radius, as at a cone's
// tip, gets no cap.
void MeshBuilder::Cylinder(glm::vec3 centre, int axis, float r0, float r1, float h0, float h1,
                           glm::vec3 color, int segments) {
    Lathe(
        centre, axis, segments, 1, [&](float v) { return r0 + (r1 - r0) * v; },
        [&](float v) { return h0 + (h1 - h0) * v; }, color);
    Disc(centre, axis, r0, h0, color, false, segments);
    Disc(centre, axis, r1, h1, color, true, segments);
}

void MeshBuilder::Disc(glm::vec3 centre, int axis, float r, float h, glm::vec3 color, bool facingUp,
                       int segments) {
    if (r <= 0.0f)
        return;
    glm::vec3 n(0.0f);
    n[axis] = facingUp ? 1.0f : -1.0f;
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    glm::vec3 mid = centre;
    mid[axis] += h;
    mesh.vertices.push_back({mid, n, color});
    // The rim closes with a repeat of its first point, so the last triangle needs no wrap-around:
    // 16 segments give 17 rim vertices after the middle one.
    for (int i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * Pi;
        const float s = std::sin(a) * r;
        const float c = std::cos(a) * r;
        glm::vec3 p = axis == 0 ? glm::vec3(h, c, s) : axis == 1 ? glm::vec3(s, h, c) : glm::vec3(c, s, h);
        mesh.vertices.push_back({centre + p, n, color});
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = base + 1 + static_cast<std::uint32_t>(i);
        if (facingUp)
            Tri(base, a, a + 1);
        else
            Tri(base, a + 1, a);
    }
}

void MeshBuilder::Box(glm::vec3 centre, glm::vec3 size, glm::vec3 color) {
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // t may be any axis across n; y serves unless n itself lies along y.
        const glm::vec3 t = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 b = glm::cross(n, t);
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        // Corners have coordinates of -1 or 1 and are scaled by the half size: the +x face of a
        // unit box starts at (0.5, -0.5, -0.5). Faces share no vertices, so edges stay hard.
        const glm::vec3 corners[4] = {n - t - b, n + t - b, n + t + b, n - t + b};
        for (const glm::vec3& c : corners)
            mesh.vertices.push_back({centre + c * h, n, color});
        Tri(base, base + 1, base + 2);
        Tri(base, base + 2, base + 3);
    }
}

void MeshBuilder::Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Counter-clockwise seen from outside; the check keeps every builder consistent
    // with its normals whatever parametrisation it used.
    const glm::vec3& pa = mesh.vertices[a].position;
    const glm::vec3& pb = mesh.vertices[b].position;
    const glm::vec3& pc = mesh.vertices[c].position;
    // The sum stands for the side the face should show; only its sign against the winding matters,
    // so it isn't normalised.
    const glm::vec3 n = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
    if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0.0f)
        std::swap(b, c);
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}
