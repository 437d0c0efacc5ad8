#include "level/LevelTypes.h"

#include "level/BlackHeart.h"
#include "level/CheckPoint.h"
#include "level/Cronometro.h"
#include "level/DeathCause.h"
#include "level/GameManager.h"
#include "level/HeartCanvas.h"
#include "level/HintTrigger.h"
#include "level/NextLevel.h"
#include "level/PlayKiss.h"
#include "level/RunResults.h"
#include "level/SteerCue.h"
#include "level/TutorialDone.h"
#include "level/TutorialSteps.h"
#include "level/UIManager.h"
#include "level/pruebaboton.h"
#include "platform/audio/SoundSource.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerComponent.h"

namespace {

void RegisterLevelController(TypeRegistry& registry) {
    registry.Component<GameManager>("GameManager")
        .Field("totalPinkHeartsInLevel", &GameManager::totalPinkHeartsInLevel)
        .Field("player", &GameManager::player)
        .Field("corazonesN", &GameManager::corazonesN)
        .Field("corazonNegro", &GameManager::corazonNegro)
        .Field("temporalBHsave", &GameManager::temporalBHsave)
        .Field("permaSave", &GameManager::permaSave)
        .Field("uI", &GameManager::uI)
        .Field("psNormal", &GameManager::psNormal)
        .Field("psBoost", &GameManager::psBoost)
        .Field("deads", &GameManager::deads)
        .Field("maxDeadsForShield", &GameManager::maxDeadsForShield)
        .Operation("RespawnPlayer", &GameManager::RespawnPlayer)
        .Operation("RestartFromCheckpoint", &GameManager::RestartFromCheckpoint)
        .Operation("GuardarCorazones", &GameManager::GuardarCorazones)
        .Operation("GuardarLevel", &GameManager::GuardarLevel)
        .Operation("BhSave", &GameManager::BhSave)
        .Operation("BHCanvas", &GameManager::BHCanvas);
}

void RegisterLevelInterface(TypeRegistry& registry) {
    registry.Record<UIbuttons>("UIbuttons")
        .Field("shield1", &UIbuttons::shield1)
        .Field("shield2", &UIbuttons::shield2);
    registry.Record<LevelScreen>("LevelScreen")
        .Field("name", &LevelScreen::name)
        .Field("object", &LevelScreen::object);
    registry.Component<UIManager>("UIManager")
        .Field("screens", &UIManager::screens)
        .Field("heartsObtained", &UIManager::heartsObtained)
        .Field("uibut", &UIManager::uibut)
        .Operation("DoFade", &UIManager::DoFade)
        .Operation("EndFade", &UIManager::EndFade)
        .Operation("LevelLostUI", &UIManager::LevelLostUI)
        .Operation("ActivateDialog", &UIManager::ActivateDialog)
        .Operation("BlackHeart", &UIManager::BlackHeart)
        .Operation("UpdateButtons", &UIManager::UpdateButtons)
        .Operation("ShowScreen", &UIManager::ShowScreen)
        .Operation("HideScreen", &UIManager::HideScreen);
}

void RegisterEndScreens(TypeRegistry& registry) {
    registry.Component<RunResults>("RunResults")
        .Field("game", &RunResults::game)
        .Field("hearts", &RunResults::hearts)
        .Field("heartsText", &RunResults::heartsText)
        .Field("time", &RunResults::time)
        .Field("timeText", &RunResults::timeText)
        .Field("trial", &RunResults::trial)
        .Field("trialText", &RunResults::trialText)
        .Field("newRecordText", &RunResults::newRecordText)
        .Field("blackHeart", &RunResults::blackHeart)
        .Field("blackHeartFoundText", &RunResults::blackHeartFoundText)
        .Field("blackHeartMissedText", &RunResults::blackHeartMissedText)
        .Field("badgesEarned", &RunResults::badgesEarned);
    registry.Record<HitWords>("HitWords").Field("tag", &HitWords::tag).Field("text", &HitWords::text);
    registry.Component<DeathCause>("DeathCause")
        .Field("player", &DeathCause::player)
        .Field("label", &DeathCause::label)
        .Field("causes", &DeathCause::causes)
        .Field("otherText", &DeathCause::otherText);
}

void RegisterBlackHeartsAndKiss(TypeRegistry& registry) {
    registry.Component<HeartCanvas>("HeartCanvas").Field("corazones", &HeartCanvas::corazones);
    registry.Component<pruebaboton>("pruebaboton")
        .Field("kissBut", &pruebaboton::kissBut)
        .Field("finalLevel", &pruebaboton::finalLevel)
        .Operation("ActivateDialog", &pruebaboton::ActivateDialog)
        .Operation("BlackHeart", &pruebaboton::BlackHeart);
    registry.Component<PlayKiss>("PlayKiss")
        .Field("audio", &PlayKiss::audio)
        .Operation("PKiss", &PlayKiss::PKiss);
    registry.Component<BlackHeart>("BlackHeart").Field("id", &BlackHeart::id);
}

void RegisterLevelObjects(TypeRegistry& registry) {
    registry.Component<Cronometro>("Cronometro")
        .Field("checkpoints", &Cronometro::checkpoints)
        .Field("cronometro", &Cronometro::cronometro)
        .Field("contador", &Cronometro::contador);
    registry.Component<CheckPoint>("CheckPoint").Field("resPoint", &CheckPoint::resPoint);
    registry.Component<TutorialDone>("TutorialDone")
        .Field("canvas", &TutorialDone::canvas)
        .Field("level", &TutorialDone::level)
        .Field("seconds", &TutorialDone::seconds)
        .Field("steps", &TutorialDone::steps);
    registry.Component<TutorialSteps>("TutorialSteps")
        .Field("steps", &TutorialSteps::steps)
        .Field("arrows", &TutorialSteps::arrows)
        .Field("walls", &TutorialSteps::walls)
        .Field("heldWalls", &TutorialSteps::heldWalls)
        .Field("sightDistance", &TutorialSteps::sightDistance)
        .Field("wallInView", &TutorialSteps::wallInView)
        .Field("heartsToTake", &TutorialSteps::heartsToTake)
        .Field("rig", &TutorialSteps::rig)
        .Field("game", &TutorialSteps::game)
        .Field("hiddenUnder", &TutorialSteps::hiddenUnder);
    registry.Component<SteerCue>("SteerCue")
        .Field("turnLeft", &SteerCue::turnLeft)
        .Field("turnRight", &SteerCue::turnRight)
        .Field("runner", &SteerCue::runner)
        .Field("forSeconds", &SteerCue::forSeconds)
        .Field("showSeconds", &SteerCue::showSeconds);
    registry.Component<HintTrigger>("HintTrigger")
        .Field("hint", &HintTrigger::hint)
        .Field("seconds", &HintTrigger::seconds);
    registry.Component<NextLevel>("NextLevel").Field("canvas", &NextLevel::canvas);
}

}  // namespace

void RegisterLevelTypes(TypeRegistry& registry) {
    RegisterLevelController(registry);
    RegisterLevelInterface(registry);
    RegisterEndScreens(registry);
    RegisterBlackHeartsAndKiss(registry);
    RegisterLevelObjects(registry);
    // The wall behaviour is registered once, with the other hazards.
}
