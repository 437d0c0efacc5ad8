#pragma once

#include <array>
#include <vector>

#include "leveltable/LevelTable.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class Collectable;
class CronometroMode;
class ParticleEffect;
class PlayerComponent;
class UIManager;

// The level controller, on the object named "GM" beside GData: the opening, the heart
// count, death and respawn, checkpoints, the finish, and the recording of results.
class GameManager final : public Behaviour {
public:
    int currentLevel = 0;
    int pinkHearts = 0;
    int totalPinkHeartsInLevel = 0;
    int lastCPHearts = 0;
    std::vector<SceneObject*> pHearts;
    SceneObject* respawnPoint = nullptr;
    PlayerComponent* player = nullptr;
    std::vector<SceneObject*> corazonesN;  // black-heart icons by black-heart id
    SceneObject* corazonNegro = nullptr;
    bool temporalBHsave = false;
    bool permaSave = false;
    UIManager* uI = nullptr;
    ParticleEffect* psNormal = nullptr;
    ParticleEffect* psBoost = nullptr;
    int deads = 0;
    int maxDeadsForShield = 0;

    // A time-trial run has been started; cleared when a level starts.
    static inline bool levelIncontador = false;
    // Black hearts picked up in this application run and not taken back by a respawn.
    static inline std::array<bool, LevelTable::MaxRows> BHstate{};

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDisable() override;

    void AddHeart();
    void NewRespawnPoint(SceneObject* newRespawn);
    void LevelLost();
    void RespawnPlayer();
    // Back to the last checkpoint while running, as a retry after a death would, but it
    // counts as no death towards the gift shield.
    void RestartFromCheckpoint();
    void GiftShield();
    void FinishLevel();
    void ClearProjectiles();

    // Game seconds from the runner's first start to the finish (to now before it): deaths,
    // retries and the fades between count, pauses do not.
    [[nodiscard]] double LevelSeconds() const;
    // A finish time beats the stored one: none is stored yet, or it is faster. A time that is
    // not a positive finite number is never a record.
    [[nodiscard]] static bool IsBetterTime(float finish, float stored);

    void BHCanvas();
    void BhSave();
    void GuardarCorazones();
    void GuardarLevel(int level);

private:
    void ReturnToCheckpoint(bool afterDeath);
    Routine StartLevel();
    Routine PlayerDeath();
    Routine TriggerRespawn();
    Routine EndLevel();
    void StopHearts();
    void EndCannons();
    [[nodiscard]] SceneObject* RespawnTarget() const;
    // The running trial's timer, null outside a trial.
    [[nodiscard]] static CronometroMode* TrialTimer();

    std::vector<Collectable*> heartBehaviours;  // beside pHearts, looked up once
    std::vector<SceneObject*> found;            // scratch for tag look-ups
    // The respawn point as last set here, kept as a handle so a destroyed one is noticed.
    SceneObject* trackedRespawn = nullptr;
    ObjectHandle respawnHandle;
    double startedAt = -1.0;   // game time of the runner's first start; below 0 before it
    double finishedAt = -1.0;  // game time of the finish; below 0 before it
};
