#include "looks/Dithering.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

struct Dithering::Walls {
    const Scene* scene = nullptr;
    std::vector<Dithering*> list;  // in the objects' creation order, the frame's order
    // The main camera, found once and kept while no camera stops being live: looking it up
    // is a search by tag.
    const Camera* camera = nullptr;
    std::uint64_t cameraLiveEnds = 0;

    [[nodiscard]] const Camera* MainCamera() {
        if (camera != nullptr && cameraLiveEnds == Camera::LiveEnds())
            return camera;
        camera = Camera::Main();
        cameraLiveEnds = Camera::LiveEnds();
        return camera;
    }
};

namespace {

// One list per scene with walls; a list goes with its last wall.
std::vector<std::unique_ptr<Dithering::Walls>>& AllWalls() {
    static std::vector<std::unique_ptr<Dithering::Walls>> all;
    return all;
}

Dithering::Walls& WallsOf(const Scene& scene) {
    auto& all = AllWalls();
    for (const auto& walls : all) {
        if (walls->scene == &scene)
            return *walls;
    }
    auto walls = std::make_unique<Dithering::Walls>();
    walls->scene = &scene;
    walls->list.reserve(512);
    all.push_back(std::move(walls));
    return *all.back();
}

}  // namespace

Dithering::~Dithering() {
    Leave();
}

void Dithering::OnFirstFrame() {
    MeshRenderer* renderer = Object().GetComponent<MeshRenderer>();
    if (renderer == nullptr) {
        Log::Error("effects", Object().Path(), "#Dithering: no MeshRenderer; not fading");
        SetInFramePass(false);
        return;
    }
    _material = &renderer->GetMaterial();
    _distanceIndex = _material->FloatIndex("_Distance");
    Join();
}

void Dithering::OnEnable() {
    // Before its first frame the wall has no material yet; it joins then.
    if (_material != nullptr)
        Join();
}

void Dithering::OnDisable() {
    Leave();
}

void Dithering::Join() {
    if (_walls != nullptr)
        return;
    _walls = &WallsOf(Object().OwnerScene());
    auto& list = _walls->list;
    const std::uint64_t mine = Object().CreationOrder();
    const auto at = std::upper_bound(
        list.begin(), list.end(), mine,
        [](std::uint64_t o, const Dithering* wall) { return o < wall->Object().CreationOrder(); });
    const bool first = at == list.begin();
    if (first && !list.empty())
        list.front()->SetInFramePass(false);
    list.insert(at, this);
    SetInFramePass(first);
}

void Dithering::Leave() {
    if (_walls == nullptr)
        return;
    auto& list = _walls->list;
    const bool wasFirst = list.front() == this;
    std::erase(list, this);
    if (list.empty()) {
        std::erase_if(AllWalls(),
                      [this](const std::unique_ptr<Walls>& walls) { return walls.get() == _walls; });
    } else if (wasFirst) {
        list.front()->SetInFramePass(true);
    }
    _walls = nullptr;
    // Back in for when it is enabled again; it leaves once more if it is not first then.
    SetInFramePass(true);
}

void Dithering::Fade(float cameraZ) {
    const float distance = std::abs(cameraZ - Object().Position().z);
    if (_distanceIndex >= 0) [[likely]] {
        _material->SetFloatAt(_distanceIndex, distance);
        return;
    }
    FirstFade(distance);
}

// The material had no distance yet: it gets one, and its place is kept.
void Dithering::FirstFade(float distance) {
    _material->SetFloat("_Distance", distance);
    _distanceIndex = _material->FloatIndex("_Distance");
}

void Dithering::OnFrame() {
    if (_walls == nullptr)
        return;
    const Camera* camera = _walls->MainCamera();
    if (camera == nullptr)
        return;
    const float cameraZ = camera->Object().Position().z;
    for (Dithering* wall : _walls->list)
        wall->Fade(cameraZ);
}
