#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "support/TestScene.h"

namespace {

using Calls = std::vector<std::string>;

// Each class overrides a different set of frame hooks and writes down what it is given.
class Stepper : public Behaviour {
public:
    Calls* calls = nullptr;
    std::string name;
    void OnPhysicsStep() override { calls->push_back(name + ".step"); }
};

class Framer : public Behaviour {
public:
    Calls* calls = nullptr;
    std::string name;
    void OnFrame() override { calls->push_back(name + ".frame"); }
};

// Overrides nothing itself: its base's hook must still be called.
class InheritsFrame final : public Framer {};

class Starter final : public Behaviour {
public:
    Calls* calls = nullptr;
    std::string name;
    void OnFirstFrame() override { calls->push_back(name + ".first"); }
};

// Attaches a framer from inside its own frame hook, once.
class Adder final : public Behaviour {
public:
    Calls* calls = nullptr;
    bool added = false;
    void OnFrame() override {
        calls->push_back("adder.frame");
        if (added)
            return;
        added = true;
        auto& late = Object().Attach<Framer>();
        late.calls = calls;
        late.name = "late";
        Object().OwnerScene().Awaken(Object());
    }
};

template <class T>
T& Add(TestScene& scene, Calls& calls, const std::string& name) {
    auto& component = scene.Add(name).Attach<T>();
    component.calls = &calls;
    component.name = name;
    return component;
}

TEST(FramePasses, EachHookReachesTheClassesThatOverrideItInCreationOrder) {
    TestScene scene;
    Calls calls;
    Add<Framer>(scene, calls, "a");
    Add<Stepper>(scene, calls, "b");
    Add<InheritsFrame>(scene, calls, "c");
    Add<Starter>(scene, calls, "d");
    Add<Framer>(scene, calls, "e");
    // One frame of exactly one physics step: steps wait for the first frame, so the first
    // frame has none.
    scene.Frames(1, 0.02);
    EXPECT_EQ(calls, (Calls{"d.first", "a.frame", "c.frame", "e.frame"}));
    calls.clear();
    scene.Frames(1, 0.02);
    EXPECT_EQ(calls, (Calls{"b.step", "a.frame", "c.frame", "e.frame"}));
}

TEST(FramePasses, ComponentMadeWithoutItsTypeGetsEveryHook) {
    TestScene scene;
    Calls calls;
    auto stepper = std::make_unique<Stepper>();
    stepper->calls = &calls;
    stepper->name = "plain";
    scene.Add("Plain").AttachComponent(std::move(stepper));
    scene.Frames(2, 0.02);
    EXPECT_EQ(calls, (Calls{"plain.step"}));
}

TEST(FramePasses, DisabledOrDestroyedComponentsAreSkippedAndReturnInPlace) {
    TestScene scene;
    Calls calls;
    Add<Framer>(scene, calls, "a");
    Framer& b = Add<Framer>(scene, calls, "b");
    Framer& c = Add<Framer>(scene, calls, "c");
    scene.Frames(1);
    ASSERT_EQ(calls, (Calls{"a.frame", "b.frame", "c.frame"}));
    calls.clear();
    b.Object().SetActive(false);
    SceneObject::Destroy(c.Object());
    scene.Frames(2);
    // The destroyed one is gone from the second frame; it still ran in the first, which
    // destroys at its end.
    EXPECT_EQ(calls, (Calls{"a.frame", "c.frame", "a.frame"}));
    calls.clear();
    b.Object().SetActive(true);
    Framer& d = Add<Framer>(scene, calls, "d");
    scene.Awaken(d.Object());
    scene.Frames(1);
    EXPECT_EQ(calls, (Calls{"a.frame", "b.frame", "d.frame"}));
}

TEST(FramePasses, ComponentAttachedDuringAPassWaitsForTheNextFrame) {
    TestScene scene;
    Calls calls;
    scene.Add("Host").Attach<Adder>().calls = &calls;
    scene.Frames(1);
    EXPECT_EQ(calls, (Calls{"adder.frame"}));
    calls.clear();
    scene.Frames(1);
    EXPECT_EQ(calls, (Calls{"adder.frame", "late.frame"}));
}

// Records which watch slots it was told of.
class SlotRecorder final : public TransformWatcher {
public:
    std::vector<std::uint32_t> told;
    void TransformChanged(std::uint32_t slot) override { told.push_back(slot); }
};

TEST(TransformWatch, TellsOncePerObjectUntilRearmedAndFollowsParents) {
    TestScene scene;
    SceneObject& parent = scene.Add("Parent");
    SceneObject& child = scene.Add("Child", &parent);
    SlotRecorder watcher;
    child.SetTransformWatcher(&watcher, 7);
    parent.Translate(glm::vec3(1.0f, 0.0f, 0.0f));
    child.Rotate(glm::vec3(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(watcher.told, (std::vector<std::uint32_t>{7}));
    child.RearmTransformWatch();
    parent.SetLocalScale(glm::vec3(2.0f));
    EXPECT_EQ(watcher.told, (std::vector<std::uint32_t>{7, 7}));
    child.SetTransformWatcher(nullptr, 0);
    child.Translate(glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(watcher.told.size(), 2u);
}

}  // namespace
