#pragma once

// What shows the shields held (the level's interface). The shield tells it when one is spent,
// so the character needs none of the level's headers.
class IShowsShields {
public:
    virtual ~IShowsShields() = default;
    virtual void OnShieldSpent() = 0;
};
