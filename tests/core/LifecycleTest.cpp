/*
 * Checks the order in which objects receive their lifecycle hooks, and how activation, destruction
 * and look-ups affect it. Recording behaviours append each hook to a journal owned by the test,
 * which compares the whole list, so a missing, extra or misplaced hook shows. Tests clear the
 * journal between phases to look at one change at a time. SetActive delivers its hooks inside the
 * call, while first-frame hooks and destruction wait for a frame.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "support/TestScene.h"

namespace {

// Writes every hook it receives into a shared journal as "<name>.<hook>".
class Recorder final : public Behaviour {
public:
    // Has to be set before the first hook arrives, as Note uses it unchecked; AddRecorder does so
    // right after attaching.
    std::vector<std::string>* journal = nullptr;
    std::string label;

    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    // Notes the first frame alone, so the expected lists do not depend on how many frames a test
    // runs.
    void OnFrame() override {
        if (!framesNoted)
            Note("frame");
        framesNoted = true;
    }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnQuit() override { Note("quit"); }

private:
    void Note(const char* hook) { journal->push_back(label + "." + hook); }
    bool framesNoted = false;
};

Recorder& AddRecorder(SceneObject& object, std::vector<std::string>& journal) {
    Recorder& r = object.Attach<Recorder>();
    r.journal = &journal;
    r.label = object.Name();
    return r;
}

}  // namespace

TEST(Lifecycle, CreationHooksOfTheWholeSceneComeBeforeAnyFirstFrame) {
    // Declared before the scene and so destroyed after it: a hook that runs while the scene is
    // torn down still finds the journal.
    std::vector<std::string> journal;
    TestScene scene;
    AddRecorder(scene.Add("A"), journal);
    AddRecorder(scene.Add("B"), journal);
    scene.Frames(1);
    const std::vector<std::string> expected = {"A.create", "A.enable", "B.create", "B.enable",
                                               "A.first",  "B.first",  "A.frame",  "B.frame"};
    EXPECT_EQ(journal, expected);
}

TEST(Lifecycle, InactiveObjectIsCreatedAtItsFirstActivationAndChildrenFollowParents) {
    std::vector<std::string> journal;
    TestScene scene;
    SceneObject& parent = scene.Add("P");
    SceneObject& child = scene.Add("C", &parent);
    AddRecorder(parent, journal);
    AddRecorder(child, journal);
    parent.SetActive(false);
    scene.Frames(2);
    EXPECT_TRUE(journal.empty());
    // IsActive takes the parents into account, IsActiveSelf is the child's own flag, which nobody
    // changed.
    EXPECT_FALSE(child.IsActive());
    EXPECT_TRUE(child.IsActiveSelf());

    parent.SetActive(true);
    // No frame has run since the activation, so the create and enable hooks came from SetActive
    // itself, parent before child.
    EXPECT_EQ(journal, (std::vector<std::string>{"P.create", "P.enable", "C.create", "C.enable"}));
    journal.clear();
    parent.SetActive(false);
    parent.SetActive(false);  // same value: nothing
    EXPECT_EQ(journal, (std::vector<std::string>{"P.disable", "C.disable"}));
    journal.clear();
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"P.enable", "C.enable"}));
    scene.Frames(1);
    // The journal was not cleared after the activation, so the two enable entries still lead the
    // list.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"P.enable", "C.enable", "P.first", "C.first", "P.frame", "C.frame"}));
}

TEST(Lifecycle, ChildKeptInactiveByItsOwnFlagStaysOffWhenParentReturns) {
    std::vector<std::string> journal;
    TestScene scene;
    SceneObject& parent = scene.Add("P");
    SceneObject& child = scene.Add("C", &parent);
    AddRecorder(child, journal);
    // Switched off before the first frame, so the child has not been created yet. Its own flag
    // holds it back when the parent returns, and the journal stays empty.
    child.SetActive(false);
    scene.Frames(1);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_FALSE(child.IsActive());
    EXPECT_TRUE(journal.empty());
}

TEST(Lifecycle, DestroyDisablesThenDestroysAtTheSafePointAndHandlesGoEmpty) {
    std::vector<std::string> journal;
    TestScene scene;
    SceneObject& a = scene.Add("A");
    AddRecorder(a, journal);
    scene.Frames(1);
    // The handle is taken before the destruction and asked afterwards in place of the reference,
    // which no longer has an object behind it.
    const ObjectHandle handle = a.Handle();
    journal.clear();
    SceneObject::Destroy(a);
    EXPECT_TRUE(handle.IsAlive()) << "destruction waits for the safe point";
    scene.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.disable", "A.destroy"}));
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_EQ(SceneObject::Find("A"), nullptr);
}

TEST(Lifecycle, DelayedDestructionKeepsTheEarliestDueTime) {
    TestScene scene;
    SceneObject& a = scene.Add("A");
    const ObjectHandle handle = a.Handle();
    scene.Frames(1);
    SceneObject::Destroy(a, 1.0);
    // An earlier time replaces the 1.0 s, while the later 2.0 s changes nothing. The object is
    // therefore alive after 0.45 s and gone after 0.55 s.
    SceneObject::Destroy(a, 0.5);
    SceneObject::Destroy(a, 2.0);
    scene.Run(0.45);
    EXPECT_TRUE(handle.IsAlive());
    scene.Run(0.1);
    EXPECT_FALSE(handle.IsAlive());
}

TEST(Lifecycle, QuitNoticeReachesActiveObjectsOnce) {
    std::vector<std::string> journal;
    TestScene scene;
    AddRecorder(scene.Add("A"), journal);
    SceneObject& off = scene.Add("Off");
    AddRecorder(off, journal);
    // Inactive before its first frame, so it gets neither creation hooks nor the quit notice.
    off.SetActive(false);
    scene.Frames(1);
    journal.clear();
    scene.GetEngine().NotifyQuit();
    // The second notice adds no entry: the list below holds a single quit.
    scene.GetEngine().NotifyQuit();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.quit"}));
}

TEST(Lifecycle, LookUpsSeeActiveObjectsFirstInCreationOrder) {
    TestScene scene;
    SceneObject& first = scene.Add("Heart");
    first.SetTag("PinkHeart");
    SceneObject& second = scene.Add("Heart");
    second.SetTag("PinkHeart");
    SceneObject& child = scene.Add("Leaf", &second);
    scene.Frames(1);
    EXPECT_EQ(SceneObject::Find("Heart"), &first);
    first.SetActive(false);
    // With the first Heart inactive, the name look-up passes on to the next one in creation order.
    EXPECT_EQ(SceneObject::Find("Heart"), &second);
    std::vector<SceneObject*> tagged;
    SceneObject::FindAllWithTag("PinkHeart", tagged);
    EXPECT_EQ(tagged, (std::vector<SceneObject*>{&second}));
    // The first Heart has no Leaf, so the path search has to go on to the second object of that
    // name.
    EXPECT_EQ(scene.GetScene().FindByPath("Heart/Leaf"), &child) << "the first full match, active or not";
    EXPECT_EQ(scene.GetScene().FindByPath("Heart/Nothing"), nullptr);
    EXPECT_EQ(second.FindChild("Leaf"), &child);
    EXPECT_EQ(child.Path(), "Heart/Leaf");
}

namespace {
// Notes its load and creation hooks, as "<name>.<hook>".
class LoadRecorder final : public Behaviour {
public:
    std::vector<std::string>* journal = nullptr;

    void OnLoad() override { journal->push_back(Object().Name() + ".load"); }
    void OnCreate() override { journal->push_back(Object().Name() + ".create"); }
};

void AddLoadRecorder(SceneObject& object, std::vector<std::string>& journal) {
    object.Attach<LoadRecorder>().journal = &journal;
}
}  // namespace

TEST(Lifecycle, LoadHooksReachEveryComponentOnceActiveOrNotBeforeAnyCreation) {
    std::vector<std::string> journal;
    TestScene scene;
    SceneObject& shown = scene.Add("Shown");
    SceneObject& hidden = scene.Add("Hidden");
    AddLoadRecorder(shown, journal);
    AddLoadRecorder(hidden, journal);
    hidden.SetActive(false);
    scene.Frames(1);
    // Both load hooks come before the first creation, and the hidden object gets its load without
    // a create.
    EXPECT_EQ(journal, (std::vector<std::string>{"Shown.load", "Hidden.load", "Shown.create"}));

    journal.clear();
    // Hidden was loaded with the scene, so its activation adds a create and no second load.
    hidden.SetActive(true);
    SceneObject& late = scene.Add("Late");
    AddLoadRecorder(late, journal);
    late.SetActive(false);
    // Awakening an inactive object loads it but does not create it. The second call adds nothing,
    // and the create follows with SetActive, which gives Late.load and then Late.create.
    scene.Awaken(late);
    scene.Awaken(late);
    late.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Hidden.create", "Late.load", "Late.create"}))
        << "an object built while the scene runs loads when it is awakened, once";
}
