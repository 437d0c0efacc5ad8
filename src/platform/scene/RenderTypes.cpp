#include "platform/scene/EngineTypes.h"
#include "platform/scene/TypeRegistry.h"

// Registered in EngineTypes.cpp already: BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider, Body, SoundSource, ParticleEffect, Animator with its AnimatorState records,
// TextLabel, Button. A type registered twice makes TypeRegistry::Check fail.
void RegisterRenderTypes(TypeRegistry& /*registry*/) {}
