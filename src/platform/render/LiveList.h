#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class LiveList;

// A component's place in a live list: it joins when the component is created and leaves
// when the component goes. If the list goes first (its engine ended while a scene built
// elsewhere lived on), the entry forgets it instead of touching freed memory.
template <class T>
class LiveEntry {
public:
    LiveEntry() = default;
    LiveEntry(const LiveEntry&) = delete;
    LiveEntry& operator=(const LiveEntry&) = delete;
    ~LiveEntry() {
        Leave();
        if (awaited != nullptr)
            awaited->StopAwaiting(*this);
    }

    // Makes room ahead in the list this entry will join, so that joining never allocates.
    void Await(LiveList<T>& later) {
        if (awaited == nullptr && list == nullptr) {
            awaited = &later;
            later.StartAwaiting(*this);
        }
    }
    void Join(LiveList<T>& joined, T& item) {
        Leave();
        if (awaited != nullptr)
            awaited->StopAwaiting(*this);
        awaited = nullptr;
        list = &joined;
        joined.Add(*this, item);
    }
    void Leave() {
        if (list != nullptr)
            list->Remove(*this);
        list = nullptr;
    }

private:
    friend class LiveList<T>;
    LiveList<T>* list = nullptr;
    LiveList<T>* awaited = nullptr;
};

// Live instances of one engine component type, in the order they were created, so the
// renderer and the mixer never walk the whole scene.
template <class T>
class LiveList {
public:
    LiveList() = default;
    LiveList(const LiveList&) = delete;
    LiveList& operator=(const LiveList&) = delete;
    ~LiveList() {
        for (LiveEntry<T>* entry : entries)
            entry->list = nullptr;
        for (LiveEntry<T>* entry : awaiting)
            entry->awaited = nullptr;
    }

    [[nodiscard]] const std::vector<T*>& All() const { return items; }

private:
    friend class LiveEntry<T>;
    void Add(LiveEntry<T>& entry, T& item) {
        entries.push_back(&entry);
        items.push_back(&item);
    }
    void StartAwaiting(LiveEntry<T>& entry) {
        awaiting.push_back(&entry);
        const std::size_t needed = items.size() + awaiting.size();
        if (items.capacity() < needed) {
            items.reserve(std::max(needed, 2 * items.capacity()));
            entries.reserve(items.capacity());
        }
    }
    // Order does not matter here: the last takes the place of the one that goes.
    void StopAwaiting(LiveEntry<T>& entry) {
        const auto found = std::find(awaiting.begin(), awaiting.end(), &entry);
        if (found == awaiting.end())
            return;
        *found = awaiting.back();
        awaiting.pop_back();
    }
    void Remove(LiveEntry<T>& entry) {
        const auto found = std::find(entries.begin(), entries.end(), &entry);
        if (found == entries.end())
            return;
        const auto at = found - entries.begin();
        entries.erase(found);
        items.erase(items.begin() + at);
    }

    std::vector<T*> items;
    std::vector<LiveEntry<T>*> entries;   // entries[i] belongs to items[i]
    std::vector<LiveEntry<T>*> awaiting;  // loaded, not yet created: room is kept for them
};

class Camera;
class Light;
class MeshRenderer;
class ParticleEffect;
class SoundSource;
class AudioMix;
class Canvas;
class InterpolatedPose;

// One engine's live lists, one per component type that an output walks.
struct LiveLists {
    LiveList<Camera> cameras;
    LiveList<Light> lights;
    LiveList<MeshRenderer> meshRenderers;
    LiveList<ParticleEffect> particleEffects;
    LiveList<SoundSource> soundSources;
    LiveList<AudioMix> audioMixes;
    LiveList<Canvas> canvases;
    LiveList<InterpolatedPose> interpolatedPoses;
};
