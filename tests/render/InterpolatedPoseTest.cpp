/*
 * Checks that objects moved in fixed physics steps are drawn at smoothly interpolated poses, while
 * the simulation itself stays untouched. A rig is moved in the physics step hook and a camera
 * follows it in the frame hook, each with or without InterpolatedPose. Most checks go through
 * Measure, which runs frames, builds the pipeline's camera frame without drawing it, and records
 * how far the runner and the world move per frame. The others read the drawn position straight
 * from DrawMatrix.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/InterpolatedPose.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPipeline.h"
#include "support/TestScene.h"

namespace {

// A runner's rig: forward along +Z and about the Z axis through the origin, in physics steps.
class StepMover final : public Behaviour {
public:
    float speed = 20.0f;
    float turnRate = 90.0f;

    void OnPhysicsStep() override {
        // Turning about the world Z axis does not change z, so the rig itself stays on the axis
        // while a child placed off the axis describes a spiral.
        Object().Translate(glm::vec3(0.0f, 0.0f, speed * Time::PhysicsStep()), Space::World);
        Object().RotateAround(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), turnRate * Time::PhysicsStep());
    }
};

// A camera that keeps its offset from a target's position in its frame hook.
class FrameFollower final : public Behaviour {
public:
    // Not owned, and it has to be set before the first frame, when the offset is taken from it.
    SceneObject* target = nullptr;

    void OnFirstFrame() override { offset = Object().Position() - target->Position(); }
    // Position gives the simulated place, which moves in whole steps. Unless the camera is
    // interpolated too, it jumps along with them.
    void OnFrame() override { Object().SetPosition(target->Position() + offset); }

private:
    glm::vec3 offset{0.0f};
};

// Borrowed pointers into the TestScene, which must outlive this struct.
struct Rig {
    SceneObject* rig = nullptr;
    SceneObject* runner = nullptr;
    SceneObject* pivot = nullptr;
    SceneObject* marker = nullptr;
    Camera* camera = nullptr;
};

// The runner hangs 3 units below the axis, so the rig's turn carries it round, whereas the pivot
// sits on the axis and just moves forward. The marker is no child of the rig and stays still far
// ahead, which makes it the measure of the camera's own motion. Runner and marker use different
// meshes so that OnScreen can tell their batches apart.
Rig BuildRig(TestScene& scene, bool interpolateRig, bool interpolateCamera) {
    Rig r;
    r.rig = &scene.Add("Rig");
    r.rig->Attach<StepMover>();
    if (interpolateRig)
        r.rig->Attach<InterpolatedPose>();
    r.runner = &scene.Add("Runner", r.rig);
    r.runner->SetLocalPosition(glm::vec3(0.0f, -3.0f, 0.0f));
    r.runner->Attach<MeshRenderer>().mesh = "box";
    r.pivot = &scene.Add("Pivot", r.rig);
    r.marker = &scene.Add("Marker");
    r.marker->SetPosition(glm::vec3(0.0f, -3.0f, 200.0f));
    r.marker->Attach<MeshRenderer>().mesh = "sphere";
    SceneObject& cameraObject = scene.Add("Camera");
    cameraObject.SetPosition(glm::vec3(0.0f, 0.5f, -14.0f));
    r.camera = &cameraObject.Attach<Camera>();
    cameraObject.Attach<FrameFollower>().target = r.pivot;
    // The interpolated camera takes its position from the pivot as drawn, so that camera and
    // runner belong to the same moment.
    if (interpolateCamera)
        cameraObject.Attach<InterpolatedPose>().followPositionOf = r.pivot;
    return r;
}

// Where the pipeline's instance of `renderer` lands on a 1600x900 screen; it is the only
// renderer of its mesh.
glm::vec2 OnScreen(const CameraFrame& frame, const MeshRenderer& renderer) {
    for (const DrawBatch& batch : frame.batches) {
        if (batch.mesh != renderer.Mesh())
            continue;
        // Column 3 of the model matrix is the translation, so this projects the object's origin.
        // Division by w gives -1 to 1 on both axes, and half the screen size turns that into
        // pixels from the centre: (0.25, -0.5) becomes (200, -225).
        const glm::vec4 clip = frame.projection * frame.view * frame.instances[batch.first].model[3];
        return glm::vec2(clip) / clip.w * glm::vec2(800.0f, 450.0f);
    }
    ADD_FAILURE() << "not drawn";
    return glm::vec2(0.0f);
}

float ViewDepth(const CameraFrame& frame, const SceneObject& object) {
    // The view looks down its negative Z axis, so the sign is turned to make depth grow with
    // distance ahead.
    return -(frame.view * glm::vec4(object.Position(), 1.0f)).z;
}

struct Steps {
    std::vector<float> runner;  // on-screen distance per frame
    std::vector<float> world;   // change of a still object's view depth per frame
    // The rig's simulated pose after the last frame, kept so that two runs can be compared
    // exactly.
    glm::vec3 rigPosition{0.0f};
    glm::quat rigRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Half a second of frames is run first, then one picture is taken as the starting point, so each
// measured frame yields exactly one step. The camera keeps pace with the runner, whose depth
// therefore stays constant, and even motion shows as equal screen distances.
Steps Measure(bool interpolateRig, bool interpolateCamera, int framesPerSecond, int measuredFrames) {
    TestScene scene;
    const Rig r = BuildRig(scene, interpolateRig, interpolateCamera);
    const double frame = 1.0 / framesPerSecond;
    scene.Frames(framesPerSecond / 2, frame);  // past the first steps
    CameraFrame drawn;
    RenderPipeline& pipeline = scene.GetEngine().Pipeline();
    pipeline.BuildCameraFrame(scene.GetScene(), *r.camera, drawn);
    glm::vec2 lastScreen = OnScreen(drawn, *r.runner->GetComponent<MeshRenderer>());
    float lastDepth = ViewDepth(drawn, *r.marker);
    Steps steps;
    for (int i = 0; i < measuredFrames; ++i) {
        scene.Frames(1, frame);
        pipeline.BuildCameraFrame(scene.GetScene(), *r.camera, drawn);
        const glm::vec2 screen = OnScreen(drawn, *r.runner->GetComponent<MeshRenderer>());
        const float depth = ViewDepth(drawn, *r.marker);
        steps.runner.push_back(glm::length(screen - lastScreen));
        // Positive while the camera approaches the marker. At 20 units a second and 60 frames this
        // should be about 0.333 per frame.
        steps.world.push_back(lastDepth - depth);
        lastScreen = screen;
        lastDepth = depth;
    }
    steps.rigPosition = r.rig->Position();
    steps.rigRotation = r.rig->Rotation();
    return steps;
}

// The limit allows for rounding in place of an exact zero. A negative step, the world moving
// backwards, would count as still as well.
int StillFrames(const std::vector<float>& steps) {
    return static_cast<int>(std::count_if(steps.begin(), steps.end(), [](float s) { return s < 1e-6f; }));
}

// The largest step divided by the smallest: 0.3 and 0.4 give 1.33, perfectly even motion gives 1.
// A step of zero or less yields a huge value, so it cannot pass as even. The list must not be
// empty.
float Unevenness(const std::vector<float>& steps) {
    const auto [least, most] = std::minmax_element(steps.begin(), steps.end());
    return *least > 0.0f ? *most / *least : 1e9f;
}

}  // namespace

TEST(InterpolatedPose, DrawsARunnerMovedInPhysicsStepsEvenlyAtEveryDisplayRate) {
    struct Case {
        const char* name;
        bool interpolateRig;
        bool interpolateCamera;
        int framesPerSecond;
        int stillFramesPerSecond;  // frames in which neither runner nor world moves on screen
    };
    // Physics runs 50 steps a second. Without interpolation 60 frames leave 10 with no step to
    // show, and 120 frames leave 70.
    const Case cases[] = {
        {"60 fps", true, true, 60, 0},
        {"120 fps", true, true, 120, 0},
        {"60 fps, simulated poses", false, false, 60, 10},  // one frame in six
        {"120 fps, simulated poses", false, false, 120, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Steps steps =
            Measure(c.interpolateRig, c.interpolateCamera, c.framesPerSecond, c.framesPerSecond);
        EXPECT_EQ(StillFrames(steps.runner), c.stillFramesPerSecond);
        EXPECT_EQ(StillFrames(steps.world), c.stillFramesPerSecond);
        if (c.stillFramesPerSecond == 0) {
            EXPECT_LT(Unevenness(steps.runner), 1.01f);
            EXPECT_LT(Unevenness(steps.world), 1.01f);
        }
    }
}

TEST(InterpolatedPose, ACameraFollowingTheSimulatedRigJuddersAgainstTheDrawnOne) {
    // The runner glides between steps while the camera jumps by whole ones, so the distance
    // between them, and with it the runner's screen motion, keeps changing.
    const Steps steps = Measure(true, false, 60, 60);
    EXPECT_GT(Unevenness(steps.runner), 1.3f) << "the camera must follow the rig as drawn";
}

TEST(InterpolatedPose, LeavesTheSimulationExactlyAsItWas) {
    for (const int framesPerSecond : {60, 120}) {
        SCOPED_TRACE(testing::Message() << framesPerSecond << " fps");
        const Steps drawn = Measure(true, true, framesPerSecond, framesPerSecond);
        const Steps simulated = Measure(false, false, framesPerSecond, framesPerSecond);
        // Both runs have the same frames and hence the same steps, so the comparison is exact. A
        // drawn pose written back into the object would show up here.
        EXPECT_EQ(drawn.rigPosition, simulated.rigPosition);
        EXPECT_EQ(drawn.rigRotation, simulated.rigRotation);
    }
}

TEST(InterpolatedPose, HoldsStillWhilePausedAndGoesOnWithTheSameStep) {
    TestScene scene;
    const Rig r = BuildRig(scene, true, true);
    scene.Frames(30);
    const glm::vec3 before(InterpolatedPose::DrawMatrix(*r.runner)[3]);
    scene.Frames(1);
    const glm::vec3 paused(InterpolatedPose::DrawMatrix(*r.runner)[3]);
    scene.GetEngine().Pause();
    scene.Frames(7);
    EXPECT_EQ(glm::vec3(InterpolatedPose::DrawMatrix(*r.runner)[3]), paused);
    scene.GetEngine().Resume();
    scene.Frames(1);
    const glm::vec3 resumed(InterpolatedPose::DrawMatrix(*r.runner)[3]);
    // The first move after the pause must be as long as the last one before it. Time gathered
    // during the 7 paused frames would make it longer.
    EXPECT_NEAR(glm::length(resumed - paused), glm::length(paused - before), 1e-4f);
}

// A rig that jumps aside and back in its frame hook, as a respawn does between steps, and
// runs straight from there.
class FrameTeleporter final : public Behaviour {
public:
    // At 60 frames a second, 18 frames are 0.3 seconds, which is exactly 15 steps of 0.02.
    int framesLeft = 18;  // on a frame that ends right on a step, drawn a whole step back
    void OnFrame() override {
        // The counter passes zero once and then goes negative, so the jump happens a single time.
        if (--framesLeft != 0)
            return;
        Object().SetPosition(glm::vec3(60.0f, 0.0f, -500.0f));
        // The new place is 60 units off the axis. With the turn left on, the next step would swing
        // the rig about 1.9 units sideways, more than the test allows.
        Object().GetComponent<StepMover>()->turnRate = 0.0f;
    }
};

TEST(InterpolatedPose, DrawsAnObjectMovedBetweenStepsAtItsNewPlace) {
    TestScene scene;
    const Rig r = BuildRig(scene, true, true);
    r.rig->Attach<FrameTeleporter>();
    // The farthest the runner can move in one step: 0.4 forward plus an arc of 3 * 0.0314 = 0.094,
    // together about 0.494. A pose drawn between the last two steps can lag by no more than this,
    // whereas blending across the jump would leave it up to 500 units away.
    const float stepMotion = 0.4f + 3.0f * glm::radians(1.8f);  // forward and along the turn
    for (int frame = 1; frame <= 30; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        scene.Frames(1);
        const glm::vec3 drawn(InterpolatedPose::DrawMatrix(*r.runner)[3]);
        EXPECT_LT(glm::distance(drawn, r.runner->Position()), stepMotion + 1e-3f);
        // The inverse of the view matrix holds the camera's drawn world position in its last
        // column.
        const glm::vec3 drawnCamera(glm::inverse(r.camera->WorldToViewMatrix())[3]);
        EXPECT_NEAR(drawnCamera.z - drawn.z, r.camera->Object().Position().z - r.runner->Position().z, 1e-3f)
            << "the camera keeps its distance from the runner as drawn";
    }
}
