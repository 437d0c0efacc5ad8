/*
 * Pins down how TorpedoPooler builds, rotates and hands out its rings of ready-made objects. A
 * request takes the front of the ring stored under its tag in poolDictionary, sends it to the back
 * and returns it placed and active, so a ring shorter than the demand reuses objects that are
 * still out. Some tests insert rings by hand through AddManualPool and AddRing. Others fill pools
 * and run a frame, because the rings are built on the first frame and not at Start.
 */
#include <gtest/gtest.h>

#include "app/Registrations.h"
#include "hazards/HazardRig.h"
#include "hazards/SpawnTorpedos.h"
#include "hazards/Torpedo.h"
#include "hazards/TorpedoPooler.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeRegistry.h"

namespace {

// Compared as a whole string, so the two spaces in the middle count.
constexpr const char* UnknownTag = "La tag  no se encuentra";

TEST(TorpedoPooler, CreatedPoolerIsTheInstanceUntilItGoesAway) {
    {
        // The inner scope destroys the scene, and the pool with it, before the last check reads
        // the static pointer.
        TestScene scene;
        auto& pool = scene.Add("Pool").Attach<TorpedoPooler>();
        scene.Start();
        EXPECT_EQ(TorpedoPooler::Instance, &pool);
    }
    EXPECT_EQ(TorpedoPooler::Instance, nullptr) << "no dangling pool once its scene is gone";
}

TEST(TorpedoPooler, HandsOutARingInStrictRotation) {
    TestScene scene;
    TorpedoPooler& pool = AddManualPool(scene);
    const std::vector<SceneObject*> ring = AddRecorders(scene, "Shot", 3);
    AddRing(pool, "Torpedo", ring);

    std::vector<SceneObject*> handed;
    // Four requests on three objects give the turns 0, 1, 2, 0. The x coordinate equals the
    // request number, so a recorded position tells which launch it belongs to.
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 at(static_cast<float>(i), 0.0f, 0.0f);
        handed.push_back(pool.SpawnFromPool("Torpedo", at, QuatFromEuler(glm::vec3(0.0f, 90.0f, 0.0f))));
        ASSERT_NE(handed.back(), nullptr);
        EXPECT_TRUE(handed.back()->IsActive());
        EXPECT_EQ(handed.back()->Position(), at);
        EXPECT_TRUE(Near(handed.back()->Forward(), glm::vec3(1, 0, 0)));
    }
    EXPECT_EQ(handed[0], ring[0]);
    EXPECT_EQ(handed[1], ring[1]);
    EXPECT_EQ(handed[2], ring[2]);
    EXPECT_EQ(handed[3], ring[0]) << "the fourth launch reuses the first, still out or not";
    // The recorder notes where its object stands when it re-arms. The second entry must be x = 3,
    // the place of the fourth request; x = 0 would mean it re-armed before being moved from its
    // first place.
    const auto& first = ring[0]->GetComponent<SpawnRecorder>()->spawnPositions;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1], glm::vec3(3.0f, 0.0f, 0.0f)) << "placed before it re-arms";
    // After four turns shot 1 is next and the ring still holds three: a handed-out object stays in
    // the ring.
    EXPECT_EQ(pool.poolDictionary.at("Torpedo").Front(), ring[1]);
    EXPECT_EQ(pool.poolDictionary.at("Torpedo").Size(), 3u);
}

