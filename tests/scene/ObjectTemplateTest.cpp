/*
 * Checks how a stored template becomes live objects in a running scene. The tests fetch a template
 * through Library, copy it into a TestScene with Instantiate, then read the copy's Probe fields.
 * Creation hooks write to the shared Journal and missing targets go to the log ring, so a test
 * that measures one of them clears it just before making its copies.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/SceneLoader.h"
#include "scene/TestTypes.h"
#include "support/TestScene.h"

namespace {

// The registry is declared before the templates built on it, so it is constructed first and
// destroyed last.
struct Library {
    TypeRegistry registry;
    std::unique_ptr<TemplateLibrary> templates;
    Library() {
        RegisterTestTypes(registry);
        templates = std::make_unique<TemplateLibrary>(registry, SceneAssets());
    }
    const ObjectTemplate& Get(const char* name) {
        Result<const ObjectTemplate*> found = templates->Get(name);
        EXPECT_TRUE(found.IsOk()) << found.Error();
        // The first star opens the result and the second follows the pointer, so callers get the
        // library's own template. The address comparisons below depend on that.
        return **found;
    }
};

}  // namespace

TEST(ObjectTemplate, ACopyOfAnActiveTemplateIsCreatedAtOnceWithItsOwnReferences) {
    Library library;
    TestScene test;
    SceneObject& holder = test.Add("Holder");
    test.Frames(1);
    const ObjectTemplate& spark = library.Get("Spark");

    Journal().clear();
    SceneObject& first = spark.Instantiate(test.GetScene(), &holder, {5, 0, 0}, QuatFromEuler({0, 90, 0}));
    SceneObject& second = spark.Instantiate(test.GetScene(), nullptr, {0, 0, 9}, glm::quat(1, 0, 0, 0));
    // The root's hook runs before its child's, and the first copy is complete before the second
    // begins. No frame runs in between, so Instantiate itself must have run the hooks.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"create Spark", "create Glow", "create Spark", "create Glow"}));

    EXPECT_EQ(first.Parent(), &holder);
    EXPECT_NEAR(first.Position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(first.EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(second.Position().z, 9.0f, 1e-5f);
    const Probe* p1 = first.GetComponent<Probe>();
    const Probe* p2 = second.GetComponent<Probe>();
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    // Looking the child up in its own copy catches a reference left pointing at the template or at
    // the other copy.
    EXPECT_EQ(p1->target, first.FindChild("Glow"));
    EXPECT_EQ(p2->target, second.FindChild("Glow"));
    EXPECT_EQ(p1->spawn, &spark);  // a template may name itself in a field
    EXPECT_EQ(p1->created, 1);
}

TEST(ObjectTemplate, ACopyOfAnInactiveTemplateWaitsForItsActivation) {
    Library library;
    TestScene test;
    test.Frames(1);
    Journal().clear();
    SceneObject& sleeper =
        library.Get("Sleeper").Instantiate(test.GetScene(), nullptr, {}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(sleeper.IsActive());
    // The hook runs inside SetActive; the test steps no frame before reading the journal.
    sleeper.SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"create Sleeper"}));
}

TEST(ObjectTemplate, IsParsedOncePerLibrary) {
    Library library;
    const ObjectTemplate& a = library.Get("Spark");
    const ObjectTemplate& b = library.Get("Spark");
    EXPECT_EQ(&a, &b);
    // The names come out sorted and include Broken and Loop, which are refused when used: being
    // listed does not mean that a template loads.
    EXPECT_EQ(library.templates->Names(),
              (std::vector<std::string>{"Broken", "Loop", "Nest", "Seeker", "Sleeper", "Spark"}));
}

TEST(ObjectTemplate, ACopyFindsTheSceneItJoinsAndLogsAMissingTargetOnce) {
    Library library;
    TestScene test;
    test.Frames(1);
    const ObjectTemplate& seeker = library.Get("Seeker");  // its "/Beacon" cannot be checked alone

    Log::ClearRing();
    SceneObject& lost = seeker.Instantiate(test.GetScene(), nullptr, {}, glm::quat(1, 0, 0, 0));
    static_cast<void>(seeker.Instantiate(test.GetScene(), nullptr, {}, glm::quat(1, 0, 0, 0)));
    EXPECT_EQ(lost.GetComponent<Probe>()->target, nullptr);
    // Two copies missed the same target, yet only one error is logged.
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, SceneAssets() +
                                                   "/templates/Seeker.json: /components/0/target/ref: "
                                                   "no object at \"/Beacon\" in the scene"));

    SceneObject& beacon = test.Add("Beacon");
    // The same template object now succeeds, so the scene path is looked up again for a new copy
    // and the earlier miss is not remembered.
    SceneObject& found = seeker.Instantiate(test.GetScene(), nullptr, {}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(found.GetComponent<Probe>()->target, &beacon);
}
