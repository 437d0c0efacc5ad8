#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class ObjectTemplate;

// The level's projectile pool (torpedoes, missiles, mines and cannon shots alike, despite
// its name): copies each projectile template a fixed number of times on
// its first frame and hands the copies out in strict rotation, never creating or
// destroying anything afterwards.
class TorpedoPooler final : public Behaviour {
public:
    struct Pool {
        std::string tag;
        const ObjectTemplate* prefab = nullptr;
        int size = 0;
    };

    // A fixed-length first-in-first-out queue whose rotation never touches the heap. It names
    // its copies by handle: a copy that something destroyed reads as null.
    class Ring {
    public:
        void Reserve(std::size_t count) { items.reserve(count); }
        void Append(const SceneObject& item) { items.push_back(item.Handle()); }
        [[nodiscard]] bool IsEmpty() const { return items.empty(); }
        [[nodiscard]] std::size_t Size() const { return items.size(); }
        [[nodiscard]] SceneObject* Front() const { return items[front].Get(); }
        // The front goes to the back.
        void Rotate() { front = (front + 1) % items.size(); }
        // In queue order, for inspection.
        [[nodiscard]] SceneObject* At(std::size_t index) const {
            return items[(front + index) % items.size()].Get();
        }

    private:
        std::vector<ObjectHandle> items;
        std::size_t front = 0;
    };

    // The pooler created last; cleared when that pooler goes away, so a launcher in a
    // scene without a pool finds none instead of a dead one.
    static inline TorpedoPooler* Instance = nullptr;

    std::vector<Pool> pools;
    std::map<std::string, Ring, std::less<>> poolDictionary;  // each pool's ring, by tag

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

    // The next copy of the entry under `tag`, activated, placed and re-armed; null when
    // the tag is unknown, its ring is empty or the rings are not built yet.
    SceneObject* SpawnFromPool(std::string_view tag, glm::vec3 position, glm::quat rotation);

    [[nodiscard]] bool RingsBuilt() const { return ringsBuilt; }

private:
    void BuildRings();

    bool ringsBuilt = false;
    bool warnedDestroyedCopy = false;
};
