/*
 * Launches the game's real projectile templates from a pool and checks which of them ClearFlying
 * takes out of the air. TemplatePool loads the templates, fills the pool and runs the first frame;
 * each case then launches one shot, may set off its blast, and clears the scene while the shot is
 * still active.
 */
#include <gtest/gtest.h>

#include "app/Registrations.h"
#include "hazards/HazardRig.h"
#include "hazards/Mine.h"
#include "hazards/Projectile.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeRegistry.h"

namespace {

// The game's own projectile templates in a pool, as a level builds it.
struct TemplatePool {
    // Members are destroyed in reverse order, so the scene goes first, while the templates its
    // pool points to still exist, and the library goes before the registry it was built with.
    TypeRegistry registry;
    std::unique_ptr<TemplateLibrary> library;
    TestScene scene;
    TorpedoPooler* pool = nullptr;

    TemplatePool() {
        RegisterAllTypes(registry);
        library = std::make_unique<TemplateLibrary>(registry, std::string(HEARTRUN_SOURCE_DIR) + "/assets");
        AddBoom(scene);
        SceneObject& target = scene.Add("MineTarget");
        target.SetPosition(glm::vec3(0.0f, 0.0f, 3.0f));
        pool = &scene.Add("Pool").Attach<TorpedoPooler>();
        // The pool builds its rings on its first frame, so the entries have to be in place before
        // it. Two copies of each let one fly while the other waits in the ring.
        for (const char* name : {"Torpedo0", "Torpedo1", "Missile", "Mine"})
            pool->pools.push_back({name, Get(name), 2});
        scene.Frames(1);
    }

    const ObjectTemplate* Get(const char* name) {
        Result<const ObjectTemplate*> found = library->Get(name);
        EXPECT_TRUE(found.IsOk()) << name;
        return found.IsOk() ? *found : nullptr;
    }

    // A mine needs a target to fly, so it gets one straight after the hand-out. The other kinds
    // need nothing more.
    SceneObject* Launch(const char* tag) {
        SceneObject* shot = pool->SpawnFromPool(tag, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        if (shot != nullptr) {
            if (auto* mine = shot->GetComponent<Mine>())
                mine->SetearObjetivo(scene.GetScene().Find("MineTarget"));
        }
        return shot;
    }
};

TEST(Projectile, ClearingAfterARunTakesEveryKindOutOfTheAirButTheMines) {
    struct Case {
        const char* tag;
        bool hitFirst;  // cleared while its blast plays
        bool cleared;
    };
    const Case cases[] = {
        {"Torpedo0", false, true}, {"Torpedo0", true, true}, {"Torpedo1", false, true},
        {"Missile", false, true},  {"Missile", true, true},  {"Mine", false, false},
        {"Mine", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << (c.hitFirst ? " during its blast" : " in flight"));
        TemplatePool game;
        SceneObject* shot = game.Launch(c.tag);
        ASSERT_NE(shot, nullptr);
        // Taken after the launch, so the front of the ring is the copy that was not handed out.
        SceneObject* waiting = game.pool->poolDictionary.at(c.tag).Front();
        game.scene.Run(0.5);
        if (c.hitFirst)
            shot->GetComponent<Projectile>()->OnHitThePlayer();
        game.scene.Run(0.1);
        // If the shot had already ended by itself, the check after clearing would prove nothing.
        ASSERT_TRUE(shot->IsActive());

        Projectile::ClearFlying(game.scene.GetScene());
        EXPECT_EQ(shot->IsActive(), !c.cleared);
        EXPECT_FALSE(waiting->IsActive()) << "a copy waiting in its ring stays there";
        const glm::vec3 at = shot->Position();
        game.scene.Run(0.5);
        if (c.cleared) {
            EXPECT_EQ(shot->Position(), at) << "its flight stopped with it";
        }
    }
}

TEST(Projectile, ClearingLeavesObjectsThatAreNoProjectiles) {
    TemplatePool game;
    SceneObject& decoy = game.scene.Add("Decoy");
    decoy.SetTag("Torpedo");
    Projectile::ClearFlying(game.scene.GetScene());
    EXPECT_TRUE(decoy.IsActive()) << "the kind decides, not the tag";
}

}  // namespace
