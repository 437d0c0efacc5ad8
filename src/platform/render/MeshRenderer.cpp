#include "platform/render/MeshRenderer.h"

#include "platform/core/Lent.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LiveList.h"
#include "platform/render/Meshes.h"

MeshRenderer::~MeshRenderer() = default;

// A mesh file read or a live list grown in the middle of play would allocate in that frame.
void MeshRenderer::OnLoad() {
    (void)Lent<MeshLibrary>::Current().Find(mesh);
    live.Await(Lent<LiveLists>::Current().meshRenderers);
}

void MeshRenderer::OnCreate() {
    BuildMaterial();
    meshData = Lent<MeshLibrary>::Current().Find(mesh);
    if (meshData == nullptr)
        Log::Error("render", Object().Path(), "#MeshRenderer: unknown mesh \"", mesh, "\"");
    live.Join(Lent<LiveLists>::Current().meshRenderers, *this);
}

void MeshRenderer::BuildMaterial() {
    if (materialBuilt)
        return;
    // Built once: changes made through GetMaterial() before creation survive it, and later edits
    // to the scene fields don't reach the material.
    materialBuilt = true;
    material.color = color;
    material.emission = emission;
    material.unlit = unlit;
    material.dither = dither;
    material.SetFloat("_DitherNear", ditherNear);
    if (dither)
        material.SetFloat("_Distance", 1000.0f);
}

Material& MeshRenderer::GetMaterial() {
    BuildMaterial();
    return material;
}

// Builds nothing, so before creation or a non-const call this is still a default material.
const Material& MeshRenderer::GetMaterial() const {
    return material;
}

void MeshRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const glm::mat4& world = Object().WorldMatrix();
    const glm::vec3 localMin = meshData != nullptr ? meshData->boundsMin : glm::vec3(-0.5f);
    const glm::vec3 localMax = meshData != nullptr ? meshData->boundsMax : glm::vec3(0.5f);
    const glm::vec3 centre = (localMin + localMax) * 0.5f;
    const glm::vec3 extent = (localMax - localMin) * 0.5f;
    const glm::vec3 worldCentre = glm::vec3(world * glm::vec4(centre, 1.0f));
    const glm::mat3 basis(world);
    // Absolute values make the box hold the mesh under any rotation: a unit cube turned 45 degrees
    // about Y reaches 0.5 * 0.707 * 2 = 0.707 along x.
    const glm::vec3 worldExtent =
        glm::abs(basis[0]) * extent.x + glm::abs(basis[1]) * extent.y + glm::abs(basis[2]) * extent.z;
    min = worldCentre - worldExtent;
    max = worldCentre + worldExtent;
}
