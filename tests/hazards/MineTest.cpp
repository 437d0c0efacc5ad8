/*
 * Drives mines through their glide, rest and explosion, then through whole throws by a launcher,
 * and ends with the mark that announces a landing. The tests for a lone mine launch it by hand,
 * while the others use ThrowRig, where a launcher draws mines from a pool after a wind-up delay.
 * Once given a target, a mine takes 0.75 s to reach it from any distance and rests there for two
 * seconds. All but two tests time their checks in 0.02 s frames, so that frames and physics steps
 * coincide; those two use sixty frames a second, where they do not.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "hazards/HazardRig.h"
#include "hazards/LandingMark.h"
#include "hazards/MinaSpawn.h"
#include "hazards/Mine.h"
#include "platform/anim/Animator.h"

namespace {

// Frames as long as one physics step: a mine moves once per frame.
constexpr double Step = 0.02;
// 0.75 s of glide in 0.02 s steps, rounded up to whole steps.
constexpr int GlideSteps = 38;

// Borrowed pointers to objects and components that live in a TestScene, so a MineParts must not be
// used after its scene is gone.
struct MineParts {
    SceneObject* root = nullptr;
    SceneObject* model = nullptr;
    Mine* mine = nullptr;
    ParticleEffect* particle = nullptr;
};

// Puts the trigger sphere and the Mine on the root, with the model and the effect as children, so
// the model can be hidden while the root and its effect stay active.
MineParts AddMine(TestScene& scene, const std::string& name) {
    MineParts parts;
    parts.root = &scene.Add(name);
    parts.root->Attach<SphereCollider>().isTrigger = true;
    parts.mine = &parts.root->Attach<Mine>();
    parts.model = &scene.Add("Model", parts.root);
    parts.mine->minita = parts.model;
    parts.particle = &scene.Add("Fx", parts.root).Attach<ParticleEffect>();
    parts.mine->particulas = parts.particle;
    // Mines built before the first frame start with the scene. ThrowRig adds its mines after the
    // pool's first frame has run, so they have to be awakened here.
    if (scene.GetScene().IsStarted())
        scene.Awaken(*parts.root);
    return parts;
}

// Launches a mine without a pool. The target goes in last, after the position and the spawn call,
// because the glide runs from where the mine stands to where the target is. A mine that gets the
// spawn call but no target stays where it was put.
void Hand(MineParts& parts, glm::vec3 at, SceneObject* target) {
    parts.root->SetActive(true);
    parts.root->SetPosition(at);
    parts.mine->OnTorpedoSpawn();
    parts.mine->SetearObjetivo(target);
}

// Speed is the distance divided by 0.75 s: 3 units give 4 units per second and 12 give 16. Ten
// steps of 0.02 s therefore bring the mines to 0.8 and 3.2.
TEST(Mine, MinesThreeAndTwelveUnitsAwayArriveTogether) {
    TestScene scene;
    SceneObject& near = scene.Add("Near");
    near.SetPosition(glm::vec3(3.0f, 0.0f, 0.0f));
    SceneObject& far = scene.Add("Far");
    far.SetPosition(glm::vec3(0.0f, 12.0f, 0.0f));
    MineParts a = AddMine(scene, "MineA");
    MineParts b = AddMine(scene, "MineB");
    scene.Frames(1, Step);
    Hand(a, glm::vec3(0.0f), &near);
    Hand(b, glm::vec3(0.0f), &far);

    scene.Frames(10, Step);  // 10 steps: 4 and 16 units per second
    EXPECT_TRUE(Near(a.root->Position(), glm::vec3(0.8f, 0.0f, 0.0f)));
    EXPECT_TRUE(Near(b.root->Position(), glm::vec3(0.0f, 3.2f, 0.0f)));
    near.SetPosition(glm::vec3(-5.0f, 0.0f, 0.0f));  // set off already: the course stays

    // This makes 37 moves in all, or 0.74 s, which leaves the near mine at 2.96 and the far one at
    // 11.84, both just short.
    scene.Frames(GlideSteps - 11, Step);
    EXPECT_FALSE(Near(a.root->Position(), glm::vec3(3.0f, 0.0f, 0.0f), 1e-4f));
    EXPECT_FALSE(Near(b.root->Position(), far.Position(), 1e-4f));
    scene.Frames(1, Step);
    // The comparison is exact because a 38th full move of 0.08 would overshoot to 3.04; the last
    // move has to end on the target point itself.
    EXPECT_EQ(a.root->Position(), glm::vec3(3.0f, 0.0f, 0.0f)) << "the last move lands exactly";
    EXPECT_EQ(b.root->Position(), far.Position());

    scene.Run(1.9, Step);  // resting
    EXPECT_TRUE(a.root->IsActive());
    EXPECT_TRUE(b.root->IsActive());
    // The two checks enclose the end of the two-second rest, at 1.9 s and 2.05 s after landing.
    scene.Run(0.15, Step);
    EXPECT_FALSE(a.root->IsActive());
    EXPECT_FALSE(b.root->IsActive());
}

// A hit at 0.2 s ends the mine at 1.7 s, well before its rest would be over at 2.76 s. A hit at
// 1.76 s would last until 3.26 s, so there the rest's end at 2.76 s comes first, 1 s after the
// hit.
TEST(Mine, ExplosionEndsItAtTheEarlierOfOneAndAHalfSecondsOrTheRestsEnd) {
    struct Case {
        const char* name;
        double hitAfter;       // seconds after the target is given
        double inactiveAfter;  // seconds after the hit
    };
    const Case cases[] = {
        {"touched while gliding", 0.2, 1.5},
        {"touched 1 s into its rest", 0.76 + 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        SoundSource& boom = AddBoom(scene);
        SceneObject& target = scene.Add("Target");
        target.SetPosition(glm::vec3(0.0f, 0.0f, 6.0f));
        MineParts m = AddMine(scene, "Mine");
        scene.Frames(1, Step);
        Hand(m, glm::vec3(0.0f), &target);
        scene.Run(c.hitAfter, Step);
        m.mine->OnHitThePlayer();
        EXPECT_FALSE(m.model->IsActive());
        EXPECT_TRUE(m.particle->IsPlaying());
        EXPECT_EQ(boom.PlayCount(), 1u);
        const glm::vec3 atHit = m.root->Position();
        scene.Frames(3, Step);
        // In the other case the mine already lies on its target, so its Z cannot grow any more.
        if (c.hitAfter < 0.75) {
            EXPECT_GT(m.root->Position().z, atHit.z) << "the hidden mine glides on";
        }
        // The three frames above used 0.06 s. This run stops 0.05 s before the expected end and
        // the next one goes 0.05 s past it, so for 1.5 s the checks fall at 1.45 s and 1.55 s
        // after the hit.
        scene.Run(c.inactiveAfter - 0.06 - 0.05, Step);
        EXPECT_TRUE(m.root->IsActive());
        scene.Run(0.1, Step);
        EXPECT_FALSE(m.root->IsActive());
    }
}

TEST(Mine, WithoutATargetOrWithTheTargetAtItsPlace) {
    {
        SCOPED_TRACE("never given a target");
        TestScene scene;
        MineParts m = AddMine(scene, "Mine");
        scene.Frames(1, Step);
        m.root->SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
        m.mine->OnTorpedoSpawn();
        // Five seconds outlast a glide and a rest together (2.75 s), so a mine that had begun its
        // countdown without a target would be inactive by now.
        scene.Run(5.0, Step);
        EXPECT_TRUE(m.root->IsActive());
        EXPECT_TRUE(m.model->IsActive());
        EXPECT_EQ(m.root->Position(), glm::vec3(1.0f, 2.0f, 3.0f));
    }
    {
        SCOPED_TRACE("target at the launch point");
        TestScene scene;
        SceneObject& target = scene.Add("Target");
        MineParts m = AddMine(scene, "Mine");
        scene.Frames(1, Step);
        // The distance is zero, so there is no direction to fly in. The exact position check below
        // would also fail on a NaN from dividing by that distance.
        Hand(m, glm::vec3(0.0f), &target);
        scene.Run(1.9, Step);
        EXPECT_TRUE(m.root->IsActive());
        EXPECT_EQ(m.root->Position(), glm::vec3(0.0f));
        // The mine is gone by 2.1 s, so its rest began at once; a 0.75 s glide on the spot would
        // have kept it active until about 2.75 s.
        scene.Run(0.2, Step);
        EXPECT_FALSE(m.root->IsActive());
    }
}

// A frame of 1/60 s is shorter than a 0.02 s step, so some frames run no physics step, and the
// mine must not move in those.
TEST(Mine, AtSixtyFramesASecondItGlidesOncePerPhysicsStep) {
    TestScene scene;  // 1/60 s frames and the default 0.02 s step
    StepCounter& counter = scene.Add("Steps").Attach<StepCounter>();
    SceneObject& target = scene.Add("Target");
    target.SetPosition(glm::vec3(0.0f, 0.0f, 6.0f));  // 8 units per second: 0.16 a step
    MineParts m = AddMine(scene, "Mine");
    scene.Frames(1);
    Hand(m, glm::vec3(0.0f), &target);
    scene.Frames(1);  // the target is read in this frame's routine pass, which moves once
    const int firstMoveStep = counter.steps;
    const double firstMoveAt = scene.Now();
    double arrivedAt = -1.0;
    for (int frame = 0; frame < 60; ++frame) {
        // Counts the first move, made outside a physics step, plus one for each step since. Three
        // further steps make 4 moves and Z 0.64; 38 moves would make 6.08, which is why the
        // expected value is capped at 6.
        const int moves = 1 + counter.steps - firstMoveStep;
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", " << moves << " moves");
        EXPECT_NEAR(m.root->Position().z, std::min(6.0f, 0.16f * static_cast<float>(moves)), 1e-4f);
        if (m.root->Position() == target.Position()) {
            arrivedAt = scene.Now();
            break;
        }
        scene.Frames(1);
    }
    // An arrival time of -1 means the loop ran out after 60 frames. The checks below build on the
    // arrival time, so the test ends here in that case.
    ASSERT_GT(arrivedAt, 0.0) << "never landed exactly";
    EXPECT_EQ(counter.steps - firstMoveStep, GlideSteps - 1) << "38 moves, the first outside a step";
    // The 37 later moves take 0.74 s of physics time, but arrival is noticed only at the end of a
    // frame, hence the tolerance of one frame.
    EXPECT_NEAR(arrivedAt - firstMoveAt, (GlideSteps - 1) * 0.02, 1.0 / 60.0);

    // Stops one frame short of two seconds after the arrival; the two frames that follow end one
    // frame past it.
    scene.Run(arrivedAt + 2.0 - 1.0 / 60.0 - scene.Now());
    EXPECT_TRUE(m.root->IsActive()) << "resting";
    scene.Run(2.0 / 60.0);
    EXPECT_FALSE(m.root->IsActive()) << "two seconds of rest on the engine clock";
}

// A complete throw: a tagged villain with its animator, a launcher, a pool with one ring of mines,
// and target points. The pointers are borrowed from the scene, which is a member here, so they are
// valid for as long as the rig is.
struct ThrowRig {
    TestScene scene;
    SceneObject* villain = nullptr;
    Animator* villainAnimator = nullptr;
    TorpedoPooler* pool = nullptr;
    MinaSpawn* launcher = nullptr;
    std::vector<MineParts> mines;
    std::vector<SceneObject*> targets;

    explicit ThrowRig(int ringSize, std::vector<glm::vec3> targetPoints, bool withVillain = true) {
        if (withVillain) {
            villain = &scene.Add("Villain");
            villain->SetTag("Villano");
            villain->SetPosition(glm::vec3(0.0f, 0.0f, 20.0f));
            // The animator sits on a child, so the launcher has to look below the tagged object to
            // find it.
            villainAnimator = &scene.Add("Model", villain).Attach<Animator>();
        }
        launcher = &scene.Add("MineTrigger").Attach<MinaSpawn>();
        launcher->theTag = "Mine";
        // This runs the first frame, in which the pool builds its own rings. The mine ring has to
        // be added after that, and the mines themselves are created once the scene has started.
        pool = &AddManualPool(scene);
        std::vector<SceneObject*> ring;
        for (int i = 0; i < ringSize; ++i) {
            mines.push_back(AddMine(scene, "Mine" + std::to_string(i)));
            ring.push_back(mines.back().root);
        }
        // Adding the ring deactivates its mines, so from here on ActiveMines counts just those
        // that were handed out.
        AddRing(*pool, "Mine", ring);
        for (std::size_t i = 0; i < targetPoints.size(); ++i) {
            SceneObject& target = scene.Add("Target" + std::to_string(i));
            target.SetPosition(targetPoints[i]);
            targets.push_back(&target);
        }
        launcher->objsMinas = targets;
    }

    // Resting and exploding mines count too, since their roots are still active.
    [[nodiscard]] int ActiveMines() const {
        int count = 0;
        for (const MineParts& m : mines)
            count += m.root->IsActive() ? 1 : 0;
        return count;
    }
};

TEST(MinaSpawn, ThrowsOneMinePerTargetAtTheVillainAfterOneAndAQuarterSeconds) {
    ThrowRig rig(4, {glm::vec3(3.0f, 0.0f, 20.0f), glm::vec3(0.0f, 12.0f, 20.0f)});
    rig.launcher->OnTriggerShooter();
    EXPECT_TRUE(rig.villainAnimator->IsTriggerSet("Atacar"));
    EXPECT_EQ(rig.launcher->villain, rig.villain);
    rig.scene.Run(1.2, Step);
    EXPECT_EQ(rig.ActiveMines(), 0);
    rig.scene.Run(0.06, Step);
    ASSERT_EQ(rig.ActiveMines(), 2);
    // The tolerance leaves room for one move already made: the second mine has 12 units to go and
    // covers 0.32 in a single step.
    EXPECT_TRUE(Near(rig.mines[0].root->Position(), rig.villain->Position(), 0.4f));
    EXPECT_TRUE(Near(rig.mines[1].root->Position(), rig.villain->Position(), 0.4f));
    rig.scene.Run(0.8, Step);
    EXPECT_EQ(rig.mines[0].root->Position(), rig.targets[0]->Position());
    EXPECT_EQ(rig.mines[1].root->Position(), rig.targets[1]->Position());
}

TEST(MinaSpawn, AtSixtyFramesASecondTheThrowWaitsOnTheEngineClock) {
    ThrowRig rig(2, {glm::vec3(3.0f, 0.0f, 20.0f)});
    rig.launcher->OnTriggerShooter();
    // Frame 75 would fall on 1.25 s itself, where rounding could decide either way, so the checks
    // are made at frames 74 and 76.
    rig.scene.Frames(74);  // 1.233 s
    EXPECT_EQ(rig.ActiveMines(), 0);
    rig.scene.Frames(2);  // 1.267 s
    ASSERT_EQ(rig.ActiveMines(), 1);
    rig.scene.Run(0.8);
    EXPECT_EQ(rig.mines[0].root->Position(), rig.targets[0]->Position());
}

// Each entry keeps its own delay, so the throws are due at 1.25 s and 1.75 s. At 1.3 s the first
// two mines are out and at 1.8 s all four; a second entry that was ignored or that restarted the
// delay would give other counts.
TEST(MinaSpawn, TwoEntriesWithinTheDelayThrowTwice) {
    ThrowRig rig(4, {glm::vec3(3.0f, 0.0f, 20.0f), glm::vec3(0.0f, 12.0f, 20.0f)});
    rig.launcher->OnTriggerShooter();
    rig.scene.Run(0.5, Step);
    rig.launcher->OnTriggerShooter();
    rig.scene.Run(0.8, Step);
    EXPECT_EQ(rig.ActiveMines(), 2);
    rig.scene.Run(0.5, Step);
    EXPECT_EQ(rig.ActiveMines(), 4);
}

// A ring of one mine forces the second throw to reuse it. The targets lie on opposite sides of the
// villain, so the sign of X shows which one the mine is heading for.
TEST(MinaSpawn, AReusedMineFliesToTheTargetJustGiven) {
    ThrowRig rig(1, {glm::vec3(6.0f, 0.0f, 20.0f)});
    SceneObject& second = rig.scene.Add("Second");
    second.SetPosition(glm::vec3(-6.0f, 0.0f, 20.0f));
    rig.launcher->OnTriggerShooter();
    rig.scene.Run(1.25 + 0.8, Step);
    EXPECT_EQ(rig.mines[0].root->Position(), rig.targets[0]->Position());
    // Brings the clock to 4.55 s, past the end of the rest at about 4 s, so the mine is inactive
    // again before the second throw.
    rig.scene.Run(2.5, Step);
    ASSERT_FALSE(rig.mines[0].root->IsActive());

    rig.launcher->objsMinas = {&second};
    rig.launcher->OnTriggerShooter();
    rig.scene.Run(1.25 + 0.1, Step);
    ASSERT_TRUE(rig.mines[0].root->IsActive());
    EXPECT_LT(rig.mines[0].root->Position().x, 0.0f) << "never heads for the previous target";
    rig.scene.Run(0.8, Step);
    EXPECT_EQ(rig.mines[0].root->Position(), second.Position());
}

TEST(MinaSpawn, ThrowsThatCannotHappenAreSkipped) {
    {
        SCOPED_TRACE("no target points");
        ThrowRig rig(2, {});
        rig.launcher->OnTriggerShooter();
        // The villain still winds up when there is nothing to throw.
        EXPECT_TRUE(rig.villainAnimator->IsTriggerSet("Atacar"));
        rig.scene.Run(2.0, Step);
        EXPECT_EQ(rig.ActiveMines(), 0);
    }
    {
        SCOPED_TRACE("no villain");
        ThrowRig rig(2, {glm::vec3(3.0f, 0.0f, 0.0f)}, false);
        rig.launcher->OnTriggerShooter();
        rig.launcher->OnTriggerShooter();
        rig.scene.Run(2.0, Step);
        EXPECT_EQ(rig.ActiveMines(), 0);
        EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u) << "warned once";
    }
    {
        SCOPED_TRACE("unknown pool tag");
        ThrowRig rig(2, {glm::vec3(3.0f, 0.0f, 20.0f), glm::vec3(0.0f, 3.0f, 20.0f)});
        rig.launcher->theTag = "Mina";
        rig.launcher->OnTriggerShooter();
        rig.scene.Run(2.0, Step);
        EXPECT_EQ(rig.ActiveMines(), 0);
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "La tag  no se encuentra"));
    }
    {
        SCOPED_TRACE("the pool hands out something that is not a mine");
        ThrowRig rig(1, {glm::vec3(3.0f, 0.0f, 20.0f), glm::vec3(0.0f, 3.0f, 20.0f)});
        SceneObject& rock = rig.scene.Add("Rock");
        AddRing(*rig.pool, "Rock", {&rock});
        rig.launcher->theTag = "Rock";
        rig.launcher->OnTriggerShooter();
        rig.scene.Run(2.0, Step);
        EXPECT_TRUE(rock.IsActive()) << "still handed out and placed";
        EXPECT_TRUE(Near(rock.Position(), rig.villain->Position()));
        // Two target points draw on a ring that holds a single rock, yet one warning covers both.
        EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u);
    }
    {
        SCOPED_TRACE("the launcher goes inactive before the throw");
        ThrowRig rig(2, {glm::vec3(3.0f, 0.0f, 20.0f)});
        rig.launcher->OnTriggerShooter();
        rig.scene.Run(0.5, Step);
        rig.launcher->Object().SetActive(false);
        // The total of 2 s is well past the 1.25 s delay, so the pending throw was dropped with
        // the launcher and not just postponed.
        rig.scene.Run(1.5, Step);
        EXPECT_EQ(rig.ActiveMines(), 0);
    }
}

}  // namespace

// The runner sees where each mine will come down from the moment the villain winds up until
// the mine is there; then the mine itself shows the spot.
TEST(LandingMark, ShowsFromTheWindUpUntilTheMineIsDownAndAgainAtTheNextThrow) {
    ThrowRig rig(4, {glm::vec3(3.0f, 0.0f, 20.0f)});
    SceneObject& mark = rig.scene.Add("Mark", rig.targets[0]);
    mark.SetActive(false);
    auto& landing = rig.targets[0]->Attach<LandingMark>();
    landing.launcher = rig.launcher;
    landing.mark = &mark;
    // The rig has already run its first frame, so the new component has to be awakened by hand,
    // after its launcher and mark are set.
    rig.scene.Awaken(*rig.targets[0]);
    rig.scene.Run(0.5, Step);
    EXPECT_FALSE(mark.IsActive()) << "nothing thrown yet";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        rig.launcher->OnTriggerShooter();
        rig.scene.Run(0.1, Step);
        EXPECT_TRUE(mark.IsActive()) << "the villain winds up";
        // This is 1.6 s after the trigger, about 0.35 s into the glide. In the second round the
        // first mine is still resting on the target, so two are active, and the mark has to show
        // for the new one all the same.
        rig.scene.Run(1.5, Step);
        ASSERT_EQ(rig.ActiveMines(), round + 1);
        EXPECT_NE(rig.mines[static_cast<std::size_t>(round)].root->Position(), rig.targets[0]->Position());
        EXPECT_TRUE(mark.IsActive()) << "the mine is in the air";
        rig.scene.Run(0.6, Step);
        EXPECT_EQ(rig.mines[static_cast<std::size_t>(round)].root->Position(), rig.targets[0]->Position());
        EXPECT_FALSE(mark.IsActive()) << "the mine is down";
    }
}
