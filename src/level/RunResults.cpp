#include "level/RunResults.h"

#include <cmath>
#include <cstdio>

#include "level/GameManager.h"
#include "leveltable/LevelTable.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"
#include "timetrial/CronometroMode.h"

void RunResults::OnEnable() {
    if (game == nullptr) {
        Log::Error("level", Object().Path(), "#RunResults: no game; the results stay as the scene set them");
        return;
    }
    const Figures f = Read();
    const std::string trialTime = Clock(f.trialSeconds);
    if (hearts != nullptr)
        hearts->SetText(
            Fill(Fill(heartsText, "taken", std::to_string(f.taken)), "placed", std::to_string(f.placed)));
    if (time != nullptr)
        time->SetText(Fill(timeText, "time", Clock(f.levelSeconds)));
    if (trial != nullptr) {
        trial->Object().SetActive(f.inTrial);
        const std::string& words = f.newRecord ? newRecordText : trialText;
        trial->SetText(Fill(Fill(words, "time", trialTime), "best", Clock(f.bestSeconds)));
    }
    if (blackHeart != nullptr)
        blackHeart->SetText(f.blackHeartFound ? blackHeartFoundText : blackHeartMissedText);
    const bool earned[] = {f.allHeartsBadge, f.blackHeartBadge, f.timeTrialBadge};
    for (std::size_t i = 0; i < badgesEarned.size() && i < std::size(earned); ++i) {
        if (badgesEarned[i] != nullptr)
            badgesEarned[i]->SetActive(earned[i]);
    }
}

RunResults::Figures RunResults::Read() const {
    Figures f;
    f.taken = game->pinkHearts;
    f.placed = game->totalPinkHeartsInLevel;
    f.levelSeconds = game->LevelSeconds();
    const int sceneIndex = Engine::Current().ActiveScene().Index();
    const LevelRow* row = LevelTable::ByScene(sceneIndex);
    if (row == nullptr)
        return f;
    const LevelProgress& stored = GData::Level(*row);
    SceneObject* timerObject = SceneObject::Find("Modo Cronometro");
    const CronometroMode* timer =
        timerObject != nullptr ? timerObject->GetComponent<CronometroMode>() : nullptr;
    f.inTrial = GameManager::levelIncontador && timer != nullptr;
    const float best = stored.time;
    f.bestSeconds = std::isfinite(best) && best > 0.0f ? best : 0.0f;
    if (f.inTrial) {
        f.trialSeconds = timer->startTime;
        f.newRecord = GameManager::IsBetterTime(f.trialSeconds, best);
    }
    f.blackHeartFound = stored.blackHeart || GameManager::BHstate[static_cast<std::size_t>(row->blackHeart)];
    f.allHeartsBadge = stored.allHearts || f.taken >= f.placed;
    f.blackHeartBadge = f.blackHeartFound;
    f.timeTrialBadge = stored.timeTrial || f.inTrial;
    return f;
}

std::string RunResults::Fill(std::string text, const std::string& name, const std::string& value) {
    const std::string key = "{" + name + "}";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::string RunResults::Clock(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0)
        seconds = 0.0;
    const auto hundredths = static_cast<long long>(std::llround(seconds * 100.0));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}
