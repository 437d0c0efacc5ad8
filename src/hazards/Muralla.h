#pragma once

#include "platform/core/Behaviour.h"
#include "player/IHitPlayer.h"

// A wall, tagged "Muralla": touching it ends the run. The character takes the hit itself,
// so the wall has nothing to do when hit.
class Muralla final : public Behaviour, public IHitPlayer {
public:
    void OnHitThePlayer() override;
};
