#include "platform/physics/ColliderProxy.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Lent.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Meshes.h"

namespace {

// Degenerate sizes would make the library divide by zero; nothing in a scene is this small.
constexpr float MinExtent = 1e-4f;
// The library rounds a box's edges by its margin (0.04 by default), which moves hits near an
// edge visibly; this keeps the rounding under a millimetre.
constexpr btScalar BoxMargin = 0.001f;

btVector3 ToBullet(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

glm::vec3 AbsScale(const SceneObject& object) {
    return glm::abs(object.LossyScale());
}

template <class T>
const T& As(const Collider& collider) {
    return static_cast<const T&>(collider);
}

void BuildMesh(Collider::Proxy& proxy) {
    const auto& source = As<MeshCollider>(*proxy.collider);
    MeshShapeData& mesh = proxy.mesh;
    mesh = MeshShapeData{};
    mesh.built = true;
    mesh.sourceName = source.mesh;
    mesh.sourceVertices = source.vertices;
    mesh.sourceIndices = source.indices;
    proxy.shape.reset();

    std::vector<glm::vec3> named;
    const std::vector<glm::vec3>* vertices = &source.vertices;
    const std::vector<std::uint32_t>* indices = &source.indices;
    if (source.vertices.empty() && !source.mesh.empty()) {
        MeshLibrary* meshes = Lent<MeshLibrary>::Get();
        const MeshData* library = meshes != nullptr ? meshes->Find(source.mesh) : nullptr;
        if (library == nullptr) {
            Log::Error("physics", proxy.object->Path(), "#MeshCollider: no mesh named \"", source.mesh,
                       "\"; the collider has no shape");
            return;
        }
        named.reserve(library->vertices.size());
        for (const MeshVertex& v : library->vertices)
            named.push_back(v.position);
        vertices = &named;
        indices = &library->indices;
    }

    const std::size_t vertexCount = vertices->size();
    mesh.vertices.reserve(vertexCount * 3);
    for (const glm::vec3& v : *vertices) {
        mesh.vertices.push_back(v.x);
        mesh.vertices.push_back(v.y);
        mesh.vertices.push_back(v.z);
    }
    // Triangles naming a missing vertex are dropped rather than read out of bounds.
    const std::size_t triangleCount = indices->size() / 3;
    mesh.indices.reserve(triangleCount * 3);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const std::uint32_t a = (*indices)[t * 3];
        const std::uint32_t b = (*indices)[t * 3 + 1];
        const std::uint32_t c = (*indices)[t * 3 + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        mesh.indices.push_back(static_cast<int>(a));
        mesh.indices.push_back(static_cast<int>(b));
        mesh.indices.push_back(static_cast<int>(c));
    }
    if (mesh.indices.empty())
        return;
    mesh.triangles = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh.indices.size() / 3), mesh.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertexCount), mesh.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    mesh.unscaled = std::make_unique<btBvhTriangleMeshShape>(mesh.triangles.get(), true);
    // The scaled wrapper changes scale without rebuilding the tree.
    proxy.shape = std::make_unique<btScaledBvhTriangleMeshShape>(mesh.unscaled.get(), btVector3(1, 1, 1));
}

}  // namespace

// The axis must be set first, since SetSize uses it as an index.
SizedCapsuleShape::SizedCapsuleShape(int axis, btScalar radius, btScalar halfHeight) {
    m_upAxis = axis;
    SetSize(radius, halfHeight);
}

// The up axis holds half the straight part, without the caps: axis 1, radius 0.5 and half height 1
// store (0.5, 1, 0.5), a capsule 3 tall.
void SizedCapsuleShape::SetSize(btScalar radius, btScalar halfHeight) {
    m_implicitShapeDimensions.setValue(radius, radius, radius);
    m_implicitShapeDimensions[m_upAxis] = halfHeight;
    // The capsule's whole radius is its margin.
    m_collisionMargin = radius;
}

