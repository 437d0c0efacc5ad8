#include "sounds/MineWarning.h"

#include <glm/gtx/norm.hpp>

#include "hazards/Mine.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"

namespace {
constexpr float LandedDistance2 = 1e-4f;
}

void MineWarning::OnCreate() {
    for (SoundSource* s : {flight, landing}) {
        if (s != nullptr)
            s->ducksMusic = true;
    }
}

void MineWarning::OnEnable() {
    landed = false;
    if (flight != nullptr)
        flight->Play();
}

void MineWarning::OnFrame() {
    if (landed || mine == nullptr)
        return;
    const SceneObject* goal = mine->posObjetivo.Get();
    if (goal == nullptr || glm::distance2(Object().Position(), goal->Position()) >= LandedDistance2)
        return;
    landed = true;
    if (flight != nullptr)
        flight->Stop();
    if (landing != nullptr)
        landing->Play();
}
