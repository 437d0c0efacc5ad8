/*
 * Checks whole pictures of level one, drawn either by the game's screenshot command in a process
 * of its own or by the shared GL context here. LevelOne loads the same scene in this process, so
 * its layout and camera tell where in a picture to look, and the checks count pixels near an
 * expected colour in those places. The command's window, the layout and the framebuffer share one
 * size, so a layout rectangle can be used directly as a pixel region.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "OffscreenGl.h"
#include "app/Registrations.h"
#include "platform/core/App.h"
#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlImages.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiLayout.h"
#include "support/TestScene.h"

namespace {
constexpr int ShotWidth = 540;
constexpr int ShotHeight = 960;

// Emptied before use, because an ASSERT that fails returns before the test's own clean-up and
// leaves its files behind. Each test passes its own name, so tests running side by side do not
// clear each other's folder.
std::filesystem::path TempFolder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() / (std::string("heartrun-shots-") + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Scene 1 loaded from the assets and started, with where its interface elements lie at the
// picture's size, so the checks follow the scene's own layout.
struct LevelOne {
    // The order of these members matters, since they are destroyed from the last to the first: the
    // holder's engine is given a bare pointer to the loader and must go before it, and the loader
    // is built on the registry.
    TypeRegistry registry;
    std::unique_ptr<SceneLoader> loader;
    TestScene holder;
    std::vector<UiElement> elements;

    explicit LevelOne(const std::filesystem::path& data) {
        App::SetDataFolder(data.string());
        // Set before the loader is made, which is handed the root as it stands then.
        AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
        RegisterAllTypes(registry);
        loader = std::make_unique<SceneLoader>(registry, AssetRoot::Root());
        Result<std::unique_ptr<Scene>> built = loader->Build(1);
        // The ASSERT macros cannot be used in a constructor, so a failed build is recorded here
        // and the return below leaves the holder without the level.
        EXPECT_TRUE(built.IsOk()) << built.Error();
        if (!built)
            return;
        holder.GetEngine().SetSceneSource(loader.get());
        holder.GetEngine().SetScene(std::move(built.Value()));
        holder.GetEngine().Input().SetDisplaySize(ShotWidth, ShotHeight);
    }
    SceneObject* Find(const char* path) { return holder.GetScene().FindByPath(path); }
    // The element's rect in picture pixels, from the scene's layout now.
    std::optional<ScreenRect> RectOf(const char* path) {
        const SceneObject* object = Find(path);
        // Laid out afresh on each call, because frames run between two calls can move or hide
        // elements. An object that has no element in the layout gives nullopt.
        UiLayout::Build(holder.GetScene(), ShotWidth, ShotHeight, elements);
        for (const UiElement& e : elements) {
            if (e.object == object)
                return e.rect;
        }
        return std::nullopt;
    }
};

// Drops the fractions and then moves each side inwards, which keeps blended edges out of a count:
// (10.6, 20) to (50, 60) inset by 2 gives (12, 22, 48, 58).
glm::ivec4 Inset(const ScreenRect& r, int by) {
    return {static_cast<int>(r.min.x) + by, static_cast<int>(r.min.y) + by, static_cast<int>(r.max.x) - by,
            static_cast<int>(r.max.y) - by};
}

// The cast cuts off the fraction, so adding 0.5 rounds to the nearest: a channel of 0.5 becomes
// 127.5 + 0.5 = 128. Alpha is dropped.
glm::ivec3 Rgb(glm::vec4 c) {
    return glm::ivec3(glm::vec3(c) * 255.0f + 0.5f);
}

// The mean of the three channels over the region, from 0 to 255. The region must hold at least one
// pixel, because the sum is divided by its area.
double Brightness(const Picture& p, glm::ivec4 region) {
    double sum = 0.0;
    for (int y = region.y; y < region.w; ++y) {
        for (int x = region.x; x < region.z; ++x) {
            const glm::ivec3 c = p.Pixel(x, y);
            sum += (c.r + c.g + c.b) / 3.0;
        }
    }
    return sum / ((region.z - region.x) * (region.w - region.y));
}

int Area(glm::ivec4 r) {
    return (r.z - r.x) * (r.w - r.y);
}

// Runs the screenshot command; the picture, or an empty one with the reason in `why`.
Picture Screenshot(const std::filesystem::path& folder, const std::string& name,
                   const std::string& environment, const std::string& arguments, std::string& why) {
    const auto png = folder / (name + ".png");
    // The variables in front of the binary hold for that one process: SDL draws without a display
    // and OpenAL plays without a sound device. Both output streams go to a log beside the picture.
    const std::string command = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + environment + " " +
                                HEARTRUN_BINARY + " " + arguments + " --data-dir " +
                                (folder / "data").string() + " --window " + std::to_string(ShotWidth) + "x" +
                                std::to_string(ShotHeight) + " --screenshot " + png.string() + " > " +
                                (folder / (name + ".log")).string() + " 2>&1";
    // An empty picture has width 0, so the caller's check of the width fails and prints `why`.
    if (std::system(command.c_str()) != 0) {
        why = "failed: " + command;
        return {};
    }
    int width = 0;
    int height = 0;
    Result<std::vector<std::uint8_t>> read = ReadPng(png.string(), width, height);
    if (!read) {
        why = read.Error();
        return {};
    }
    // The size is the one read from the PNG, not the one asked for, so the callers' checks of it
    // are real.
    return Picture{width, height, std::move(read.Value())};
}
}  // namespace

TEST(SceneShot, TheScreenshotCommandDrawsLevelOneWithItsCounterAndRunner) {
    const auto folder = TempFolder("level1");
    std::string why;
    const Picture shot = Screenshot(folder, "level1", "", "--scene 1 --seconds 2", why);
    ASSERT_EQ(shot.width, ShotWidth) << why;
    ASSERT_EQ(shot.height, ShotHeight);

    LevelOne level(folder / "data");
    // As many seconds as the command was given, so that the layout and the runner's place match
    // the picture.
    level.holder.Run(2.0);
    const auto icon = level.RectOf("UI Manager/HUD/HeartCounter/Icon");
    const auto count = level.RectOf("UI Manager/HUD/HeartCounter/Count");
    ASSERT_TRUE(icon && count) << "the heart counter's icon and label are laid out";
    const Image* iconImage = level.Find("UI Manager/HUD/HeartCounter/Icon")->GetComponent<Image>();
    const glm::ivec4 iconBox = Inset(*icon, 2);
    EXPECT_GT(shot.CountNear(Rgb(iconImage->color), iconBox, 40), Area(iconBox) / 3)
        << "the heart icon shows";
    EXPECT_GT(shot.CountNear({255, 255, 255}, Inset(*count, 0), 60), 20) << "the count shows its digit";

    // The runner: the character's place on screen, from the level's own camera.
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    SceneObject* character = level.Find("Player/Character");
    ASSERT_NE(character, nullptr);
    Camera& cam = *level.Find("Main Camera")->GetComponent<Camera>();
    // The picture is 540 / 960 = 0.5625 wide for its height; with another aspect the projected x
    // would miss the runner.
    cam.SetAspect(static_cast<float>(ShotWidth) / ShotHeight);
    const glm::vec4 clip =
        cam.ProjectionMatrix() * cam.WorldToViewMatrix() * glm::vec4(character->Position(), 1.0f);
    // Dividing by w gives -1 to 1 on both axes. The y is flipped because picture rows count from
    // the top; a point in the middle of the view lands on (270, 480).
    const glm::vec2 at((clip.x / clip.w * 0.5f + 0.5f) * ShotWidth,
                       (0.5f - clip.y / clip.w * 0.5f) * ShotHeight);
    const glm::ivec4 around(static_cast<int>(at.x) - 40, static_cast<int>(at.y) - 70,
                            static_cast<int>(at.x) + 40, static_cast<int>(at.y) + 70);
    int reddish = 0;
    // Cut to the picture, since the box may reach past an edge and Pixel needs coordinates inside.
    for (int y = std::max(0, around.y); y < std::min(ShotHeight, around.w); ++y) {
        for (int x = std::max(0, around.x); x < std::min(ShotWidth, around.z); ++x) {
            const glm::ivec3 c = shot.Pixel(x, y);
            // Compares the channels with each other, so that light and shade matter less: (120,
            // 50, 60) counts as red, (200, 180, 170) does not.
            if (c.r > c.g + 60 && c.r > c.b + 30)
                ++reddish;
        }
    }
    EXPECT_GT(reddish, 200) << "the runner's red hoodie near (" << at.x << ", " << at.y << ")";
    EXPECT_GT(Brightness(shot, {0, 300, ShotWidth, 700}), 50.0) << "the fade-in is over; the tunnel shows";
    std::filesystem::remove_all(folder);
}

TEST(SceneShot, TheLevelLostScreenShowsItsPanelTitleAndRetryButtonOverADimmedWorld) {
    OffscreenGl& gl = OffscreenGl::Shared();
    ASSERT_TRUE(gl.IsReady()) << gl.Failure();
    const auto folder = TempFolder("lost");
    LevelOne level(folder / "data");
    SceneObject* lost = level.Find("UI Manager/LevelLostScreen");
    ASSERT_NE(lost, nullptr);
    GlRenderer& renderer = gl.Renderer();
    ASSERT_TRUE(renderer.UseFramebuffer(ShotWidth, ShotHeight).IsOk());

    level.holder.Run(2.0);
    renderer.Present(level.holder.GetEngine());
    // Kept for comparison: the same level at the same size before the lost screen covers it.
    const Picture running{ShotWidth, ShotHeight, renderer.ReadPixels()};
    // Left alone, the runner meets a wall and the level is lost.
    for (int i = 0; i < 60 * 30 && !lost->IsActive(); ++i)
        level.holder.Frames(1);
    // The loop gives up after 60 * 30 = 1800 frames, so a runner that never dies fails the test
    // instead of hanging it.
    ASSERT_TRUE(lost->IsActive()) << "no death within 30 s of running straight";
    level.holder.Run(0.5);  // the screen's own fade
    renderer.Present(level.holder.GetEngine());
    const Picture screen{ShotWidth, ShotHeight, renderer.ReadPixels()};
    // Back to the shared size before the layout checks, which can end the test early;
    // OffscreenGl::Render counts on that size.
    ASSERT_TRUE(renderer.UseFramebuffer(OffscreenGl::Width, OffscreenGl::Height).IsOk());

    const auto panel = level.RectOf("UI Manager/LevelLostScreen/Panel");
    const auto title = level.RectOf("UI Manager/LevelLostScreen/Panel/Title");
    const auto retry = level.RectOf("UI Manager/LevelLostScreen/Panel/RetryButton");
    ASSERT_TRUE(panel && title && retry);
    const Image* panelImage = level.Find("UI Manager/LevelLostScreen/Panel")->GetComponent<Image>();
    const Image* retryImage =
        level.Find("UI Manager/LevelLostScreen/Panel/RetryButton")->GetComponent<Image>();

    const glm::ivec4 retryBox = Inset(*retry, 6);
    EXPECT_GT(screen.CountNear(Rgb(retryImage->color), retryBox, 40), Area(retryBox) / 2)
        << "the retry button";
    const glm::ivec4 titleBox = Inset(*title, 0);
    // Used from both sides: enough pixels must differ from the panel to be letters, yet more than
    // half must match it, so a title area of some other colour fails.
    const int panelColoured = screen.CountNear(Rgb(panelImage->color), titleBox, 40);
    EXPECT_GT(Area(titleBox) - panelColoured, 300) << "the title's letters stand out of the panel";
    EXPECT_GT(panelColoured, Area(titleBox) / 2) << "around the letters, the panel";
    // Above the panel the world still shows, dimmed by the screen's backdrop.
    const glm::ivec4 above(0, 0, ShotWidth, std::max(1, static_cast<int>(panel->min.y) - 10));
    // The world has moved on since `running`, so means are compared and not single pixels: a mean
    // of 100 must fall below 75. `above` keeps at least one row, as Brightness divides by the
    // area.
    EXPECT_LT(Brightness(screen, above), Brightness(running, above) * 0.75);
    EXPECT_GT(screen.CountDifferent(running, above, 3), Area(above) / 2);
    std::filesystem::remove_all(folder);
}

TEST(SceneShot, TheWebGlShaderDialectOnGlEsDrawsTheSamePicture) {
    const auto folder = TempFolder("gles");
    std::string why;
    const Picture desktop = Screenshot(folder, "desktop", "", "--scene 1 --seconds 1.5", why);
    ASSERT_EQ(desktop.width, ShotWidth) << why;
    // The same scene and time as the desktop run, so that the shader dialect and the GL flavour
    // are what differs.
    const Picture gles = Screenshot(folder, "gles", "HEARTRUN_GLES=1", "--scene 1 --seconds 1.5", why);
    ASSERT_EQ(gles.width, ShotWidth) << why;
    const glm::ivec4 whole(0, 0, ShotWidth, ShotHeight);
    // Of 540 * 960 = 518400 pixels, fewer than 5184 may be off by more than 12 in some channel,
    // which leaves room for small rounding differences between the two.
    EXPECT_LT(gles.CountDifferent(desktop, whole, 12), Area(whole) / 100);
    std::filesystem::remove_all(folder);
}
