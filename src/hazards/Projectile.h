#pragma once

#include <string>
#include <string_view>

#include "hazards/IPooledTorpedo.h"
#include "platform/core/Behaviour.h"
#include "player/IHitPlayer.h"

class Collider;
class ParticleEffect;
class Scene;
class SceneObject;

// What every pooled projectile does alike: it re-arms where the pool placed it, flies by
// its own rule, blows up where it touched the player and goes back to its ring by
// deactivating itself. A kind adds its flight and says how its blast ends.
class Projectile : public Behaviour, public IPooledTorpedo, public IHitPlayer {
public:
    RoutineHandle flight;
    RoutineHandle hitPlayer;

    void OnCreate() override;
    void OnDisable() override;

    void OnTorpedoSpawn() final;
    [[nodiscard]] std::string_view FiredBy() const final { return firedBy; }
    // Called by a launcher that names its shots after itself, right after the hand-out: the
    // next hand-out forgets it, so a copy fired by another launcher later is not misnamed.
    void MarkFiredBy(std::string_view launcher) { firedBy.assign(launcher); }

    // A run that ends must not leave shots in the air for the next one: deactivates every
    // active projectile of the scene whose kind does not end by itself, in creation order.
    static void ClearFlying(const Scene& scene);

protected:
    struct Blast {
        bool showsExplosion = true;  // the "BOOM" sound, the effect, the model hidden
        bool endsFlight = true;      // stops where it is and can no longer be touched
        double seconds = 1.0;        // until it goes back to its ring
    };

    [[nodiscard]] virtual SceneObject* Model() const = 0;
    [[nodiscard]] virtual ParticleEffect* Effect() const = 0;
    // Started on every hand-out, after the re-arm; its first step runs inside it.
    virtual Routine Fly() = 0;
    // Beside the flight, once it runs.
    virtual void OnLaunched() {}
    [[nodiscard]] virtual bool EndsByItself() const { return false; }

    void StartBlast(Blast blast);
    // Flight by frame time along the current heading.
    void FlyAhead(float speed);
    // Adds this frame's time to a life counted in frame time; true once it reaches the limit.
    [[nodiscard]] static bool Aged(float& elapsed, float limitSeconds);
    // A life on the engine clock, ending the flight wherever it is.
    Routine AgeOut(double seconds);
    void ReturnToRing();

private:
    Routine Exploding(Blast blast);

    Collider* shape = nullptr;
    std::string firedBy;
};
