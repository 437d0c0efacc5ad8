#include "level/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "hazards/Projectile.h"
#include "hazards/VillainCannon.h"
#include "level/UIManager.h"
#include "leveltable/LevelTable.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/engine/Engine.h"
#include "player/Collectable.h"
#include "player/PlayerComponent.h"
#include "progress/GData.h"
#include "timetrial/CronometroMode.h"

namespace {

void SetActiveIfAny(SceneObject* object, bool active) {
    if (object != nullptr)
        object->SetActive(active);
}

}  // namespace

bool GameManager::IsBetterTime(float finish, float stored) {
    if (!std::isfinite(finish) || finish <= 0.0f)
        return false;
    if (!(stored > 0.0f) || !std::isfinite(stored))
        return true;
    return finish < stored;
}

double GameManager::LevelSeconds() const {
    if (startedAt < 0.0)
        return 0.0;
    return (finishedAt >= 0.0 ? finishedAt : Time::Now()) - startedAt;
}

void GameManager::OnCreate() {
    pHearts.reserve(128);
    heartBehaviours.reserve(128);
    found.reserve(64);
}

void GameManager::OnFirstFrame() {
    // A trial started in an earlier level must not make this one a time-trial finish.
    levelIncontador = false;
    currentLevel = Engine::Current().ActiveScene().Index();
    BHCanvas();
    if (uI != nullptr) {
        uI->InitializeUI();
    } else {
        Log::Error("level", Object().Path(), "#GameManager: no uI; the interface stays as the scene set it");
    }
    pinkHearts = 0;
    lastCPHearts = 0;
    pHearts.clear();
    SceneObject::FindAllWithTag("PinkHeart", pHearts);
    heartBehaviours.clear();
    for (SceneObject* heart : pHearts) {
        Collectable* behaviour = heart->GetComponent<Collectable>();
        if (behaviour == nullptr)
            Log::Error("level", heart->Path(), ": a pink heart without Collectable");
        // A null is pushed too: ReturnToCheckpoint reads pHearts and heartBehaviours with the same
        // index, so both lists must keep the same length and order.
        heartBehaviours.push_back(behaviour);
    }
    StartRoutine(StartLevel());
    if (GData::canBoost && psBoost != nullptr)
        psBoost->Object().SetActive(true);
}

void GameManager::OnFrame() {
    LevelProgress* level = LevelFieldsFor(currentLevel);
    if (level == nullptr)
        return;
    level->timePlayed += Time::Frame();
}

void GameManager::OnDisable() {
    StopAllRoutines();
}

void GameManager::AddHeart() {
    ++pinkHearts;
    if (uI != nullptr)
        uI->UpdateHearts(pinkHearts);
}

void GameManager::NewRespawnPoint(SceneObject* newRespawn) {
    respawnPoint = newRespawn;
    // Pointer, copy and handle are set together; RespawnTarget compares the first two to tell
    // whether respawnPoint was later changed from outside.
    trackedRespawn = newRespawn;
    respawnHandle = newRespawn != nullptr ? newRespawn->Handle() : ObjectHandle();
    lastCPHearts = pinkHearts;
}

void GameManager::LevelLost() {
    if (LevelProgress* level = LevelFieldsFor(currentLevel))
        ++level->deaths;
    StartRoutine(PlayerDeath());
}

void GameManager::RespawnPlayer() {
    ReturnToCheckpoint(true);
}

// Does at once the halting that PlayerDeath spreads over its fade, and skips the lost panel.
// Cannons, hearts and projectiles are stopped before the rollback puts the hearts back.
void GameManager::RestartFromCheckpoint() {
    if (player != nullptr)
        player->PlayerStop();
    EndCannons();
    StopHearts();
    ClearProjectiles();
    ReturnToCheckpoint(false);
}