TEST(TorpedoPooler, AProjectileReusedInFlightKeepsItsOldRoutinesRunning) {
    TestScene scene;
    TorpedoPooler& pool = AddManualPool(scene);
    SceneObject& torpedo = scene.Add("Torpedo");
    torpedo.Attach<Torpedo>();
    scene.Awaken(torpedo);
    AddRing(pool, "Torpedo", {&torpedo});

    pool.SpawnFromPool("Torpedo", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    scene.Run(1.0);
    const float onePropulsion = torpedo.Position().z;
    // The second launch puts the torpedo back at the origin but leaves the first flight's routine
    // running, so in the next second both routines move it and it covers twice the distance.
    pool.SpawnFromPool("Torpedo", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    scene.Run(1.0);
    EXPECT_NEAR(torpedo.Position().z, 2.0f * onePropulsion, 0.2f) << "two flights push it at once";
    // The first flight is now 2.0 + 4.1 = 6.1 s old and past its limit, while the second is only
    // 5.1 s old.
    scene.Run(4.1);
    EXPECT_FALSE(torpedo.IsActive()) << "the first flight's 6-second limit still ends it";
}

TEST(TorpedoPooler, AnObjectWithoutAProjectileBehaviourIsStillHandedOut) {
    TestScene scene;
    TorpedoPooler& pool = AddManualPool(scene);
    SceneObject& rock = scene.Add("Rock");
    AddRing(pool, "Rock", {&rock});
    EXPECT_EQ(pool.SpawnFromPool("Rock", glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0)), &rock);
    EXPECT_TRUE(rock.IsActive());
    EXPECT_EQ(rock.Position(), glm::vec3(1, 2, 3));
    scene.Run(1.0);
    EXPECT_EQ(rock.Position(), glm::vec3(1, 2, 3));
}

TEST(TorpedoPooler, RequestsThatFindNothingAnswerNullWithTheWarning) {
    struct Case {
        const char* name;
        const char* tag;
        // False stops after Start, before the rings exist. True runs the frame that builds them
        // and then adds a Torpedo ring by hand.
        bool runFirstFrame;
    };
    const Case cases[] = {
        {"unknown tag", "Missile", true},
        {"tags match case and all", "torpedo", true},
        {"an entry of size 0", "Empty", true},
        {"before the rings are built", "Torpedo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        auto& pool = scene.Add("Pool").Attach<TorpedoPooler>();
        // With a size of 0 there is nothing to copy, so a null template will do.
        pool.pools.push_back({"Empty", nullptr, 0});
        scene.Start();
        if (c.runFirstFrame) {
            scene.Frames(1);
            AddRing(pool, "Torpedo", AddRecorders(scene, "Shot", 2));
        }
        // Drops whatever start-up logged, so that the single entry expected below comes from the
        // request itself.
        Log::ClearRing();
        EXPECT_EQ(pool.SpawnFromPool(c.tag, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)), nullptr);
        const std::vector<LogEntry> log = Log::Recent();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].level, LogLevel::Warning);
        EXPECT_EQ(log[0].message, UnknownTag);
        if (c.runFirstFrame) {
            EXPECT_FALSE(pool.poolDictionary.at("Torpedo").Front()->IsActive()) << "no ring changes";
        }
    }
}

TEST(TorpedoPooler, DuplicateTagsKeepTheFirstEntryAndWarnOnce) {
    TestScene scene;
    auto& pool = scene.Add("Pool").Attach<TorpedoPooler>();
    // Three entries share a tag, yet the dictionary ends with two keys and the log with one
    // warning, not one for each surplus entry.
    pool.pools = {{"Mine", nullptr, 0}, {"Mine", nullptr, 0}, {"Mine", nullptr, 0}, {"Torpedo", nullptr, 0}};
    scene.Frames(1);
    EXPECT_EQ(pool.poolDictionary.size(), 2u);
    EXPECT_TRUE(pool.RingsBuilt());
    EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u);
    scene.Frames(10);
    EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u);
}

}  // namespace

