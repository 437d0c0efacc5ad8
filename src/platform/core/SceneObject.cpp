#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace {

// Process-wide table behind ObjectHandle: a slot per live object, its generation bumped
// when the object goes, so old handles read empty instead of dangling.
struct HandleEntry {
    SceneObject* object = nullptr;
    std::uint32_t generation = 0;
};

struct HandleTable {
    std::vector<HandleEntry> entries{HandleEntry{}};  // slot 0 is never used
    std::vector<std::uint32_t> free;
};

// Grows on every transform change of any object, so a caller can compare it with a remembered
// value to learn whether anything moved.
std::uint64_t anyTransformVersion = 1;

// Bit for bit: -0 and +0 compare equal but can turn an angle conversion's result.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

std::pair<std::uint32_t, std::uint32_t> TakeHandle(SceneObject* object) {
    HandleTable& table = Handles();
    std::uint32_t slot = 0;
    if (!table.free.empty()) {
        slot = table.free.back();
        table.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(table.entries.size());
        table.entries.emplace_back();
        // Every slot may come back: releasing one then never allocates.
        table.free.reserve(table.entries.capacity());
    }
    HandleEntry& entry = table.entries[slot];
    entry.object = object;
    // A new slot goes from 0 to 1 when taken, to 2 on release and to 3 when reused, so a handle
    // holding 1 no longer matches. The wrap skips 0, which Get treats as no handle.
    entry.generation = entry.generation + 1 == 0 ? 1 : entry.generation + 1;
    return {slot, entry.generation};
}

void ReleaseHandle(std::uint32_t slot, std::uint32_t generation) {
    HandleTable& table = Handles();
    if (slot == 0 || slot >= table.entries.size())
        return;
    HandleEntry& entry = table.entries[slot];
    // A second release with the same generation stops here, so a slot cannot enter the free list
    // twice.
    if (entry.generation != generation)
        return;
    entry.object = nullptr;
    entry.generation = entry.generation + 1 == 0 ? 1 : entry.generation + 1;
    table.free.push_back(slot);
}

}  // namespace

// The object is found until its destructor runs, so one already marked destroyed but not yet freed
// is still returned.
SceneObject* ObjectHandle::Get() const {
    const HandleTable& table = Handles();
    if (generation == 0 || slot >= table.entries.size())
        return nullptr;
    const HandleEntry& entry = table.entries[slot];
    return entry.generation == generation ? entry.object : nullptr;
}

SceneObject::SceneObject(Scene& owner, std::string objectName, std::uint64_t creationOrder)
    : scene(&owner), name(std::move(objectName)), order(creationOrder) {
    const auto [slot, generation] = TakeHandle(this);
    handleSlot = slot;
    handleGeneration = generation;
}

SceneObject::~SceneObject() {
    ReleaseHandle(handleSlot, handleGeneration);
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* p = parent; p != nullptr; p = p->parent)
        path = p->name + "/" + path;
    return path;
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (SceneObject* child : children) {
        if (child->name == childName && !child->destroyed)
            return child;
    }
    return nullptr;
}

// Depth first over same-named siblings, so duplicate names resolve to the first full match.
SceneObject* SceneObject::FindAmong(const std::vector<SceneObject*>& candidates, std::string_view path) {
    // For "A/B/C" the slash is at 1, head is "A" and rest is "B/C". Without a slash, substr takes
    // the whole path as head.
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (SceneObject* candidate : candidates) {
        if (candidate->destroyed || candidate->name != head)
            continue;
        if (slash == std::string_view::npos)
            return candidate;
        if (SceneObject* found = FindAmong(candidate->children, rest))
            return found;
    }
    return nullptr;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf == active || destroyed)
        return;
    // Records the object's own wish even under an inactive parent; the hooks then wait until the
    // parent becomes active.
    activeSelf = active;
    RefreshActive(parent == nullptr || parent->activeInHierarchy);
}

