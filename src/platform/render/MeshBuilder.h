#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "platform/render/Meshes.h"

// Appends shapes to a mesh: the primitives every procedural mesh is made of. Axes are
// 0 x, 1 y, 2 z; triangles come out counter-clockwise seen from outside.
class MeshBuilder {
public:
    using Surface = std::function<glm::vec3(float u, float v)>;
    using Profile = std::function<float(float v)>;

    explicit MeshBuilder(MeshData& target) : mesh(target) {}

    // A (rows+1) x (cols+1) sheet of points with smooth normals from the neighbours.
    // u runs around (wraps when `closedU`), v along.
    void Sheet(int cols, int rows, bool closedU, const Surface& at, const Surface& colorAt,
               bool flip = false);
    // A surface of revolution about `axis` through `centre`: radius(v), height(v) for v in 0..1.
    void Lathe(glm::vec3 centre, int axis, int segments, int rings, const Profile& radius,
               const Profile& height, glm::vec3 color, bool inward = false);
    void Sphere(glm::vec3 centre, glm::vec3 radii, glm::vec3 color, int segments = 16, int rings = 10);
    // Capped cylinder or cone along `axis`, from h0 to h1.
    void Cylinder(glm::vec3 centre, int axis, float r0, float r1, float h0, float h1, glm::vec3 color,
                  int segments = 16);
    void Disc(glm::vec3 centre, int axis, float r, float h, glm::vec3 color, bool facingUp, int segments);
    void Box(glm::vec3 centre, glm::vec3 size, glm::vec3 color);
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c);

private:
    MeshData& mesh;
};