namespace {

// The game's registry and its object templates, as a level loads them.
struct GameTemplates {
    // Members are destroyed in reverse order, so the registry outlives the library that was given
    // it.
    TypeRegistry registry;
    std::unique_ptr<TemplateLibrary> library;
    GameTemplates() {
        RegisterAllTypes(registry);
        library = std::make_unique<TemplateLibrary>(registry, std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    }
    // A failed load becomes a test failure carrying the error text, and the caller gets null.
    const ObjectTemplate* Get(const char* name) {
        Result<const ObjectTemplate*> found = library->Get(name);
        EXPECT_TRUE(found.IsOk()) << name << ": " << (found.IsOk() ? "" : found.Error());
        return found.IsOk() ? *found : nullptr;
    }
};

TEST(TorpedoPooler, ProjectileTemplatesLoadWithoutProblems) {
    GameTemplates game;
    for (const char* name : {"Torpedo0", "Torpedo1", "Missile", "Mine"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(game.Get(name), nullptr);
        // A non-null template is not enough: errors collected under the name also fail the test,
        // one failure per message.
        for (const SceneError& error : game.library->ErrorsOf(name))
            ADD_FAILURE() << error.message;
    }
}

TEST(TorpedoPooler, BuildsItsRingsFromTemplatesOnItsFirstFrame) {
    // Declared before the scene, so the templates outlive the pool whose entries point to them.
    GameTemplates game;
    TestScene scene;
    auto& pool = scene.Add("Pool").Attach<TorpedoPooler>();
    pool.pools = {{"Torpedo0", game.Get("Torpedo0"), 3}, {"Mine", game.Get("Mine"), 2}};
    scene.Start();
    // Counted after Start but before the first frame, so the difference taken later is exactly
    // what building the rings added.
    const std::size_t before = scene.GetScene().Objects().size();
    EXPECT_FALSE(pool.RingsBuilt());
    scene.Frames(1);
    ASSERT_TRUE(pool.RingsBuilt());
    ASSERT_EQ(pool.poolDictionary.size(), 2u);
    const TorpedoPooler::Ring& torpedoes = pool.poolDictionary.at("Torpedo0");
    ASSERT_EQ(torpedoes.Size(), 3u);
    EXPECT_EQ(pool.poolDictionary.at("Mine").Size(), 2u);
    for (std::size_t i = 0; i < torpedoes.Size(); ++i) {
        SceneObject* copy = torpedoes.At(i);
        EXPECT_FALSE(copy->IsActiveSelf());
        EXPECT_EQ(copy->Parent(), nullptr) << "copies sit at the root";
        EXPECT_TRUE(copy->CompareTag("Torpedo"));
        const Torpedo* torpedo = copy->GetComponent<Torpedo>();
        ASSERT_NE(torpedo, nullptr);
        EXPECT_EQ(torpedo->torpedito, copy->FindChild("Model")) << "each copy refers to its own model";
    }
    const std::size_t built = scene.GetScene().Objects().size() - before;

    SceneObject* first = pool.SpawnFromPool("Torpedo0", glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0));
    // The ring is read after its turn: the object just handed out now sits at index 2, the last of
    // three places.
    ASSERT_EQ(first, torpedoes.At(2));
    EXPECT_TRUE(first->IsActive());
    scene.Run(1.0);
    // It starts at z = 5 and flies about 5 units in the second.
    EXPECT_NEAR(first->Position().z, 10.0f, 0.1f) << "a re-armed copy flies";
    // Twenty requests go ten times round a ring of two, and the object count must not grow.
    for (int i = 0; i < 20; ++i)
        pool.SpawnFromPool("Mine", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(scene.GetScene().Objects().size() - before, built) << "handing out creates nothing";
}

}  // namespace

namespace {

TEST(TorpedoPooler, ACopyDestroyedFromOutsideMakesItsTurnsAnswerNull) {
    TestScene scene;
    TorpedoPooler& pool = AddManualPool(scene);
    const std::vector<SceneObject*> ring = AddRecorders(scene, "Shot", 2);
    AddRing(pool, "Torpedo", ring);
    SceneObject::Destroy(*ring[0]);
    scene.Frames(1);
    Log::ClearRing();
    // The destroyed object keeps its place in the ring, so the turns 0, 1, 0 answer null, shot 1,
    // null. The second null adds no warning.
    EXPECT_EQ(pool.SpawnFromPool("Torpedo", glm::vec3(0.0f), glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(pool.SpawnFromPool("Torpedo", glm::vec3(0.0f), glm::quat(1, 0, 0, 0)), ring[1]);
    EXPECT_EQ(pool.SpawnFromPool("Torpedo", glm::vec3(0.0f), glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u) << "warned once";
}

}  // namespace

namespace {

// 60 frames a second with the default 0.02 s step: most frames run one step, some none.
TEST(TorpedoPooler, AtSixtyFramesASecondAShotHandedOutInAStepFliesByFrameTime) {
    TestScene scene;
    SceneObject& torpedo = scene.Add("Torpedo");
    torpedo.Attach<Torpedo>();
    SceneObject& point = scene.Add("Point");
    SceneObject& launcherObject = scene.Add("Launcher");
    auto& launcher = launcherObject.Attach<SpawnTorpedos>();
    launcher.theTag = "Torpedo";
    launcher.spawnPoints = {&point};
    auto& firer = launcherObject.Attach<StepFirer>();
    firer.launcher = &launcher;
    TorpedoPooler& pool = AddManualPool(scene);
    AddRing(pool, "Torpedo", {&torpedo});

    // StepFirer launches from inside a physics step. A frame of 1/60 s is shorter than the 0.02 s
    // step and may run none, so up to three frames are tried, ending at the first launch.
    firer.pending = 1;
    for (int frame = 0; frame < 3 && !torpedo.IsActive(); ++frame)
        scene.Frames(1);
    ASSERT_TRUE(torpedo.IsActive()) << "a step runs within three frames";
    // Handed out inside a step, its launch move reads the step time as the frame time.
    EXPECT_NEAR(torpedo.Position().z, 5.0f * 0.02f, 1e-5f);
    scene.Frames(60);
    EXPECT_NEAR(torpedo.Position().z, 5.0f * 0.02f + 5.0f, 1e-3f) << "then 5 units per second of frames";

    // These 298 frames bring the total to 358, about 5.97 s, still under 6 s even with the 0.02 s
    // of the launch added. The four frames after them reach 362, about 6.03 s.
    scene.Frames(360 - 60 - 2);  // its six seconds are summed from frame times
    EXPECT_TRUE(torpedo.IsActive());
    scene.Frames(4);
    EXPECT_FALSE(torpedo.IsActive());
    EXPECT_NEAR(torpedo.Position().z, 30.0f, 0.2f);
}

}  // namespace