void GameManager::ReturnToCheckpoint(bool afterDeath) {
    EventLog::Record("respawn", std::to_string(lastCPHearts));
    StartRoutine(TriggerRespawn());
    // A player with 12 hearts at the checkpoint and 17 now goes back to 12.
    pinkHearts = lastCPHearts;
    if (uI != nullptr)
        uI->UpdateHearts(lastCPHearts);
    if (afterDeath)
        GiftShield();
    for (std::size_t i = 0; i < pHearts.size(); ++i) {
        SceneObject* heart = pHearts[i];
        heart->SetActive(true);
        SetActiveIfAny(heart->Child(0), true);
        if (heartBehaviours[i] != nullptr)
            heartBehaviours[i]->ResetPostion();
    }
    // permaSave marks a black heart that is already stored, so it is neither shown again nor
    // dropped from BHstate.
    if (permaSave)
        return;
    if (corazonNegro != nullptr) {
        corazonNegro->SetActive(true);
        SetActiveIfAny(corazonNegro->Child(0), true);
    }
    temporalBHsave = false;
    if (const LevelRow* level = LevelTable::ByScene(currentLevel))
        BHstate[static_cast<std::size_t>(level->blackHeart)] = false;
    // Must follow the BHstate reset, since the icon is drawn from that entry and the stored flag.
    BHCanvas();
}

// With a limit of 3, the third death gives a shield and restarts the count. If a shield is still
// held then, the count is kept, so the first death after it is spent gives the next one.
void GameManager::GiftShield() {
    ++deads;
    if (deads < maxDeadsForShield)
        return;
    if (GData::shieldCount > 0)
        return;
    ++GData::shieldCount;
    if (uI != nullptr)
        uI->UpdateButtons();
    deads = 0;
    EventLog::Record("shield", "gift");
}

void GameManager::FinishLevel() {
    if (finishedAt < 0.0)
        finishedAt = Time::Now();
    StopHearts();
    EndCannons();
    ClearProjectiles();
    StartRoutine(EndLevel());
    GData::BankHearts(pinkHearts);
    if (levelIncontador) {
        if (CronometroMode* timer = TrialTimer())
            timer->RunnerFinished();
    }
    if (LevelProgress* level = LevelFieldsFor(currentLevel)) {
        ++level->finishes;
        level->mostHearts = std::max(level->mostHearts, pinkHearts);
        const auto finish = static_cast<float>(LevelSeconds());
        if (IsBetterTime(finish, level->bestTime))
            level->bestTime = finish;
    }
    EventLog::Record("finish", std::to_string(pinkHearts));
}

void GameManager::ClearProjectiles() {
    Projectile::ClearFlying(Object().OwnerScene());
}

void GameManager::BHCanvas() {
    for (const LevelRow& level : LevelTable::Rows()) {
        const auto slot = static_cast<std::size_t>(level.blackHeart);
        if (slot >= corazonesN.size() || corazonesN[slot] == nullptr)
            continue;
        corazonesN[slot]->SetActive(GData::Level(level).blackHeart || BHstate[slot]);
    }
}

void GameManager::BhSave() {
    for (const LevelRow& level : LevelTable::Rows()) {
        if (BHstate[static_cast<std::size_t>(level.blackHeart)])
            GData::Level(level).blackHeart = true;
    }
}

void GameManager::GuardarCorazones() {
    LevelProgress* fields = LevelFieldsFor(currentLevel);
    if (fields == nullptr)
        return;
    if (pinkHearts >= totalPinkHeartsInLevel)
        fields->allHearts = true;
    if (!levelIncontador)
        return;
    // Only a level whose own trial is running records a time.
    const CronometroMode* timer = TrialTimer();
    if (timer == nullptr)
        return;
    fields->timeTrial = true;
    if (IsBetterTime(timer->startTime, fields->time)) {
        fields->time = timer->startTime;
        // The ghost is the record's own run, or none when that run was not recorded whole.
        fields->ghost = timer->RecordedRun(fields->time);
    }
    EventLog::Record("timetrial", std::to_string(fields->time));
}

CronometroMode* GameManager::TrialTimer() {
    SceneObject* timerObject = SceneObject::Find("Modo Cronometro");
    return timerObject != nullptr ? timerObject->GetComponent<CronometroMode>() : nullptr;
}

void GameManager::GuardarLevel(int level) {
    if (LevelProgress* fields = LevelFieldsFor(level))
        fields->complete = true;
}

