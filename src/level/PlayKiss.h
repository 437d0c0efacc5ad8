#pragma once

#include "platform/core/Behaviour.h"

class SceneObject;

// The short kiss sequence: `audio` comes on one second after PKiss.
class PlayKiss final : public Behaviour {
public:
    SceneObject* audio = nullptr;

    void PKiss();

private:
    Routine Play();
};
