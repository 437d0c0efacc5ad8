#include "level/BlackHeart.h"

#include "level/GameManager.h"
#include "level/LevelTable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "progress/GData.h"

void BlackHeart::OnCreate() {
    SceneObject* gm = SceneObject::Find("GM");
    data = gm != nullptr ? gm->GetComponent<GData>() : nullptr;
    game = gm != nullptr ? gm->GetComponent<GameManager>() : nullptr;
    if (data == nullptr || game == nullptr) {
        Log::Error("level", Object().Path(), "#BlackHeart: no GData and GameManager on an object named GM");
    }
}

void BlackHeart::OnFirstFrame() {
    for (int i = 0; i <= 8; ++i) {
        if (id != static_cast<float>(i))
            continue;
        const bool* stored = BlackHeartFlag(i);
        if (stored == nullptr || !*stored)
            return;
        if (game != nullptr)
            game->BHCanvas();
        if (data != nullptr) {
            if (GameManager* keeper = data->Object().GetComponent<GameManager>())
                keeper->permaSave = true;
        }
        Object().SetActive(false);
        return;
    }
}
