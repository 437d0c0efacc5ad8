#pragma once

// A launcher: its trigger volume calls this when the player enters it.
class IShootObstacle {
public:
    virtual ~IShootObstacle() = default;
    virtual void OnTriggerShooter() = 0;
};
