#include "app/RunState.h"

#include "level/GameManager.h"
#include "leveltable/LevelTable.h"
#include "menu/LevelManager.h"
#include "player/Detector.h"
#include "progress/GData.h"
#include "progress/Save.h"
#include "progress/SaveNotices.h"
#include "settings/Settings.h"

void ResetRunState() {
    GData::ResetStore();
    Save::ForgetLoads();
    SaveNotices::Clear();
    Settings::Forget();
    GameManager::BHstate = {};
    GameManager::levelIncontador = false;
    Detector::izquierdaBool = false;
    Detector::derechaBool = false;
    Detector::isRunning = false;
    LevelManager::chapterToOpen = 0;
    LevelTable::Use({});
}
