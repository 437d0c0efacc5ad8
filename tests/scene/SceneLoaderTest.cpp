#include <gtest/gtest.h>

#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "scene/TestTypes.h"
#include "support/TestScene.h"

namespace {

// The types are registered before the loader is made, and the registry, declared first, outlives
// it.
struct Fixture {
    TypeRegistry registry;
    std::unique_ptr<SceneLoader> loader;
    Fixture() {
        RegisterTestTypes(registry);
        loader = std::make_unique<SceneLoader>(registry, SceneAssets());
    }
    std::unique_ptr<Scene> Load(const std::string& file) {
        // The 3 is the index given to the scene; it does not come from the file.
        Result<std::unique_ptr<Scene>> scene = loader->LoadFile(SceneAssets() + "/scenes/" + file, 3);
        EXPECT_TRUE(scene.IsOk()) << scene.Error();
        // A refused file is recorded as a failure, and the test goes on with an empty scene
        // instead of a null pointer.
        return scene ? std::move(scene.Value()) : std::make_unique<Scene>();
    }
};

Probe& ProbeAt(Scene& scene, const char* path) {
    SceneObject* object = scene.FindByPath(path);
    EXPECT_NE(object, nullptr) << path;
    Probe* probe = object != nullptr ? object->GetComponent<Probe>() : nullptr;
    EXPECT_NE(probe, nullptr) << path;
    // A reference must refer to something, so a missing probe yields this shared default one. The
    // failure is already recorded by then, and the test can run on to its other checks.
    static Probe none;
    return probe != nullptr ? *probe : none;
}

// Compares with a tolerance, since world positions and angles pass through float rotations and
// rarely match to the last bit.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

TEST(SceneLoader, SetsFieldsOfEveryKind) {
    Fixture f;
    std::unique_ptr<Scene> scene = f.Load("everything.json");
    EXPECT_EQ(scene->Index(), 3);
    EXPECT_FALSE(scene->queriesHitTriggers);

    SceneObject* hub = scene->FindByPath("Hub");
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->Tag(), "Center");
    ExpectNear(hub->Position(), {1, 2, 3});
    ExpectNear(hub->EulerAngles(), {0, 90, 0});
    ExpectNear(hub->LocalScale(), {2, 2, 2});
    EXPECT_FALSE(scene->FindByPath("Hub/Arm")->IsActiveSelf());
    // Hand is switched on itself but its parent Arm is off: IsActive takes the parents into
    // account, IsActiveSelf does not.
    EXPECT_FALSE(scene->FindByPath("Hub/Arm/Hand")->IsActive());
    EXPECT_TRUE(scene->FindByPath("Hub/Arm/Hand")->IsActiveSelf());