void BuildShape(Collider::Proxy& proxy) {
    switch (proxy.kind) {
        case ShapeKind::Box:
            proxy.shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
            break;
        case ShapeKind::Sphere:
            proxy.shape = std::make_unique<btSphereShape>(0.5f);
            break;
        case ShapeKind::Capsule:
            proxy.shape = std::make_unique<SizedCapsuleShape>(
                ReadShapeValues(proxy.kind, *proxy.collider).direction, 0.5f, 0.5f);
            break;
        case ShapeKind::Mesh:
            BuildMesh(proxy);
            break;
    }
    // For a mesh without triangles this passes null, which clears the body's pointer to a shape
    // already freed.
    proxy.body->setCollisionShape(proxy.shape.get());
}

// The contents are compared in full, so the cost grows with the mesh. A library mesh edited under
// the same name does not count as a change.
bool MeshSourceChanged(const Collider::Proxy& proxy) {
    const auto& source = As<MeshCollider>(*proxy.collider);
    const MeshShapeData& mesh = proxy.mesh;
    return !mesh.built || mesh.sourceName != source.mesh || mesh.sourceVertices != source.vertices ||
           mesh.sourceIndices != source.indices;
}

bool ApplyTransform(Collider::Proxy& proxy, const ShapeValues& values) {
    const SceneObject& object = *proxy.object;
    const glm::vec3 scale = AbsScale(object);
    const glm::quat rotation = object.Rotation();
    const glm::vec3 center = object.TransformPoint(values.center);
    // One non-finite volume in the broadphase tree spreads to its parents and hides every
    // collider beneath them, so such a transform is refused.
    if (!Finite(scale) || !Finite(center) || !Finite(values.dimensions) ||
        !Finite(glm::vec3(rotation.x, rotation.y, rotation.z)) || !std::isfinite(rotation.w)) {
        // Nothing has been written yet, so the body keeps its last pose and size.
        return false;
    }

    switch (proxy.kind) {
        case ShapeKind::Box: {
            auto& box = static_cast<btBoxShape&>(*proxy.shape);
            const glm::vec3 half = glm::max(glm::abs(values.dimensions) * scale * 0.5f, glm::vec3(MinExtent));
            // A margin larger than the box would turn it inside out.
            const btScalar margin = std::min(BoxMargin, std::min({half.x, half.y, half.z}) * 0.5f);
            // setMargin adjusts the stored dimensions for the old margin, so it must run before
            // they are written.
            box.setMargin(margin);
            // The library adds the margin back on: a half extent of 0.5 is stored as 0.499.
            box.setImplicitShapeDimensions(ToBullet(half) - btVector3(margin, margin, margin));
            break;
        }
        case ShapeKind::Sphere: {
            // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, 3,
            // 2) becomes 1.5.
            const float largest = std::max({scale.x, scale.y, scale.z});
            static_cast<btSphereShape&>(*proxy.shape)
                .setUnscaledRadius(std::max(std::abs(values.dimensions.x) * largest, MinExtent));
            break;
        }
        case ShapeKind::Capsule: {
            auto& capsule = static_cast<SizedCapsuleShape&>(*proxy.shape);
            const int axis = values.direction;
            if (capsule.getUpAxis() != axis) {
                proxy.shape = std::make_unique<SizedCapsuleShape>(axis, 0.5f, 0.5f);
                proxy.body->setCollisionShape(proxy.shape.get());
            }
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::max(std::abs(values.dimensions.x) * across, MinExtent);
            // The height includes both caps: length 2 with radius 0.5 leaves a half height of 0.5,
            // while length 0.8 would give -0.1 and is raised to MinExtent.
            const float length = std::abs(values.dimensions.y) * scale[axis];
            // A capsule shorter than its two caps is a sphere.
            const float halfHeight = std::max(length * 0.5f - radius, MinExtent);
            // The reference taken above dangles once the shape has been replaced, hence the second
            // cast.
            static_cast<SizedCapsuleShape&>(*proxy.shape).SetSize(radius, halfHeight);
            break;
        }
        case ShapeKind::Mesh:
            if (proxy.shape) {
                const glm::vec3 meshScale = glm::max(scale, glm::vec3(MinExtent));
                proxy.shape->setLocalScaling(ToBullet(meshScale));
            }
            break;
    }

    // Scale already went into the shape, so the pose carries only position and rotation. The
    // caller must refresh the pairing bounds afterwards.
    btTransform transform;
    transform.setOrigin(ToBullet(center));
    transform.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
    proxy.body->setWorldTransform(transform);
    return true;
}
