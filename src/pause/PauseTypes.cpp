#include "pause/PauseTypes.h"

#include "level/GameManager.h"
#include "level/UIManager.h"
#include "pause/PauseMenu.h"
#include "platform/audio/SoundSource.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

void RegisterPauseTypes(TypeRegistry& registry) {
    registry.Component<PauseMenu>("PauseMenu")
        .Field("uI", &PauseMenu::uI)
        .Field("game", &PauseMenu::game)
        .Field("pauseButton", &PauseMenu::pauseButton)
        .Field("countdownLabel", &PauseMenu::countdownLabel)
        .Field("countSound", &PauseMenu::countSound)
        .Field("countdownSeconds", &PauseMenu::countdownSeconds)
        .Operation("Open", &PauseMenu::Open)
        .Operation("ResumePlay", &PauseMenu::ResumePlay)
        .Operation("Restart", &PauseMenu::Restart);
}
