#include "level/DeathCause.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerComponent.h"

void DeathCause::OnEnable() {
    if (label == nullptr || player == nullptr) {
        Log::Error("level", Object().Path(),
                   "#DeathCause: needs a label and a player; the screen says nothing of the hit");
        return;
    }
    label->SetText(WordsFor(player->lastHitCause));
}

const std::string& DeathCause::WordsFor(const std::string& hitBy) const {
    for (const HitWords& words : causes) {
        if (words.tag == hitBy)
            return words.text;
    }
    return otherText;
}