    const Probe& p = ProbeAt(*scene, "Hub");
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -4);
    EXPECT_EQ(p.mask, 7u);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.label, "hello");
    EXPECT_EQ(p.v2, glm::vec2(1, 2));
    EXPECT_EQ(p.v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(p.v4, glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(p.weights, (std::vector<float>{0.5f, 1.0f, 2.0f}));
    EXPECT_EQ(p.words, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.triple, (std::array<int, 3>{7, 8, 9}));
    // The field keeps the path as the scene wrote it; FullPath adds the folder.
    EXPECT_EQ(p.sound.path, "clips/beep.txt");
    EXPECT_TRUE(p.sound.FullPath().ends_with("/clips/beep.txt"));
    EXPECT_EQ(p.clip, "clips/beep.txt");
    EXPECT_FLOAT_EQ(p.divisor, 4.0f);
    ASSERT_NE(p.spawn, nullptr);
    EXPECT_EQ(p.spawn->Name(), "Spark");

    SceneObject* other = scene->FindByPath("Other");
    EXPECT_EQ(p.target, scene->FindByPath("Hub/Arm/Hand"));
    EXPECT_EQ(p.partner, other->GetComponent<Probe>());
    // Without "#Type", a component reference takes the first component that fits the field.
    EXPECT_EQ(p.anyBehaviour, other->GetComponent<Other>());
    // A null in a list of references keeps its place, so the entries after it do not move up.
    EXPECT_EQ(p.targets, (std::vector<SceneObject*>{other, nullptr, scene->FindByPath("Hub/Arm")}));

    EXPECT_EQ(p.tuning.laps, 3);
    EXPECT_FLOAT_EQ(p.tuning.gain, 1.0f);  // left at its default
    EXPECT_EQ(p.tuning.marker, other);
    EXPECT_EQ(p.tuning.steps, (std::vector<int>{1, 2}));
    ASSERT_EQ(p.tunings.size(), 2u);
    EXPECT_EQ(p.tunings[0].laps, 1);
    EXPECT_EQ(p.tunings[0].marker, nullptr);
    EXPECT_FLOAT_EQ(p.tunings[1].gain, 4.5f);
    EXPECT_EQ(p.tunings[1].marker, hub);

    // An engine component, with a flag written through its setter.
    const BoxCollider* box = other->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsEnabled());
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, glm::vec3(1, 2, 3));

    ASSERT_EQ(p.onDone.size(), 1u);
    EXPECT_EQ(p.onDone[0].description, "Other#Probe.Add(2)");
    // Calls the binding directly, with no engine and no started scene. Add(2) raises the total
    // from 0 to 2, which shows that the argument was stored along with the call.
    p.onDone[0].invoke();
    EXPECT_EQ(other->GetComponent<Probe>()->total, 2);
}

TEST(SceneLoader, BuildsNothingRunningUntilTheSceneStarts) {
    Fixture f;
    Journal().clear();
    std::unique_ptr<Scene> scene = f.Load("everything.json");
    EXPECT_FALSE(scene->IsStarted());
    EXPECT_TRUE(Journal().empty());
    // The counter backs up the journal: the probe exists with its fields set, but its creation
    // hook has not run.
    EXPECT_EQ(ProbeAt(*scene, "Hub").created, 0);
}