// Parents before children: a child's creation hook may rely on its parent's.
void SceneObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf && !destroyed;
    if (now == activeInHierarchy)
        return;
    activeInHierarchy = now;
    // Before the scene starts only the flag changes; Scene::Start reads it when it activates
    // objects.
    if (scene->IsStarted()) {
        if (now) {
            scene->ActivateComponents(*this);
        } else {
            scene->DeactivateComponents(*this);
        }
    }
    // A hook may have flipped this object again; children follow what holds now.
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->RefreshActive(activeInHierarchy);
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldTransform) {
    if (newParent == parent || newParent == this)
        return;
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    if (parent != nullptr)
        std::erase(parent->children, this);
    parent = newParent;
    if (parent != nullptr)
        parent->children.push_back(this);
    if (keepWorldTransform) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    } else {
        MarkTransformDirty();
    }
    RefreshActive(parent == nullptr || parent->activeInHierarchy);
    // Which body a collider belongs to follows the hierarchy.
    if (Runtime::HasCurrent())
        Runtime::Current().HierarchyChanged();
}

std::uint64_t SceneObject::AnyTransformVersion() {
    return anyTransformVersion;
}

void SceneObject::SetTransformWatcher(TransformWatcher* value, std::uint32_t slot) {
    watcher = value;
    watchSlot = slot;
    watchPending = false;
}

void SceneObject::MarkTransformDirty() {
    ++anyTransformVersion;
    worldDirty = true;
    ++transformVersion;
    // watchPending merges notices: moving the object ten times while it is set adds no further
    // calls to the watcher.
    if (watcher != nullptr && !watchPending) {
        watchPending = true;
        watcher->TransformChanged(watchSlot);
    }
    // Descends even if the node was already dirty, because versions and watchers have to follow
    // every change.
    for (SceneObject* child : children)
        child->MarkTransformDirty();
}

void SceneObject::UpdateWorldMatrix() const {
    if (!worldDirty)
        return;
    glm::mat4 local = glm::mat4_cast(localRotation);
    // Scaling the columns of the rotation matrix applies scale first, then rotation, then
    // translation. With an unrotated parent at x = 10 and scale 2, a child at local x = 2 ends up
    // at 10 + 2 * 2 = 14.
    local[0] *= localScale.x;
    local[1] *= localScale.y;
    local[2] *= localScale.z;
    local[3] = glm::vec4(localPosition, 1.0f);
    worldMatrix = parent != nullptr ? parent->WorldMatrix() * local : local;
    worldDirty = false;
}

void SceneObject::SetPosition(glm::vec3 world) {
    if (parent == nullptr) {
        SetLocalPosition(world);
    } else {
        // Undoes the parent's matrix: for an unrotated parent at x = 10 with scale 2, world x = 14
        // becomes (14 - 10) / 2 = 2. The matrix must be invertible, so neither the parent nor its
        // ancestors may have a zero scale.
        SetLocalPosition(glm::vec3(glm::inverse(parent->WorldMatrix()) * glm::vec4(world, 1.0f)));
    }
}

void SceneObject::SetLocalPosition(glm::vec3 local) {
    localPosition = local;
    MarkTransformDirty();
}

glm::quat SceneObject::Rotation() const {
    // Multiplies quaternions up the tree instead of reading the matrix, so scale does not enter;
    // normalizing keeps rounding errors from building up.
    return parent != nullptr ? glm::normalize(parent->Rotation() * localRotation) : localRotation;
}

void SceneObject::SetRotation(glm::quat world) {
    if (parent == nullptr) {
        SetLocalRotation(world);
    } else {
        SetLocalRotation(glm::inverse(parent->Rotation()) * world);
    }
}

void SceneObject::SetLocalRotation(glm::quat local) {
    localRotation = glm::normalize(local);
    MarkTransformDirty();
}

void SceneObject::SetPose(glm::vec3 worldPosition, glm::quat worldRotation) {
    if (parent == nullptr) {
        localRotation = glm::normalize(worldRotation);
        localPosition = worldPosition;
    } else {
        // The parent does not move here, so the order of the two reads does not matter.
        localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
        localPosition = glm::vec3(glm::inverse(parent->WorldMatrix()) * glm::vec4(worldPosition, 1.0f));
    }
    MarkTransformDirty();
}

