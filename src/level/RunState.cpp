#include "level/RunState.h"

#include "level/GameManager.h"
#include "menu/LevelManager.h"
#include "player/Detector.h"
#include "progress/GData.h"

void ResetRunState() {
    GData::ResetStore();
    GameManager::BHstate = {};
    GameManager::levelIncontador = false;
    Detector::izquierdaBool = false;
    Detector::derechaBool = false;
    Detector::isRunning = false;
    LevelManager::chapterToOpen = 0;
}
