#pragma once

class TypeRegistry;

// The engine's own components as scenes name them: colliders and bodies, sound sources,
// particle effects, animators, text labels and buttons, then RegisterRenderTypes.
void RegisterEngineTypes(TypeRegistry& registry);
// Cameras, mesh renderers, lights and the interface layout types.
void RegisterRenderTypes(TypeRegistry& registry);