glm::vec3 SceneObject::EulerAngles() const {
    return EulerFromQuat(Rotation());
}
void SceneObject::SetEulerAngles(glm::vec3 worldDegrees) {
    SetRotation(QuatFromEuler(worldDegrees));
}
glm::vec3 SceneObject::LocalEulerAngles() const {
    // Compares against the rotation the cache was made from, so the setters need not reset it.
    if (!hasEulerRead || !SameBits(rotationOfEulerRead, localRotation)) {
        eulerRead = EulerFromQuat(localRotation);
        rotationOfEulerRead = localRotation;
        hasEulerRead = true;
    }
    return eulerRead;
}
void SceneObject::SetLocalEulerAngles(glm::vec3 localDegrees) {
    SetLocalRotation(RotationFromEuler(localDegrees));
}

void SceneObject::SetLocalScale(glm::vec3 scale) {
    localScale = scale;
    MarkTransformDirty();
}

void SceneObject::SetLocalTransform(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale) {
    const glm::quat rotation = glm::normalize(RotationFromEuler(eulerDegrees));
    // Writing the same values again causes no version change and no notice. The rotation is
    // normalized first because localRotation is stored that way.
    if (SameBits(position, localPosition) && SameBits(rotation, localRotation) && SameBits(scale, localScale))
        return;
    localPosition = position;
    localRotation = rotation;
    localScale = scale;
    MarkTransformDirty();
}

glm::quat SceneObject::RotationFromEuler(glm::vec3 degrees) {
    if (!hasEulerSet || !SameBits(eulerSet, degrees)) {
        eulerSet = degrees;
        rotationFromEulerSet = QuatFromEuler(degrees);
        hasEulerSet = true;
    }
    return rotationFromEulerSet;
}

glm::vec3 SceneObject::LossyScale() const {
    const glm::mat4& m = WorldMatrix();
    // Column lengths are never negative, so a scale of -2 reads back as 2.
    return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                     glm::length(glm::vec3(m[2])));
}

glm::vec3 SceneObject::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 SceneObject::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 SceneObject::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 SceneObject::TransformPoint(glm::vec3 local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

void SceneObject::Translate(glm::vec3 offset, Space space) {
    // A Self offset is turned but not scaled, so its length stays in world units.
    SetPosition(Position() + (space == Space::Self ? Rotation() * offset : offset));
}

void SceneObject::Rotate(glm::vec3 eulerDegrees, Space space) {
    const glm::quat turn = QuatFromEuler(eulerDegrees);
    if (space == Space::Self) {
        SetLocalRotation(localRotation * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void SceneObject::RotateAboutOwnAxis(glm::vec3 axis, float degrees) {
    SetLocalRotation(localRotation * AngleAxis(degrees, axis));
}

void SceneObject::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
    const glm::quat turn = AngleAxis(degrees, axis);
    // A half turn about Y around the origin takes (1, 0, 0) to (-1, 0, 0). Moving leaves the
    // rotation alone, so the next line still starts from the old one.
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void SceneObject::LookAt(glm::vec3 target, glm::vec3 up) {
    SetRotation(LookRotation(target - Position(), up));
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.owner = this;
    components.push_back(std::move(component));
    scene->components.push_back(&ref);
    // The lists are chosen once, here, so the hooks mask must be set before attaching. No
    // lifecycle hook runs in this call.
    if ((ref.hooks & AllFrameHooks) != 0)
        scene->firstFrameWaiting.push_back(&ref);
    if ((ref.hooks & HookFrame) != 0)
        scene->framers.push_back(&ref);
    if ((ref.hooks & HookPhysicsStep) != 0)
        scene->steppers.push_back(&ref);
    ref.order = scene->nextOrder++;
    return ref;
}

SceneObject* SceneObject::Find(std::string_view objectName) {
    return Runtime::Current().ActiveScene().Find(objectName);
}

SceneObject* SceneObject::FindWithTag(std::string_view objectTag) {
    return Runtime::Current().ActiveScene().FindWithTag(objectTag);
}

void SceneObject::FindAllWithTag(std::string_view objectTag, std::vector<SceneObject*>& out) {
    Runtime::Current().ActiveScene().FindAllWithTag(objectTag, out);
}

void SceneObject::Destroy(SceneObject& object, double delaySeconds) {
    Runtime::Current().ScheduleDestroy(object, delaySeconds);
}
