#pragma once

// A pooled projectile: the pool calls this each time it hands the projectile out, after
// activating and placing it, so the projectile re-arms at its launch point.
class IPooledTorpedo {
public:
    virtual ~IPooledTorpedo() = default;
    virtual void OnTorpedoSpawn() = 0;
};
