#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 color{1.0f};  // multiplied by the material colour
};

struct MeshData {
    int id = 0;
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    [[nodiscard]] int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// The built-in procedural meshes, made once on first use. Sizes are in world units at
// scale 1 and every mesh faces +Z (see the table in Meshes.cpp).
class Meshes {
public:
    [[nodiscard]] static const MeshData* Find(std::string_view name);
    [[nodiscard]] static const std::vector<const MeshData*>& All();
};
