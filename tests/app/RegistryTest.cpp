/*
 * Fills a new TypeRegistry through RegisterAllTypes, then checks that the registry reports no
 * error and that ten engine components, from colliders to buttons, can be found by name.
 */
#include <gtest/gtest.h>

#include "app/Registrations.h"
#include "platform/scene/TypeRegistry.h"

TEST(Registry, EveryTypeOfTheGameRegistersOnceAndSoundly) {
    TypeRegistry registry;
    RegisterAllTypes(registry);
    const Status check = registry.Check();
    EXPECT_TRUE(check.IsOk()) << check.Error();
    for (const char* engineType : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "Body",
                                   "SoundSource", "ParticleEffect", "Animator", "TextLabel", "Button"}) {
        SCOPED_TRACE(engineType);
        EXPECT_NE(registry.FindComponent(engineType), nullptr);
    }
}
