#include "level/BlackHeart.h"

#include <optional>
#include <string>

#include "level/GameManager.h"
#include "leveltable/LevelTable.h"
#include "platform/core/EventLog.h"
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
    // An id must equal a table id exactly: 2.0 finds slot 2, while 2.5 finds none and the heart
    // stays.
    const std::optional<std::size_t> slot = LevelTable::BlackHeartSlot(id);
    if (!slot)
        return;
    const bool* stored = BlackHeartFlag(static_cast<int>(*slot));
    if (stored == nullptr || !*stored)
        return;
    if (game != nullptr)
        game->BHCanvas();
    if (data != nullptr) {
        if (GameManager* keeper = data->Object().GetComponent<GameManager>())
            keeper->permaSave = true;
    }
    Object().SetActive(false);
}

void BlackHeart::OnTouchedByPlayer() {
    const std::optional<std::size_t> slot = LevelTable::BlackHeartSlot(id);
    if (!slot)
        return;
    GameManager::BHstate[*slot] = true;
    EventLog::Record("black_heart", std::to_string(*slot));
    if (game != nullptr) {
        game->temporalBHsave = true;
        game->BHCanvas();
    }
}
