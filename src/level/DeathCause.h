#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

class PlayerComponent;
class TextLabel;

// The words for one kind of hazard: the tag the hazard's object carries (for a shot, the tag
// of the launcher that fired it when that launcher names its shots), and what the level-lost
// screen says when it hit.
struct HitWords {
    std::string tag;
    std::string text;
};

// Names on the level-lost screen what ended the run, each time the screen shows: the words
// of what last hit the runner, else `otherText`. The words are scene data.
class DeathCause final : public Behaviour {
public:
    PlayerComponent* player = nullptr;
    TextLabel* label = nullptr;
    std::vector<HitWords> causes;
    std::string otherText = "Something hit you.";

    void OnEnable() override;

    // The words for a hit by an object (or a launcher) with this tag (or name).
    [[nodiscard]] const std::string& WordsFor(const std::string& hitBy) const;
};
