/*
 * Tests which trigger contacts the physics world raises, who is told of them, how often and in
 * what order. Each test builds a small PhysicsScene, attaches recorders to the objects of
 * interest, runs fixed steps and compares the recorded names. Contacts are told during a step, so
 * a change made between steps shows up at the next one. The comparisons are on whole lists, so a
 * repeated, missing or misordered contact fails the test.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "physics/PhysicsScene.h"
#include "platform/physics/Physics.h"

namespace {

using Names = std::vector<std::string>;

// The table changes one condition at a time. A contact needs a trigger on at least one side, a
// body on at least one side, two different owners, both colliders enabled and active, and a real
// overlap.
TEST(TriggerContact, ArisesOnlyForEnabledActiveTriggerPairsWithABody) {
    // None leaves B without a body, OwnBody gives it one, and SameBodyAsA makes B a child of A so
    // that A's body owns both colliders.
    enum class Owner { None, OwnBody, SameBodyAsA };
    struct Case {
        const char* name;
        bool aTrigger;
        bool aBody;
        bool bTrigger;
        Owner bOwner;
        float gap;  // distance between the two unit boxes' faces; negative overlaps
        bool bEnabled;
        bool bActive;
        bool contact;
    };
    const Case cases[] = {
        {"solid body enters a trigger", false, true, true, Owner::None, -0.5f, true, true, true},
        {"trigger body enters a solid", true, true, false, Owner::None, -0.5f, true, true, true},
        {"trigger body meets a trigger body", true, true, true, Owner::OwnBody, -0.5f, true, true, true},
        {"solid body meets a solid", false, true, false, Owner::None, -0.5f, true, true, false},
        {"solid body meets a solid body", false, true, false, Owner::OwnBody, -0.5f, true, true, false},
        {"trigger meets a solid, no body", true, false, false, Owner::None, -0.5f, true, true, false},
        {"two triggers, no body", true, false, true, Owner::None, -0.5f, true, true, false},
        {"trigger and solid of the same body", true, true, false, Owner::SameBodyAsA, -0.5f, true, true,
         false},
        {"disabled trigger", false, true, true, Owner::None, -0.5f, false, true, false},
        {"trigger on an inactive object", false, true, true, Owner::None, -0.5f, true, false, false},
        {"apart by a little", false, true, true, Owner::None, 0.05f, true, true, false},
        {"barely overlapping", false, true, true, Owner::None, -0.01f, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        SceneObject& a = scene.Add("A");
        scene.AddBox(a, glm::vec3(1.0f), c.aTrigger);
        if (c.aBody)
            a.Attach<Body>();
        auto& aSeen = scene.Record(a);

        // Each unit box reaches 0.5 from its centre, so the faces meet when the centres are 1
        // apart. A gap of -0.5 puts B at 0.5, and a gap of 0.05 puts it at 1.05, just clear of A.
        const glm::vec3 bPosition(1.0f + c.gap, 0.0f, 0.0f);
        SceneObject& b =
            c.bOwner == Owner::SameBodyAsA ? scene.Add("B", bPosition, &a) : scene.Add("B", bPosition);
        BoxCollider& bBox = scene.AddBox(b, glm::vec3(1.0f), c.bTrigger);
        if (c.bOwner == Owner::OwnBody)
            b.Attach<Body>();
        bBox.SetEnabled(c.bEnabled);
        b.SetActive(c.bActive);
        auto& bSeen = scene.Record(b);

        // Three steps with the overlap held still give one name per side, since a lasting overlap
        // is not told again.
        scene.Steps(3);
        EXPECT_EQ(aSeen.contacts, c.contact ? Names{"B"} : Names{});
        EXPECT_EQ(bSeen.contacts, c.contact ? Names{"A"} : Names{});
    }
}

// Starts with the player's solid body already overlapping a trigger hazard that has no body. The
// constructor runs no step, so a test can still change the setup before the first contact is
// raised. The pointers refer to objects owned by the scene and are valid only while it lives.
class ContactSequence : public testing::Test {
protected:
    ContactSequence() {
        SceneObject& player = scene.Add("Player");
        scene.AddBox(player);
        player.Attach<Body>();
        seen = &scene.Record(player);
        hazard = &scene.Add("Hazard", glm::vec3(0.5f, 0.0f, 0.0f));
        hazardBox = &scene.AddBox(*hazard, glm::vec3(1.0f), true);
        hazardSeen = &scene.Record(*hazard);
    }

    PhysicsScene scene;
    ContactRecorder* seen = nullptr;
    SceneObject* hazard = nullptr;
    BoxCollider* hazardBox = nullptr;
    ContactRecorder* hazardSeen = nullptr;
};

TEST_F(ContactSequence, IsToldOncePerStartOfOverlap) {
    scene.Steps(10);
    EXPECT_EQ(seen->contacts, Names{"Hazard"});
    hazard->SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    // These steps let the world see the two apart, which makes the return a new start of overlap.
    scene.Steps(2);
    hazard->SetPosition(glm::vec3(0.5f, 0.0f, 0.0f));
    scene.Steps(2);
    // The extra parentheses keep the comma inside the braces from being read as a separator
    // between macro arguments.
    EXPECT_EQ(seen->contacts, (Names{"Hazard", "Hazard"}));
    EXPECT_EQ(hazardSeen->contacts, (Names{"Player", "Player"}));
}

TEST_F(ContactSequence, ColliderEnabledAgainWhileOverlappingRaisesANewContact) {
    scene.Steps(2);
    hazardBox->SetEnabled(false);
    scene.Steps(2);
    // Disabling ends the overlap without telling anyone, so the list still holds only the first
    // contact.
    EXPECT_EQ(seen->contacts, Names{"Hazard"});
    hazardBox->SetEnabled(true);
    scene.Steps(2);
    EXPECT_EQ(seen->contacts, (Names{"Hazard", "Hazard"}));
}

TEST_F(ContactSequence, DisabledAndEnabledBetweenTwoStepsStillRaisesANewContact) {
    scene.Steps(2);
    // By the next step the flag reads the same as at the last one, so comparing its value from
    // step to step would miss this. The toggle itself has to end the old contact.
    hazardBox->SetEnabled(false);
    hazardBox->SetEnabled(true);
    scene.Steps(1);
    EXPECT_EQ(seen->contacts, (Names{"Hazard", "Hazard"}));
}

TEST_F(ContactSequence, ObjectActivatedAgainWhileOverlappingRaisesANewContact) {
    scene.Steps(2);
    hazard->SetActive(false);
    scene.Steps(2);
    hazard->SetActive(true);
    scene.Steps(2);
    EXPECT_EQ(seen->contacts, (Names{"Hazard", "Hazard"}));
    // The hazard's own recorder was inactive along with its object, and it too is told again once
    // the object returns.
    EXPECT_EQ(hazardSeen->contacts, (Names{"Player", "Player"}));
}

TEST_F(ContactSequence, IgnoredPairRaisesNothingAndRestoringRaisesANewContact) {
    Collider& playerBox = *seen->Object().GetComponent<BoxCollider>();
    Physics::IgnoreContacts(playerBox, *hazardBox);
    scene.Steps(3);
    EXPECT_TRUE(seen->contacts.empty());

    // Asking twice is harmless; one restore clears it.
    Physics::IgnoreContacts(playerBox, *hazardBox);
    // The arguments are swapped compared with the call above: an ignored pair has no order. The
    // false lifts the ignoring, and as the boxes still overlap, the next step raises the contact
    // without any movement.
    Physics::IgnoreContacts(*hazardBox, playerBox, false);
    scene.Steps(1);
    EXPECT_EQ(seen->contacts, Names{"Hazard"});
    EXPECT_EQ(hazardSeen->contacts, Names{"Player"});
}

TEST_F(ContactSequence, IgnoringOnlyThatPairLeavesOthersAlone) {
    // Placed on the far side of the player, so both triggers overlap it at once. Neither trigger
    // has a body, so they raise nothing between themselves.
    SceneObject& other = scene.Add("Other", glm::vec3(-0.5f, 0.0f, 0.0f));
    scene.AddBox(other, glm::vec3(1.0f), true);
    Physics::IgnoreContacts(*seen->Object().GetComponent<BoxCollider>(), *hazardBox);
    scene.Steps(2);
    EXPECT_EQ(seen->contacts, Names{"Other"});
}

TEST_F(ContactSequence, IgnoreSurvivesDisablingAndIsForgottenWithTheCollider) {
    BoxCollider& playerBox = *seen->Object().GetComponent<BoxCollider>();
    Physics::IgnoreContacts(playerBox, *hazardBox);
    // Switching a collider off and on would normally raise a new contact. Here it must not,
    // because the ignored pair is kept while the collider is disabled.
    hazardBox->SetEnabled(false);
    scene.Steps(1);
    hazardBox->SetEnabled(true);
    scene.Steps(2);
    EXPECT_TRUE(seen->contacts.empty());
    EXPECT_TRUE(scene.World().AreContactsIgnored(playerBox, *hazardBox));
}

TEST(TriggerContact, BodyObjectIsToldOnceBesideTheCollidersObject) {
    PhysicsScene scene;
    SceneObject& player = scene.Add("Player");
    // The body sits on the player while one of its colliders sits on a child, so a contact on the
    // feet has two objects to tell: the one with the collider and the one with the body.
    player.Attach<Body>();
    auto& playerSeen = scene.Record(player);
    SceneObject& feet = scene.Add("Feet", glm::vec3(0.0f), &player);
    scene.AddBox(feet);
    auto& feetSeen = scene.Record(feet);
    // A second collider on the body's own object: its object is the body's, told once.
    SceneObject& heart = scene.Add("Heart", glm::vec3(3.0f, 0.0f, 0.0f));
    scene.AddBox(heart, glm::vec3(1.0f), true);
    auto& heartSeen = scene.Record(heart);
    // The centre offset moves this box to x = 3, onto the heart, while the player object and the
    // feet stay at the origin. Each of the body's two colliders can then be touched separately.
    scene.AddBox(player, glm::vec3(1.0f)).center = glm::vec3(3.0f, 0.0f, 0.0f);

    scene.Steps(2);
    // A contact is passed up to the body's object but not down to its other children, so the feet
    // hear nothing of the heart.
    EXPECT_EQ(feetSeen.contacts, Names{});
    // The heart overlaps only the collider on the player's own object.
    EXPECT_EQ(playerSeen.contacts, Names{"Heart"});
    EXPECT_EQ(heartSeen.contacts, Names{"Player"});

    SceneObject& spike = scene.Add("Spike", glm::vec3(0.5f, 0.0f, 0.0f));
    scene.AddBox(spike, glm::vec3(1.0f), true);
    auto& spikeSeen = scene.Record(spike);
    // The spike is added after the scene has begun stepping, so it is awakened by hand before the
    // next step.
    scene.Test().Awaken(spike);
    scene.Steps(2);
    EXPECT_EQ(feetSeen.contacts, Names{"Spike"});
    EXPECT_EQ(playerSeen.contacts, (Names{"Heart", "Spike"}));
    // The other side is told of the collider that touched it, on the feet.
    EXPECT_EQ(spikeSeen.contacts, Names{"Feet"});
}

TEST(TriggerContact, NestedBodyOwnsTheCollidersBelowIt) {
    PhysicsScene scene;
    SceneObject& rider = scene.Add("Rider");
    rider.Attach<Body>();
    auto& riderSeen = scene.Record(rider);
    SceneObject& pet = scene.Add("Pet", glm::vec3(0.0f), &rider);
    pet.Attach<Body>();
    auto& petSeen = scene.Record(pet);
    // The nearest body above this shape is the pet's, not the rider's. If the topmost body owned
    // it, both colliders would belong to one body and no contact would arise.
    SceneObject& petShape = scene.Add("PetShape", glm::vec3(0.0f), &pet);
    scene.AddBox(petShape, glm::vec3(1.0f), true);
    scene.AddBox(rider);

    scene.Steps(2);
    // The pet is its own body: its trigger touches the rider's solid, a different body.
    EXPECT_EQ(petSeen.contacts, Names{"Rider"});
    // The rider is told the name of the object that holds the collider, PetShape, although the
    // body belongs to Pet.
    EXPECT_EQ(riderSeen.contacts, Names{"PetShape"});
}

TEST(TriggerContact, ContactsOfOneStepAreToldInCreationOrder) {
    PhysicsScene scene;
    // Created in an order that neither names nor positions follow.
    for (const char* name : {"Charlie", "Alpha", "Bravo"}) {
        SceneObject& hazard = scene.Add(name, glm::vec3(0.2f, 0.0f, 0.0f));
        scene.AddBox(hazard, glm::vec3(1.0f), true);
    }
    // The player starts out of reach and is then moved onto all three hazards at once, so their
    // contacts begin in the same step and only the order of telling is left to compare.
    SceneObject& player = scene.Add("Player", glm::vec3(10.0f, 0.0f, 0.0f));
    scene.AddBox(player);
    player.Attach<Body>();
    auto& seen = scene.Record(player);
    scene.Steps(1);
    player.SetPosition(glm::vec3(0.0f));
    scene.Steps(1);
    EXPECT_EQ(seen.contacts, (Names{"Charlie", "Alpha", "Bravo"}));
}

// Takes the first hit of a step and then drops its collider, as a character does when it dies.
class OneHitCharacter final : public Behaviour {
public:
    std::vector<std::string> hits;
    void OnTriggerContact(Collider& other) override {
        hits.push_back(other.Object().Name());
        // This runs while the contacts of the step are still being told, so any later one for this
        // collider has to be dropped.
        Object().GetComponent<BoxCollider>()->SetEnabled(false);
    }
};

// A pickup that removes itself from play when touched.
class Pickup final : public Behaviour {
public:
    void OnTriggerContact(Collider&) override { Object().SetActive(false); }
};

TEST(TriggerContact, EachContactIsCheckedAgainBeforeItIsTold) {
    PhysicsScene scene;
    // Both hazards overlap the character from the first step. Saw was created first and is told
    // first; its hit disables the character's box, so the contact with Spikes is never told.
    for (const char* name : {"Saw", "Spikes"}) {
        SceneObject& hazard = scene.Add(name, glm::vec3(0.3f, 0.0f, 0.0f));
        scene.AddBox(hazard, glm::vec3(1.0f), true);
    }
    SceneObject& character = scene.Add("Character");
    scene.AddBox(character);
    character.Attach<Body>();
    auto& character1 = character.Attach<OneHitCharacter>();
    scene.Steps(2);
    EXPECT_EQ(character1.hits, Names{"Saw"});
}

TEST(TriggerContact, DeactivatedInAnEarlierContactIsNotToldLater) {
    PhysicsScene scene;
    SceneObject& heart = scene.Add("Heart", glm::vec3(0.3f, 0.0f, 0.0f));
    scene.AddBox(heart, glm::vec3(1.0f), true);
    heart.Attach<Pickup>();
    auto& heartSeen = scene.Record(heart);
    std::vector<ContactRecorder*> players;
    // Both players stand on the heart, so two contacts are found in one step. The first uses up
    // the heart, and Second must then hear nothing. The players are both solid and raise no
    // contact with each other.
    for (const char* name : {"First", "Second"}) {
        SceneObject& player = scene.Add(name);
        scene.AddBox(player);
        player.Attach<Body>();
        players.push_back(&scene.Record(player));
    }
    scene.Steps(2);
    EXPECT_EQ(players[0]->contacts, Names{"Heart"});
    EXPECT_EQ(players[1]->contacts, Names{});
    // The recorder sits after the pickup: the object went inactive before it was told.
    EXPECT_EQ(heartSeen.contacts, Names{});
}

TEST(TriggerContact, CollidersWithoutABodyAreSyncedWhenTheyMove) {
    PhysicsScene scene;
    SceneObject& player = scene.Add("Player");
    scene.AddBox(player);
    player.Attach<Body>();
    auto& seen = scene.Record(player);
    SceneObject& launcher = scene.Add("Launcher", glm::vec3(0.0f, 0.0f, 10.0f));
    // The position is in world space, so the shot sits right on the launcher and follows it. At z
    // = 0.6 its radius of 0.25 reaches in to 0.35, inside the player's box.
    SceneObject& shot = scene.Add("Shot", glm::vec3(0.0f, 0.0f, 10.0f), &launcher);
    auto& ball = shot.Attach<SphereCollider>();
    ball.isTrigger = true;
    ball.radius = 0.25f;
    scene.Steps(3);
    EXPECT_TRUE(seen.contacts.empty());
    // Moved through its parent, without a body of its own.
    launcher.SetPosition(glm::vec3(0.0f, 0.0f, 0.6f));
    scene.Steps(1);
    EXPECT_EQ(seen.contacts, Names{"Shot"});
}

TEST(TriggerContact, ShapesFollowTheObjectsScaleAndRotation) {
    struct Case {
        const char* name;
        glm::vec3 scale;
        glm::vec3 euler;
        bool contact;
    };
    // A thin plank 4 long on X; the probe sits 1.5 along X.
    const Case cases[] = {
        {"unscaled plank reaches it", glm::vec3(1.0f), glm::vec3(0.0f), true},
        {"plank halved on X falls short", glm::vec3(0.5f, 1.0f, 1.0f), glm::vec3(0.0f), false},
        {"plank turned about Y points away", glm::vec3(1.0f), glm::vec3(0.0f, 90.0f, 0.0f), false},
        {"short plank tripled reaches it", glm::vec3(3.0f, 1.0f, 1.0f), glm::vec3(0.0f), true},
    };
    // The probe covers 1.3 to 1.7 on X. The plain plank reaches 2.0 and touches it; halved, it
    // reaches 1.0 and falls short; turned by 90 degrees, it has only its 0.1 half width on X.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        SceneObject& plank = scene.Add("Plank");
        const bool isShort = c.scale.x > 2.0f;
        // The short plank is 4/3 long and reaches about 0.67, so it can touch the probe only if
        // the scale of 3 is applied, which brings it back to a reach of 2.0.
        scene.AddBox(plank, glm::vec3(isShort ? 4.0f / 3.0f : 4.0f, 0.2f, 0.2f), true);
        plank.SetLocalScale(c.scale);
        plank.SetEulerAngles(c.euler);
        SceneObject& probe = scene.Add("Probe", glm::vec3(1.5f, 0.0f, 0.0f));
        auto& sphere = probe.Attach<SphereCollider>();
        sphere.radius = 0.2f;
        probe.Attach<Body>();
        auto& seen = scene.Record(probe);
        scene.Steps(1);
        EXPECT_EQ(seen.contacts, c.contact ? Names{"Plank"} : Names{});
    }
}

TEST(TriggerContact, ShapeResizedInPlaceIsSyncedOnceAnnounced) {
    PhysicsScene scene;
    SceneObject& wave = scene.Add("Wave");
    auto& ring = wave.Attach<SphereCollider>();
    ring.isTrigger = true;
    ring.radius = 0.5f;
    SceneObject& player = scene.Add("Player", glm::vec3(3.0f, 0.0f, 0.0f));
    auto& capsule = player.Attach<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    player.Attach<Body>();
    auto& seen = scene.Record(player);
    scene.Steps(2);
    EXPECT_TRUE(seen.contacts.empty());
    // The capsule's near side is at 3.0 - 0.3 = 2.7, so the ring would now reach it. Writing the
    // field alone does not tell the world.
    ring.radius = 3.0f;
    scene.Steps(1);
    // The world keeps the shape it has until told: reading every collider at every step
    // would cost the level's standing colliders.
    EXPECT_TRUE(seen.contacts.empty());
    ring.ShapeChanged();
    scene.Steps(1);
    EXPECT_EQ(seen.contacts, Names{"Wave"});
}

TEST(TriggerContact, CapsuleLiesAlongItsDirection) {
    struct Case {
        int direction;
        glm::vec3 probe;
        bool contact;
    };
    // Directions 0, 1 and 2 stand for X, Y and Z. Half the height is 1.5, past a probe at 1.2 on
    // the capsule's axis; sideways, the two radii add up to only 0.5, so a probe at 1.2 is missed.
    const Case cases[] = {
        {1, glm::vec3(0.0f, 1.2f, 0.0f), true}, {1, glm::vec3(1.2f, 0.0f, 0.0f), false},
        {0, glm::vec3(1.2f, 0.0f, 0.0f), true}, {0, glm::vec3(0.0f, 1.2f, 0.0f), false},
        {2, glm::vec3(0.0f, 0.0f, 1.2f), true}, {2, glm::vec3(0.0f, 1.2f, 0.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " probe " << c.probe.x << ","
                                        << c.probe.y << "," << c.probe.z);
        PhysicsScene scene;
        SceneObject& runner = scene.Add("Runner");
        auto& capsule = runner.Attach<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 3.0f;
        capsule.direction = c.direction;
        runner.Attach<Body>();
        auto& seen = scene.Record(runner);
        SceneObject& probe = scene.Add("Probe", c.probe);
        auto& sphere = probe.Attach<SphereCollider>();
        sphere.radius = 0.1f;
        sphere.isTrigger = true;
        scene.Steps(1);
        EXPECT_EQ(seen.contacts, c.contact ? Names{"Probe"} : Names{});
    }
}

TEST(TriggerContact, MeshColliderRaisesContacts) {
    PhysicsScene scene;
    SceneObject& ground = scene.Add("Ground");
    auto& mesh = ground.Attach<MeshCollider>();
    mesh.isTrigger = true;
    mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Two triangles make a flat 10 by 10 square at y = 0 and share the diagonal where x equals z.
    // The ball comes down at (1, 1), on that diagonal, yet Ground is told once and not once per
    // triangle.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    SceneObject& ball = scene.Add("Ball", glm::vec3(1.0f, 2.0f, 1.0f));
    ball.Attach<SphereCollider>().radius = 0.5f;
    ball.Attach<Body>();
    auto& seen = scene.Record(ball);
    scene.Steps(2);
    EXPECT_TRUE(seen.contacts.empty());
    // At y = 2 the lowest point of the ball is 1.5 above the square; at 0.3 it is 0.2 below, so
    // the surface cuts through the ball.
    ball.SetPosition(glm::vec3(1.0f, 0.3f, 1.0f));
    scene.Steps(1);
    EXPECT_EQ(seen.contacts, Names{"Ground"});
}

TEST(TriggerContact, MeshColliderWithoutTrianglesHasNoShape) {
    PhysicsScene scene;
    SceneObject& empty = scene.Add("Empty");
    auto& mesh = empty.Attach<MeshCollider>();
    mesh.isTrigger = true;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}};
    mesh.indices = {0, 1, 7};  // names a vertex that is not there
    SceneObject& ball = scene.Add("Ball");
    ball.Attach<SphereCollider>();
    ball.Attach<Body>();
    auto& seen = scene.Record(ball);
    scene.Steps(2);
    EXPECT_TRUE(seen.contacts.empty());
    // Only the ball is counted: a mesh left with no usable triangle adds no collider to the world,
    // even though its component exists.
    EXPECT_EQ(scene.World().ColliderCount(), 1);
}

TEST(TriggerContact, DestroyedColliderLeavesTheWorld) {
    PhysicsScene scene;
    SceneObject& player = scene.Add("Player");
    scene.AddBox(player);
    player.Attach<Body>();
    auto& seen = scene.Record(player);
    SceneObject& heart = scene.Add("Heart", glm::vec3(5.0f, 0.0f, 0.0f));
    scene.AddBox(heart, glm::vec3(1.0f), true);
    scene.Steps(1);
    EXPECT_EQ(scene.World().ColliderCount(), 2);
    SceneObject::Destroy(heart);
    scene.Steps(1);
    // The count drops after the step that follows Destroy. Moving the player to where the heart
    // stood then confirms that no shape was left behind.
    EXPECT_EQ(scene.World().ColliderCount(), 1);
    player.SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    scene.Steps(2);
    EXPECT_TRUE(seen.contacts.empty());
}

}  // namespace

namespace {

// Each case begins with an overlap that lacks one condition for a contact, then supplies it while
// the boxes stay in place. In case 0 both boxes are solid, in case 1 the probe has no body above
// it, and in case 2 its parent has none yet.
TEST(TriggerContact, FollowsChangesOfTriggerFlagAndBodyMembership) {
    struct Case {
        const char* name;
        int change;  // 0: the crate becomes a trigger; 1: the probe joins a body; 2: a body is attached
    };
    const Case cases[] = {
        {"solid crate turned trigger", 0}, {"probe moved under a body", 1}, {"body attached", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        SceneObject& crate = scene.Add("Crate");
        BoxCollider& crateBox = scene.AddBox(crate, glm::vec3(1.0f), c.change != 0);
        auto& crateSeen = scene.Record(crate);
        SceneObject& rig = scene.Add("Rig", glm::vec3(10.0f, 0.0f, 0.0f));
        if (c.change != 2)
            rig.Attach<Body>();
        SceneObject& probe = scene.Add("Probe", glm::vec3(0.5f, 0.0f, 0.0f), c.change == 1 ? nullptr : &rig);
        scene.AddBox(probe);
        scene.Steps(2);
        // Without this check, a contact raised too early would look like the one the change is
        // meant to cause.
        ASSERT_TRUE(crateSeen.contacts.empty());

        if (c.change == 0) {
            crateBox.isTrigger = true;
            // The trigger flag is a plain field like the sizes, so the world has to be told that
            // it was changed.
            crateBox.ShapeChanged();
        }
        // The rig stands at x = 10, so the contact also depends on the probe keeping its world
        // position when it gets its new parent.
        if (c.change == 1)
            probe.SetParent(&rig);
        if (c.change == 2) {
            rig.Attach<Body>();
            // The body joins a scene that is already running, so it is awakened before the step
            // that should count it.
            scene.Test().Awaken(rig);
        }
        scene.Steps(1);
        EXPECT_EQ(crateSeen.contacts, Names{"Probe"});
    }
}

TEST(TriggerContact, SameRunGivesTheSameContacts) {
    // Each call builds its own scene, so nothing carries over between runs. The lambda returns by
    // value, which copies the list before the scene and its recorder are destroyed.
    auto run = [] {
        PhysicsScene scene;
        for (int i = 0; i < 30; ++i) {
            SceneObject& hazard =
                scene.Add("Hazard" + std::to_string(i),
                          glm::vec3(static_cast<float>(i % 3) - 1.0f, 0.0f, static_cast<float>(i)));
            scene.AddBox(hazard, glm::vec3(1.2f), true);
        }
        SceneObject& runner = scene.Add("Runner", glm::vec3(0.0f, 0.0f, -3.0f));
        auto& capsule = runner.Attach<CapsuleCollider>();
        capsule.radius = 0.9f;
        runner.Attach<Body>();
        auto& seen = scene.Record(runner);
        // 80 steps of 0.45 cover 36 units, from z = -3 to 33, past the last hazard at 29. Hazards
        // one unit apart overlap the runner several at a time, so the order of telling is tested
        // as well as the set.
        for (int step = 0; step < 80; ++step) {
            runner.Translate(glm::vec3(0.0f, 0.0f, 0.45f), Space::World);
            scene.Steps(1);
        }
        return seen.contacts;
    };
    const Names first = run();
    // Two empty lists would be equal too, so the run must first prove that it met most of the 30
    // hazards.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(run(), first);
}

}  // namespace
