#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/LiveList.h"
#include "platform/render/Material.h"

struct MeshData;

// Draws one mesh of the engine's library (see Meshes.h) at its object's transform. The scene fields
// describe the material; GetMaterial() hands out this renderer's own copy, so changing it
// affects this object only.
class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    glm::vec4 color{1.0f};
    float emission = 0.0f;
    bool unlit = false;
    bool dither = false;
    float ditherNear = 3.0f;  // closer to the camera than this (along Z) fades out

    ~MeshRenderer() override;
    void OnLoad() override;
    void OnCreate() override;

    [[nodiscard]] Material& GetMaterial();
    [[nodiscard]] const Material& GetMaterial() const;
    // Null when `mesh` names no known mesh (logged once at creation).
    [[nodiscard]] const MeshData* Mesh() const { return meshData; }
    // World-space axis-aligned bounds of the mesh at the object's transform.
    void WorldBounds(glm::vec3& min, glm::vec3& max) const;

private:
    LiveEntry<MeshRenderer> live;
    Material material;
    const MeshData* meshData = nullptr;
    bool materialBuilt = false;
    void BuildMaterial();
};