TEST(SceneLoader, CopiesTemplatesWithOverridesAndOwnReferences) {
    Fixture f;
    std::unique_ptr<Scene> scene = f.Load("templates.json");

    SceneObject* a = scene->FindByPath("Spark A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Tag(), "Spark");
    ExpectNear(a->Position(), {1, 2, 3});
    ExpectNear(a->EulerAngles(), {0, 0, 90});
    const Probe& pa = ProbeAt(*scene, "Spark A");
    EXPECT_EQ(pa.count, 7);        // overridden
    EXPECT_EQ(pa.label, "spark");  // from the template
    EXPECT_EQ(pa.tuning.laps, 5);
    // References inside a copy name the copy's own objects.
    EXPECT_EQ(pa.target, scene->FindByPath("Spark A/Glow"));
    EXPECT_EQ(pa.partner, &ProbeAt(*scene, "Spark A/Glow"));
    EXPECT_EQ(ProbeAt(*scene, "Spark A/Glow").label, "inner");
    EXPECT_EQ(ProbeAt(*scene, "Spark A/Glow").target, a);  // "." is the copy's root
    // A copied child moves with its root. Spark A is turned a quarter about z, which carries an
    // offset of (0, 1, 0) to (-1, 0, 0), so Glow ends at (0, 2, 3).
    ExpectNear(scene->FindByPath("Spark A/Glow")->Position(), glm::vec3(1, 2, 3) + glm::vec3(-1, 0, 0));

    const Probe& pb = ProbeAt(*scene, "Spark B");
    EXPECT_EQ(pb.count, 1);
    EXPECT_EQ(pb.target, scene->FindByPath("Hub"));  // an override naming the scene with "/"
    EXPECT_EQ(pb.tuning.laps, 5);                    // a record override changes only what it names
    EXPECT_FLOAT_EQ(pb.tuning.gain, 2.0f);
    // Overriding target leaves partner alone, and it still points into this copy rather than into
    // Spark A.
    EXPECT_EQ(pb.partner, &ProbeAt(*scene, "Spark B/Glow"));
    // An overridden list replaces the template's, references and all.
    ASSERT_EQ(pb.targets.size(), 8u);
    EXPECT_EQ(pb.targets[0], scene->FindByPath("Hub"));
    EXPECT_EQ(pb.targets[1], scene->FindByPath("Spark B"));
    EXPECT_EQ(pb.targets[2], scene->FindByPath("Spark B/Glow"));
    EXPECT_EQ(pb.targets[3], nullptr);
    // The list replaced in Spark B must not show up in Spark A, which was made from the same
    // template.
    EXPECT_EQ(pa.targets, (std::vector<SceneObject*>{scene->FindByPath("Spark A/Glow")}));
    EXPECT_NE(scene->FindByPath("Spark B/Extra"), nullptr);

    // A template inside a template, with its own override.
    const Probe& inner = ProbeAt(*scene, "Nest/Inner");
    EXPECT_EQ(inner.count, 9);
    EXPECT_EQ(inner.target, scene->FindByPath("Nest/Inner/Glow"));

    // A template stored inactive, switched on by its use.
    EXPECT_TRUE(scene->FindByPath("Awake")->IsActiveSelf());
    EXPECT_EQ(ProbeAt(*scene, "Awake").label, "sleeper");
}

TEST(SceneLoader, BindsControlsToOperationsWithTheirArguments) {
    Fixture f;
    TestScene test;
    // The engine takes over the scene here, so the reference below is fetched from the TestScene
    // afterwards.
    test.GetEngine().SetScene(f.Load("buttons.json"));
    Scene& scene = test.GetScene();
    SceneObject* go = scene.FindByPath("Go");
    ASSERT_NE(go, nullptr);
    const Button* button = go->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // One binding for each effect checked below: total, bumps, toggled, scaled, said and the lamp.
    // Together they cover calls with different kinds of argument and one with none.
    ASSERT_EQ(button->onPress.size(), 6u);
    EXPECT_EQ(button->onPress[0].description, "Hub#Probe.Add(5)");

    // The press is only queued; its effects are read after the frame that handles it.
    test.GetEngine().QueuePress(*go);
    test.Frames(1);
    const Probe& hub = ProbeAt(scene, "Hub");
    EXPECT_EQ(hub.total, 5);
    EXPECT_EQ(hub.bumps, 1);
    EXPECT_TRUE(hub.toggled);
    EXPECT_FLOAT_EQ(hub.scaled, 2.0f);
    EXPECT_EQ(hub.said, "hi");
    EXPECT_FALSE(scene.FindByPath("Hub/Lamp")->IsActive());

    test.GetEngine().QueuePress(*go);
    test.Frames(1);
    // A second press adds 5 again, so the bindings are not used up by the first.
    EXPECT_EQ(hub.total, 10);
}

TEST(SceneLoader, ReplacesTheSceneByIndexAtTheSafePoint) {
    Fixture f;
    TestScene test;
    Engine& engine = test.GetEngine();
    // The engine is given a plain pointer to the loader. The fixture is declared before the
    // TestScene, so it is destroyed after it and the pointer stays valid.
    engine.SetSceneSource(f.loader.get());
    ASSERT_TRUE(engine.LoadSceneNow(0).IsOk());
    // A static count shared by all tickers, so it is reset before the timed run.
    Ticker::ticks = 0;
    test.Run(0.55);
    EXPECT_EQ(Ticker::ticks, 5);

    // Drops what the first scene logged when it started, leaving only the change to compare.
    Journal().clear();
    engine.RequestScene(1);
    EXPECT_EQ(engine.ActiveScene().Index(), 0);  // not before the frame's safe point
    test.Frames(1);
    ASSERT_EQ(engine.ActiveScene().Index(), 1);
    EXPECT_NE(engine.ActiveScene().FindByPath("Fresh"), nullptr);
    EXPECT_EQ(engine.ActiveScene().FindByPath("Clock"), nullptr);
    // The old scene is gone before the new one's creation hooks run.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"destroy ticker Clock", "destroy Clock", "create Fresh"}));
    // Remembers the count, because a routine left over from the old scene would keep raising it
    // during the next second.
    const int ticksAtChange = Ticker::ticks;
    test.Run(1.0);
    EXPECT_EQ(Ticker::ticks, ticksAtChange);  // the old routine never resumes
    // One event for the direct load of scene 0 and one for the requested change to scene 1.
    EXPECT_EQ(EventLog::Count("scene"), 2);
    EXPECT_EQ(EventLog::All().back().detail, "1");
}

// Scene 1's files are on their way until the test says they are in.
bool sceneOneIn = false;
bool SceneOneIn(int sceneIndex) {
    return sceneIndex != 1 || sceneOneIn;
}

TEST(SceneLoader, AChangeToASceneWhoseFilesAreNotInWaitsWithTheOldSceneStandingStill) {
    Fixture f;
    TestScene test;
    Engine& engine = test.GetEngine();
    engine.SetSceneSource(f.loader.get());
    engine.SetSceneArrivedCheck(SceneOneIn);
    sceneOneIn = false;
    ASSERT_TRUE(engine.LoadSceneNow(0).IsOk());
    test.Run(0.25);
    // The frame of the request runs as any other; its safe point finds the files missing.
    engine.RequestScene(1);
    test.Frames(1);
    const int ticks = Ticker::ticks;
    const double now = engine.Now();
    test.Run(1.0);
    EXPECT_EQ(engine.ActiveScene().Index(), 0);
    EXPECT_EQ(engine.WaitingScene(), 1);
    EXPECT_EQ(engine.SceneChangeProblem(), "");
    // The old scene stands still: no clock, no routine, and a later request does not jump in.
    EXPECT_EQ(Ticker::ticks, ticks);
    EXPECT_DOUBLE_EQ(engine.Now(), now);
    engine.RequestScene(0);
    test.Frames(3);
    EXPECT_EQ(engine.WaitingScene(), 1);

    sceneOneIn = true;
    test.Frames(1);
    EXPECT_EQ(engine.WaitingScene(), -1);
    ASSERT_EQ(engine.ActiveScene().Index(), 1);
    EXPECT_NE(engine.ActiveScene().FindByPath("Fresh"), nullptr);
    EXPECT_GT(engine.Now(), now);
    // Scenes already in change at once.
    engine.RequestScene(0);
    test.Frames(1);
    EXPECT_EQ(engine.ActiveScene().Index(), 0);
    EXPECT_EQ(engine.WaitingScene(), -1);
}

TEST(SceneLoader, RefusesAnIndexTheListDoesNotHave) {
    Fixture f;
    const Result<std::unique_ptr<Scene>> scene = f.loader->Build(7);
    ASSERT_FALSE(scene.IsOk());
    // The message lists the indices that do exist, so a wrong number can be corrected without
    // opening the file.
    EXPECT_EQ(scene.Error(), SceneAssets() + "/scenes/index.json: no scene 7 (it lists 0, 1)");
    const Result<std::vector<int>> indices = f.loader->SceneIndices();
    ASSERT_TRUE(indices.IsOk());
    EXPECT_EQ(*indices, (std::vector<int>{0, 1}));
}

TEST(SceneLoader, KeepsTheRunningSceneWhenTheNextIsRefused) {
    Fixture f;
    TestScene test;
    Engine& engine = test.GetEngine();
    engine.SetSceneSource(f.loader.get());
    ASSERT_TRUE(engine.LoadSceneNow(0).IsOk());
    test.Frames(1);
    // The index has no scene 42, so the load fails. The checks after it show that the old scene is
    // given up only once a new one is ready.
    const Status refused = engine.LoadSceneNow(42);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ(engine.ActiveScene().Index(), 0);
    EXPECT_NE(engine.ActiveScene().FindByPath("Clock"), nullptr);
}
