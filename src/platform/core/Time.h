#pragma once

// Game time. The clock moves once per frame, at the frame's start; nothing changes its scale.
class Time {
public:
    // Seconds since the previous frame; inside a physics step, the physics step time.
    [[nodiscard]] static float Frame();
    [[nodiscard]] static float PhysicsStep();
    // Seconds of game time since the engine started.
    [[nodiscard]] static double Now();
};
