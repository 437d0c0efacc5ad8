/*
 * Draws small scenes through the real GL renderer into an offscreen picture, then judges the
 * result by counting pixels in regions and by reading the renderer's statistics. A typical test
 * builds a TestScene, runs frames so that the scene takes up its new state, calls Render and
 * compares the picture with another one or with expected colours. The GL context and renderer are
 * shared between tests while scenes and their engines are made afresh, so renderer settings and
 * cached GL objects outlive a scene. A test that changes a renderer setting must therefore put it
 * back.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "OffscreenGl.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Shader.h"
#include "platform/render/gl/GlObjects.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "support/TestScene.h"

namespace {
class GlRendererTest : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on to draw without a
    // context.
    void SetUp() override {
        if (!gl.IsReady())
            GTEST_FAIL() << "no offscreen GL context: " << gl.Failure();
    }
    // One context serves the whole fixture. Whatever a test leaves set on the renderer, such as
    // the world scale, is still set for the next test.
    OffscreenGl& gl = OffscreenGl::Shared();
};

// A camera at the origin looking down +Z with a plain dark sky.
Camera& AddCamera(TestScene& scene) {
    SceneObject& object = scene.Add("Main Camera");
    object.SetTag("MainCamera");
    Camera& camera = object.Attach<Camera>();
    camera.clearColor = glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
    return camera;
}

// With both anchors and the pivot at zero, position is the rectangle's minimum corner and size is
// simply max minus min. Corners (100, 60) and (220, 120) give position (100, 60) and size (120,
// 60), so the same four numbers can be used as a picture region.
RectTransform& Place(SceneObject& object, glm::vec2 min, glm::vec2 max) {
    RectTransform& rect = object.Attach<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = glm::vec2(0.0f);
    rect.position = min;
    rect.size = max - min;
    return rect;
}

// A canvas at the test picture's own size, so reference pixels are picture pixels.
SceneObject& AddCanvas(TestScene& scene) {
    SceneObject& object = scene.Add("Canvas");
    Canvas& canvas = object.Attach<Canvas>();
    canvas.referenceWidth = OffscreenGl::Width;
    canvas.referenceHeight = OffscreenGl::Height;
    return object;
}

// Regions are given as two corners, not as a corner and a size: {230, 0, 320, 180} is a strip 90
// pixels wide.
constexpr glm::ivec4 Whole{0, 0, OffscreenGl::Width, OffscreenGl::Height};
}  // namespace

TEST_F(GlRendererTest, ALabelsTextChangesThePixelsWhereItIsAndNowhereElse) {
    TestScene scene;
    AddCamera(scene);
    SceneObject& canvas = AddCanvas(scene);
    SceneObject& labelObject = scene.Add("Counter", &canvas);
    Place(labelObject, {100.0f, 60.0f}, {220.0f, 120.0f});
    TextLabel& label = labelObject.Attach<TextLabel>();
    label.fontSize = 40.0f;
    scene.Frames(1);

    // The label has no text yet, so this picture is the baseline, and later differences come from
    // the digits alone.
    const Picture empty = gl.Render(scene.GetEngine());
    label.SetText("137");
    scene.Frames(1);
    const Picture written = gl.Render(scene.GetEngine());

    EXPECT_GT(written.CountDifferent(empty, {100, 60, 220, 120}, 40), 150)
        << "the digits show inside the label";
    // The compared strips stop 5 pixels short of the label on the left and start 10 pixels past it
    // on the right, which leaves room for soft glyph edges.
    EXPECT_EQ(written.CountDifferent(empty, {0, 0, 95, 180}, 8), 0) << "nothing left of the label changes";
    EXPECT_EQ(written.CountDifferent(empty, {230, 0, 320, 180}, 8), 0) << "nothing right of it changes";
    EXPECT_GT(written.CountNear({255, 255, 255}, {100, 60, 220, 120}, 30), 60) << "white text by default";

    label.SetText("1");
    scene.Frames(1);
    const Picture one = gl.Render(scene.GetEngine());
    EXPECT_GT(one.CountDifferent(written, {100, 60, 220, 120}, 40), 50) << "another text, another picture";
}

TEST_F(GlRendererTest, MeshesInViewAreDrawnLitAndThoseBehindAreNot) {
    TestScene scene;
    AddCamera(scene);
    SceneObject& ahead = scene.Add("Ahead");
    ahead.SetPosition({0.0f, 0.0f, 6.0f});
    ahead.Attach<MeshRenderer>().color = glm::vec4(1.0f, 0.3f, 0.5f, 1.0f);
    SceneObject& behind = scene.Add("Behind");
    behind.SetPosition({0.0f, 0.0f, -6.0f});
    behind.Attach<MeshRenderer>();
    scene.Frames(1);
    const Picture picture = gl.Render(scene.GetEngine());
    const glm::ivec3 centre = picture.Pixel(160, 90);
    // Channels are compared with each other because lighting changes the brightness. Red 1.0
    // against green 0.3 keeps its lead under any white light that is bright enough.
    EXPECT_GT(centre.r, centre.g + 40) << "the pink box fills the middle";
    // The clear colour 0.1 is 25.5 of 255, hence 26. The corner holds 40 x 40 = 1600 pixels, so
    // nearly the whole of it must be bare sky.
    EXPECT_GT(picture.CountNear({26, 26, 26}, {0, 0, 40, 40}, 6), 1500) << "the sky shows around it";
    // The statistics describe the latest Render, so they are read before anything else is drawn.
    // The box at z = -6 lies behind the camera and has to be the culled one.
    EXPECT_EQ(gl.Renderer().Stats().visible, 1);
    EXPECT_EQ(gl.Renderer().Stats().culled, 1);
}

TEST_F(GlRendererTest, ManyCopiesOfAMeshTakeOneDrawCall) {
    TestScene scene;
    AddCamera(scene);
    for (int i = 0; i < 200; ++i) {
        SceneObject& heart = scene.Add("Heart");
        // The integer remainder and quotient lay the hearts out in 10 rows of 20. For i = 45 they
        // are 5 and 2, which puts the heart at x = -5, y = -3. The whole grid has to stay in view
        // for the visible count below to hold.
        heart.SetPosition({static_cast<float>(i % 20) - 10.0f, static_cast<float>(i / 20) - 5.0f, 30.0f});
        heart.Attach<MeshRenderer>().mesh = "heart";
        heart.GetComponent<MeshRenderer>()->color =
            glm::vec4(1.0f, 0.4f, 0.1f * static_cast<float>(i % 10), 1.0f);
    }
    for (int i = 0; i < 50; ++i) {
        SceneObject& wall = scene.Add("Wall");
        wall.SetPosition({static_cast<float>(i) - 25.0f, -6.0f, 40.0f});
        wall.Attach<MeshRenderer>();
    }
    scene.Frames(1);
    (void)gl.Render(scene.GetEngine());
    const RenderStats& stats = gl.Renderer().Stats();
    EXPECT_EQ(stats.drawCalls, 2) << "one per mesh, whatever the colours";
    EXPECT_EQ(stats.visible, 250);
    // The heart's triangle count is asked of the engine, so a remodelled heart does not break the
    // test. The walls keep the default box, with 6 faces of 2 triangles each.
    EXPECT_EQ(stats.triangles, 200 * scene.GetEngine().Meshes().Find("heart")->TriangleCount() + 50 * 12);
}

// There is no camera here, so the canvas is drawn over a dark, empty background. The fader sits on
// the overlay, whose rectangle starts at x = 160, well clear of the icon, so the two checks do not
// disturb each other.
TEST_F(GlRendererTest, ImagesFillTheirShapeAndFadeWithTheirFader) {
    TestScene scene;
    SceneObject& canvas = AddCanvas(scene);
    SceneObject& icon = scene.Add("Heart Icon", &canvas);
    Place(icon, {20.0f, 20.0f}, {100.0f, 100.0f});
    Image& image = icon.Attach<Image>();
    image.shape = "heart";
    image.color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    SceneObject& overlay = scene.Add("Fade", &canvas);
    Place(overlay, {160.0f, 0.0f}, {320.0f, 180.0f});
    overlay.Attach<Image>().color = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    Fader& fader = overlay.Attach<Fader>();
    fader.from = 0.0f;
    fader.to = 1.0f;
    fader.seconds = 1.0f;
    scene.Frames(1);

    const Picture start = gl.Render(scene.GetEngine());
    EXPECT_GT(start.Pixel(60, 60).r, 200) << "inside the heart";
    EXPECT_LT(start.Pixel(60, 60).g, 40);
    // This pixel is 2 in from the corner of the rectangle. A plain filled rectangle would be red
    // here, so the check tells a heart from a box.
    EXPECT_LT(start.Pixel(22, 22).r, 60) << "the rect's corner is outside the heart";
    EXPECT_LT(start.Pixel(240, 90).r, 40) << "the fade starts clear";

    scene.Run(0.5);
    const Picture half = gl.Render(scene.GetEngine());
    // Half of a one second fade over a dark background gives white at about half strength, near
    // 128. The tolerance of 24 is a little under a tenth of the range and takes up the frame
    // already run before the first picture.
    EXPECT_NEAR(half.Pixel(240, 90).r, 128, 24) << "half way through the fade";
    // This brings the total past 1.1 seconds, beyond the fade's one second, so the overlay must
    // have reached its end value.
    scene.Run(0.6);
    const Picture full = gl.Render(scene.GetEngine());
    EXPECT_GT(full.Pixel(240, 90).r, 245);
}

TEST_F(GlRendererTest, ParticlesShowWhilePlayingAndGoAfterTheirLife) {
    TestScene scene;
    AddCamera(scene);
    SceneObject& burst = scene.Add("Burst");
    burst.SetPosition({0.0f, 0.0f, 5.0f});
    ParticleEffect& effect = burst.Attach<ParticleEffect>();
    effect.count = 40;
    effect.speed = 2.0f;
    effect.size = 0.5f;
    effect.duration = 1.0f;
    effect.color = glm::vec4(1.0f, 0.9f, 0.2f, 1.0f);
    scene.Frames(1);
    // Taken before Play, this is the picture that the scene has to return to once the burst is
    // over.
    const Picture before = gl.Render(scene.GetEngine());
    effect.Play();
    scene.Run(0.2);
    const Picture during = gl.Render(scene.GetEngine());
    EXPECT_GT(during.CountDifferent(before, Whole, 30), 300);
    EXPECT_GT(gl.Renderer().Stats().particles, 0);
    // Together with the 0.2 seconds above this is 1.2 seconds since Play, longer than the effect's
    // duration of 1 second.
    scene.Run(1.0);
    const Picture after = gl.Render(scene.GetEngine());
    EXPECT_EQ(after.CountDifferent(before, Whole, 4), 0);
}

TEST_F(GlRendererTest, ARunnerOnTheUpperWallOfABentTunnelStaysInSight) {
    TestScene scene;
    // The scene has to exist first, because the keyword is kept by its engine.
    Shader::EnableKeyword("ENABLE_BENDING");  // the engine's own, gone with it
    Camera& camera = AddCamera(scene);
    camera.fieldOfView = 80.0f;
    camera.Object().SetPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    SceneObject& tunnel = scene.Add("Tunnel");
    tunnel.SetPosition(glm::vec3(0.0f, 0.0f, 50.0f));
    tunnel.SetLocalScale(glm::vec3(6.0f, 6.0f, 100.0f));  // one long section, as levels build them
    tunnel.Attach<MeshRenderer>().mesh = "tunnel";
    SceneObject& runner = scene.Add("Runner");
    runner.SetPosition(glm::vec3(0.0f, 4.84f, 14.0f));
    runner.SetEulerAngles(glm::vec3(0.0f, 0.0f, 180.0f));  // upside down on the top of the tube
    runner.Attach<MeshRenderer>().mesh = "character";
    scene.Frames(1);
    const Picture withRunner = gl.Render(scene.GetEngine());
    // Hiding the runner and leaving the rest alone makes the runner the sole difference. If the
    // tunnel covered it, the two pictures would match and the count would be zero.
    runner.SetActive(false);
    scene.Frames(1);
    const Picture without = gl.Render(scene.GetEngine());

    // 4.3 units above the camera at 14 ahead: about a third of the way from the centre to the top.
    EXPECT_GT(withRunner.CountDifferent(without, {140, 35, 180, 80}, 30), 40)
        << "the bent tunnel must not swallow the runner on its upper wall";
}

TEST_F(GlRendererTest, AMeshThatAnotherEngineReadUnderTheSameIdIsDrawnAsItself) {
    // Both engines read one mesh file first, so both give it the same id.
    const auto draw = [this](const char* mesh) {
        TestScene scene;
        AddCamera(scene);
        SceneObject& shape = scene.Add("Shape");
        shape.SetPosition({0.0f, 0.0f, 3.0f});
        shape.Attach<MeshRenderer>().mesh = mesh;
        scene.Frames(1);
        return gl.Render(scene.GetEngine());
    };
    const Picture heart = draw("heart");
    const Picture mine = draw("mine");
    const Picture heartAgain = draw("heart");
    EXPECT_GT(mine.CountDifferent(heart, Whole, 40), 500) << "the mine must not be drawn as the heart";
    // Going back to the heart has to replace the mine in turn, and an exact match shows that
    // nothing of the mine is left.
    EXPECT_EQ(heartAgain.CountDifferent(heart, Whole, 0), 0);
}

TEST_F(GlRendererTest, AGlObjectMovesItsOwnershipAndIsDeletedOnce) {
    GlBuffer first = GlBuffer::Make();
    const unsigned id = first.Id();
    ASSERT_NE(id, 0u);
    glBindBuffer(GL_ARRAY_BUFFER, id);  // a name is a buffer only once bound
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GlBuffer second = std::move(first);
    // Reading the moved-from handle is deliberate: it must be empty, or both destructors would
    // delete the same name.
    EXPECT_FALSE(first.IsMade());
    EXPECT_EQ(second.Id(), id);
    EXPECT_TRUE(glIsBuffer(id));
    {
        GlBuffer third;
        // Ownership passes to a handle in an inner scope, so the buffer has to survive the
        // assignment and go at the closing brace.
        third = std::move(second);
        EXPECT_TRUE(glIsBuffer(id));
    }
    EXPECT_FALSE(glIsBuffer(id)) << "deleted when its last owner went";
    GlTexture texture = GlTexture::Make();
    const unsigned textureId = texture.Id();
    // Binding makes the name a real texture. Without it glIsTexture would be false from the start
    // and the check below would prove nothing.
    glBindTexture(GL_TEXTURE_2D, textureId);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Make runs before the assignment, while the old name is still in use, so GL cannot hand out
    // the same name again. The check that follows is thus about the old texture and not a reused
    // name.
    texture = GlTexture::Make();
    EXPECT_FALSE(glIsTexture(textureId)) << "assigning over a handle deletes what it held";
    EXPECT_NE(texture.Id(), 0u);
}

TEST_F(GlRendererTest, AWorldDrawnSmallerFillsTheSurfaceAndTheInterfaceStaysAsSharp) {
    TestScene scene;
    AddCamera(scene);
    SceneObject& box = scene.Add("Box");
    box.SetPosition({0.0f, 0.0f, 6.0f});
    box.Attach<MeshRenderer>().color = glm::vec4(1.0f, 0.3f, 0.5f, 1.0f);
    SceneObject& canvas = AddCanvas(scene);
    SceneObject& labelObject = scene.Add("Counter", &canvas);
    Place(labelObject, {10.0f, 10.0f}, {130.0f, 60.0f});
    TextLabel& label = labelObject.Attach<TextLabel>();
    label.fontSize = 40.0f;
    label.SetText("137");
    scene.Frames(1);

    // The three pictures are drawn with no frame run in between, so the world scale is the one
    // thing that differs.
    const Picture full = gl.Render(scene.GetEngine());
    gl.Renderer().SetWorldScale(0.5f);
    const Picture half = gl.Render(scene.GetEngine());
    // The renderer is shared, so the scale goes back to 1 both for the third picture and for the
    // tests that follow.
    gl.Renderer().SetWorldScale(1.0f);
    const Picture again = gl.Render(scene.GetEngine());

    EXPECT_EQ(half.width, full.width);
    const glm::ivec3 centre = half.Pixel(160, 90);
    EXPECT_GT(centre.r, centre.g + 40) << "the box still fills the middle";
    // The region is 70 x 50 = 3500 pixels in the corner farthest from the origin. A small world
    // copied without stretching would leave it without sky.
    EXPECT_GT(half.CountNear({26, 26, 26}, {250, 130, 320, 180}, 6), 3000)
        << "the sky reaches the far corner";
    // Only the box's edges may move by a pixel or so; the label is drawn at the surface's size.
    EXPECT_LT(half.CountDifferent(full, Whole, 40), 1500) << "the same picture, only softer";
    EXPECT_EQ(half.CountDifferent(full, {10, 10, 130, 60}, 8), 0) << "the label is pixel for pixel the same";
    EXPECT_EQ(again.CountDifferent(full, Whole, 0), 0) << "back at full size, the same picture";
}