Routine GameManager::StartLevel() {
    SceneObject* fadeIn = uI != nullptr ? uI->Screen(UIManager::FadeIn) : nullptr;
    SetActiveIfAny(fadeIn, true);
    co_await Seconds(1.0);
    SetActiveIfAny(fadeIn, false);
    BHCanvas();
    if (player == nullptr) {
        Log::Error("level", Object().Path(), "#GameManager: no player; the level cannot start");
        co_return;
    }
    player->heartAction.Add([this] { AddHeart(); });
    player->deathAction.Add([this] { LevelLost(); });
    player->finishAction.Add([this] { FinishLevel(); });
    for (Collectable* heart : heartBehaviours) {
        if (heart != nullptr)
            heart->SetOriginalTransform();
    }
    player->PlayerStart();
    startedAt = Time::Now();
    respawnPoint = SceneObject::FindWithTag("FirstSpawn");
    trackedRespawn = respawnPoint;
    respawnHandle = respawnPoint != nullptr ? respawnPoint->Handle() : ObjectHandle();
    if (respawnPoint == nullptr)
        Log::Error("level", Object().Path(), "#GameManager: no object tagged FirstSpawn");
}

// The lost panel appears about 1.5 s after the death, 0.5 s of pause plus 1 s of fade. No respawn
// happens here; that waits for RespawnPlayer.
Routine GameManager::PlayerDeath() {
    if (player != nullptr)
        player->PlayerStop();
    EndCannons();
    StopHearts();
    co_await Seconds(0.5);
    SceneObject* fadeOut = uI != nullptr ? uI->Screen(UIManager::FadeOut) : nullptr;
    SetActiveIfAny(fadeOut, true);
    co_await Seconds(1.0);
    SetActiveIfAny(fadeOut, false);
    ClearProjectiles();
    if (uI != nullptr)
        uI->LevelLostUI(true);
}

Routine GameManager::TriggerRespawn() {
    if (uI != nullptr)
        uI->LevelLostUI(false);
    // Both effects are stopped before the player is moved and played again at the new place.
    // PlayerStart comes a second later, once the fade-in screen is hidden.
    if (psNormal != nullptr)
        psNormal->Stop();
    if (psBoost != nullptr)
        psBoost->Stop();
    SceneObject* target = RespawnTarget();
    if (player != nullptr && target != nullptr)
        player->ResetPosition(target->Position(), target->EulerAngles());
    if (psBoost != nullptr)
        psBoost->Play();
    if (psNormal != nullptr)
        psNormal->Play();
    SceneObject* fadeIn = uI != nullptr ? uI->Screen(UIManager::FadeIn) : nullptr;
    SetActiveIfAny(fadeIn, true);
    co_await Seconds(1.0);
    SetActiveIfAny(fadeIn, false);
    if (player != nullptr)
        player->PlayerStart();
}

Routine GameManager::EndLevel() {
    if (player != nullptr)
        player->PlayerStop();
    SceneObject* fadeOut = uI != nullptr ? uI->Screen(UIManager::FadeOut) : nullptr;
    SetActiveIfAny(fadeOut, true);
    co_await Seconds(1.0);
    SetActiveIfAny(fadeOut, false);
    // The end screen is set up between the two fades.
    if (uI != nullptr)
        uI->EndLevelUI();
    SceneObject* fadeIn = uI != nullptr ? uI->Screen(UIManager::FadeIn) : nullptr;
    SetActiveIfAny(fadeIn, true);
    co_await Seconds(1.0);
    SetActiveIfAny(fadeIn, false);
}

void GameManager::StopHearts() {
    for (Collectable* heart : heartBehaviours) {
        if (heart != nullptr)
            heart->StopAllRoutines();
    }
}

// Looks cannons up by tag on each call. One that has never fired just has its routines stopped,
// because EndCanon returns before touching its position.
void GameManager::EndCannons() {
    found.clear();
    SceneObject::FindAllWithTag("Cañon", found);
    for (SceneObject* cannon : found) {
        if (VillainCannon* behaviour = cannon->GetComponent<VillainCannon>())
            behaviour->EndCanon();
    }
}

SceneObject* GameManager::RespawnTarget() const {
    if (respawnPoint != trackedRespawn)
        return respawnPoint;  // set from outside; trusted as given
    // The handle yields null once the object is destroyed, whereas respawnPoint would still hold
    // the old address; from here on that pointer is tested against null but not followed.
    if (SceneObject* alive = respawnHandle.Get())
        return alive;
    if (respawnPoint != nullptr) {
        Log::Error("level", Object().Path(),
                   "#GameManager: the respawn point was destroyed; using FirstSpawn");
    }
    return SceneObject::FindWithTag("FirstSpawn");
}
