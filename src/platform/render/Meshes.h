#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"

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

// The meshes one engine draws and collides with, by name. The primitives (box, sphere,
// cylinder, capsule, plane, torus) are made in code; any other name is read once, on first
// use, from meshes/<name>.mesh under the asset folder. Sizes are in world units at scale 1.
class MeshLibrary {
public:
    MeshLibrary();
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    // Null when no primitive has the name and no mesh file holds it; a file that does not
    // read is logged once, and neither kind of miss is looked for again.
    [[nodiscard]] const MeshData* Find(std::string_view name);
    // Every mesh made or read so far; a mesh's id is its place here.
    [[nodiscard]] const std::vector<const MeshData*>& All() const { return view; }
    // Different for every library the program makes, so a cache of meshes by id can tell
    // whose ids it holds.
    [[nodiscard]] std::uint64_t Serial() const { return serial; }

private:
    const MeshData* Add(std::unique_ptr<MeshData> mesh);

    std::vector<std::unique_ptr<MeshData>> meshes;
    std::vector<const MeshData*> view;
    std::vector<std::string> missing;
    std::uint64_t serial = 0;
};

// A mesh file: a header line, the vertices, then the triangles. Every number of a vertex
// (position, normal, colour) is a hexadecimal float, so a file holds exactly the floats its
// generator computed.
//
//     mesh 1
//     vertices 24
//     0x1p-1 -0x1p-1 ... (nine per line)
//     triangles 12
//     0 1 2
[[nodiscard]] Result<MeshData> ParseMesh(std::string_view text, const std::string& file);
[[nodiscard]] std::string FormatMesh(const MeshData& mesh);
