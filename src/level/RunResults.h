#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

class GameManager;
class SceneObject;
class TextLabel;

// The end-of-level screen's account of the run, written into its texts each time the screen
// shows: the pink hearts taken of those placed, the level's time, the time trial's time and
// record (its label only in a trial), the black heart, and which badges the level holds. The
// words are scene data; {taken}, {placed}, {time} and {best} stand for the run's figures.
class RunResults final : public Behaviour {
public:
    GameManager* game = nullptr;
    TextLabel* hearts = nullptr;
    std::string heartsText = "{taken} of {placed} hearts";
    TextLabel* time = nullptr;
    std::string timeText = "Time {time}";
    TextLabel* trial = nullptr;  // its object shows only after a time trial
    std::string trialText = "Time trial {time}, best {best}";
    std::string newRecordText = "Time trial {time}: a new record!";
    TextLabel* blackHeart = nullptr;
    std::string blackHeartFoundText = "Black heart found and kept";
    std::string blackHeartMissedText = "Black heart not found";
    // Shown when earned, by badge: every pink heart, the black heart, the time trial.
    std::vector<SceneObject*> badgesEarned;

    void OnEnable() override;

    // The figures as the screen shows them, from the run and the store.
    struct Figures {
        int taken = 0;
        int placed = 0;
        double levelSeconds = 0.0;
        bool inTrial = false;
        float trialSeconds = 0.0f;
        float bestSeconds = 0.0f;  // stored before this run; 0 when none
        bool newRecord = false;
        bool blackHeartFound = false;
        bool allHeartsBadge = false;
        bool blackHeartBadge = false;
        bool timeTrialBadge = false;
    };
    [[nodiscard]] Figures Read() const;

    // "{name}" replaced by `value` wherever it stands.
    [[nodiscard]] static std::string Fill(std::string text, const std::string& name,
                                          const std::string& value);
    // Minutes, seconds and hundredths: 65.5 reads "1:05.50".
    [[nodiscard]] static std::string Clock(double seconds);
};
