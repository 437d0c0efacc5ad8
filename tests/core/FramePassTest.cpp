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

// A framer whose frame pass membership a test (or another framer) switches.
class Switchable final : public Behaviour {
public:
    Calls* calls = nullptr;
    std::string name;
    void OnFrame() override { calls->push_back(name + ".frame"); }
    void Switch(bool in) { SetInFramePass(in); }
};

// Switches another framer back into the pass from inside its own frame hook.
class Rejoiner final : public Behaviour {
public:
    Calls* calls = nullptr;
    std::string name;
    Switchable* other = nullptr;
    void OnFrame() override {
        calls->push_back(name + ".frame");
        if (other != nullptr)
            other->Switch(true);
    }
};

TEST(FramePasses, ComponentStepsOutOfThePassAndBackInAtItsPlace) {
    TestScene scene;
    Calls calls;
    Add<Framer>(scene, calls, "a");
    Switchable& b = Add<Switchable>(scene, calls, "b");
    Add<Framer>(scene, calls, "c");
    scene.Frames(1);
    calls.clear();
    b.Switch(false);
    scene.Frames(2);
    EXPECT_EQ(calls, (Calls{"a.frame", "c.frame", "a.frame", "c.frame"})) << "out from the frame it asked";
    calls.clear();
    b.Switch(true);
    b.Switch(true);
    scene.Frames(1);
    EXPECT_EQ(calls, (Calls{"a.frame", "b.frame", "c.frame"})) << "back in its creation place, once";
    calls.clear();
    // Out and back in before a safe point dropped it: still once, in place.
    b.Switch(false);
    b.Switch(true);
    scene.Frames(1);
    EXPECT_EQ(calls, (Calls{"a.frame", "b.frame", "c.frame"}));
}

TEST(FramePasses, ComponentSwitchedBackInDuringThePassRunsOnlyIfItsTurnIsStillAhead) {
    struct Case {
        const char* name;
        bool switcherFirst;
        Calls firstFrame;
    };
    const Case cases[] = {
        {"its turn is ahead: it runs in this frame", true, {"r.frame", "s.frame", "z.frame"}},
        {"its turn has passed: next frame", false, {"r.frame", "z.frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        Calls calls;
        Switchable* switched = nullptr;
        Rejoiner* rejoiner = nullptr;
        if (c.switcherFirst) {
            rejoiner = &Add<Rejoiner>(scene, calls, "r");
            switched = &Add<Switchable>(scene, calls, "s");
        } else {
            switched = &Add<Switchable>(scene, calls, "s");
            rejoiner = &Add<Rejoiner>(scene, calls, "r");
        }
        Add<Framer>(scene, calls, "z");
        scene.Frames(1);
        switched->Switch(false);
        scene.Frames(1);  // a safe point drops it from the pass's list
        calls.clear();
        rejoiner->other = switched;
        scene.Frames(1);
        EXPECT_EQ(calls, c.firstFrame);
        calls.clear();
        rejoiner->other = nullptr;
        scene.Frames(1);
        const Calls inOrder =
            c.switcherFirst ? Calls{"r.frame", "s.frame", "z.frame"} : Calls{"s.frame", "r.frame", "z.frame"};
        EXPECT_EQ(calls, inOrder) << "each once, in creation order";
    }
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
