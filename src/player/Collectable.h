#pragma once

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class ParticleEffect;
class SoundSource;

// A heart, pink or black. Its first child is the visible part. The character's contacts
// decide when it is taken; it only knows how to vanish, follow a magnet and go back.
class Collectable final : public Behaviour {
public:
    SoundSource* audioClip = nullptr;  // replaced at every pick-up by the shared pick-up sound
    ParticleEffect* ps = nullptr;
    glm::vec3 originalPos{0.0f};
    glm::vec3 originalRot{0.0f};

    void OnDisable() override;

    void TakeHeart();
    // Starts the pull towards the magnet at `mForce` units per second.
    void TriggerMagneto(float mForce, SceneObject* player);
    void SetOriginalTransform();
    // Back where it was placed; the spelling is the name scenes bind.
    void ResetPostion();

private:
    // The pick-up: sound, particles, vanish.
    Routine PlayerTake();
    // The pull towards the magnet ("magnet attraction").
    Routine AtraccionMagneto(float force, ObjectHandle target);

    bool reportedNoSound = false;  // a missing pick-up sound is logged once, not at every pick-up
};
