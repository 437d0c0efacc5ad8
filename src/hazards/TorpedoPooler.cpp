#include "hazards/TorpedoPooler.h"

#include <algorithm>

#include "hazards/IPooledTorpedo.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ObjectTemplate.h"

namespace {
constexpr const char* UnknownTag = "La tag  no se encuentra";
}

void TorpedoPooler::OnCreate() {
    Instance = this;
}

void TorpedoPooler::OnFirstFrame() {
    BuildRings();
}

void TorpedoPooler::OnDestroy() {
    // A newer pool may have taken the pointer already; only the current holder clears it.
    if (Instance == this)
        Instance = nullptr;
}

void TorpedoPooler::BuildRings() {
    poolDictionary.clear();
    // Views into the tags of the pool entries, which do not change during the loop. They limit the
    // warning to one per repeated tag.
    std::vector<std::string_view> repeated;
    for (const Pool& pool : pools) {
        if (poolDictionary.find(pool.tag) != poolDictionary.end()) {
            // The first entry keeps the tag, so launchers see one ring per kind.
            if (std::find(repeated.begin(), repeated.end(), pool.tag) == repeated.end()) {
                repeated.push_back(pool.tag);
                Log::Warning("hazards", Object().Path(), ": pool tag \"", pool.tag,
                             "\" appears more than once; only its first entry is used");
            }
            continue;
        }
        Ring ring;
        if (pool.prefab == nullptr && pool.size > 0) {
            Log::Warning("hazards", Object().Path(), ": pool \"", pool.tag,
                         "\" has no template; its ring stays empty");
        } else if (pool.size > 0) {
            ring.Reserve(static_cast<std::size_t>(pool.size));
            for (int i = 0; i < pool.size; ++i) {
                // A plain copy at the root; its placement is set when it is handed out.
                SceneObject& copy = pool.prefab->Instantiate(Object().OwnerScene(), nullptr, glm::vec3(0.0f),
                                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                copy.SetActive(false);
                ring.Append(copy);
            }
        }
        // Stored even when empty, so a later entry with the same tag still counts as a repeat.
        poolDictionary.emplace(pool.tag, std::move(ring));
    }
    ringsBuilt = true;
}

SceneObject* TorpedoPooler::SpawnFromPool(std::string_view tag, glm::vec3 position, glm::quat rotation) {
    const auto found = poolDictionary.find(tag);
    // An empty ring and a request before the rings exist are answered like an unknown tag:
    // nothing to hand out, and the game goes on.
    if (found == poolDictionary.end() || found->second.IsEmpty()) {
        Log::Warning("hazards", UnknownTag);
        return nullptr;
    }
    Ring& ring = found->second;
    SceneObject* projectile = ring.Front();
    if (projectile == nullptr) {
        ring.Rotate();
        if (!warnedDestroyedCopy) {
            Log::Warning("hazards", Object().Path(), ": a pooled copy under \"", tag,
                         "\" was destroyed; its turns hand out nothing");
            warnedDestroyedCopy = true;
        }
        return nullptr;
    }
    projectile->SetActive(true);
    projectile->SetPose(position, rotation);
    if (auto* pooled = projectile->GetComponent<IPooledTorpedo>())
        pooled->OnTorpedoSpawn();
    ring.Rotate();
    return projectile;
}
