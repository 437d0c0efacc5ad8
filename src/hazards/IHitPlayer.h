#pragma once

// A hazard: the character calls this on the hazard it touches, just before it takes the hit.
class IHitPlayer {
public:
    virtual ~IHitPlayer() = default;
    virtual void OnHitThePlayer() = 0;
};
