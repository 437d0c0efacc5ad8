#pragma once

// Something whose touch by the character changes the level (the black heart, the time-trial
// ring, a checkpoint). The character calls it from its own contact, at the point where it
// decides what was touched, so what the touch does lives with the thing touched and the
// character needs none of their headers.
class ITouchedByPlayer {
public:
    virtual ~ITouchedByPlayer() = default;
    virtual void OnTouchedByPlayer() = 0;
};
