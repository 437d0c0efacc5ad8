#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "LevelShot.h"
#include "OffscreenGl.h"
#include "hazards/VillainCannon.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlImages.h"

// Each chapter drawn in the colour-safe palette at a moment of its solved run, with walls, hazards
// and hearts on screen; each kind's pixels found by drawing it once more in a key colour; then
// the pixels seen with deuteranopia and protanopia simulated, and the kinds' brightness compared
// with each other and with the tunnel around them.
namespace {

constexpr int ShotWidth = 270;
constexpr int ShotHeight = 480;
// CIE lightness (0 to 100) between two kinds' typical pixels, and between a kind and the tunnel
// just around it. Ten is about the smallest step that holds under fog and shading.
constexpr float MarginLightness = 10.0f;
constexpr int MinPixels = 40;  // fewer and a kind counts as not on screen
constexpr int SurroundPixels = 6;

// Colour-vision-deficiency simulation (Machado, Oliveira and Fernandes, severity 1), on linear RGB.
constexpr glm::mat3 Deuteranopia{0.367322f, 0.860646f,  -0.227968f, 0.280085f, 0.672501f,
                                 0.047413f, -0.011820f, 0.042940f,  0.968881f};
constexpr glm::mat3 Protanopia{0.152286f, 1.052583f,  -0.204868f, 0.114503f, 0.786281f,
                               0.099216f, -0.003882f, -0.048116f, 1.051998f};

struct Vision {
    const char* name;
    const glm::mat3* matrix;
};
const Vision Visions[] = {{"typical", nullptr}, {"deuteranopia", &Deuteranopia}, {"protanopia", &Protanopia}};

enum class Kind { Wall, Hazard, Heart, BlackHeart };
constexpr int KindCount = 4;
const char* const KindNames[KindCount] = {"wall", "hazard", "heart", "black heart"};

Kind KindOfTag(const std::string& tag, bool& found) {
    found = true;
    if (tag == "Muralla")
        return Kind::Wall;
    if (tag == "PinkHeart")
        return Kind::Heart;
    if (tag == "Black Heart")
        return Kind::BlackHeart;
    found = tag == "Torpedo" || tag == "Missile" || tag == "Mine" || tag == "Cañon";
    return Kind::Hazard;
}

// The renderers that draw one kind now; a cannon is drawn by the object its trigger names.
std::vector<MeshRenderer*> RenderersOf(Scene& scene, Kind kind) {
    std::vector<MeshRenderer*> drawn;
    std::vector<MeshRenderer*> found;
    for (const auto& object : scene.Objects()) {
        bool tagged = false;
        if (KindOfTag(object->Tag(), tagged) != kind || !tagged)
            continue;
        found.clear();
        object->GetComponentsInChildren<MeshRenderer>(found);
        drawn.insert(drawn.end(), found.begin(), found.end());
        const VillainCannon* cannon = object->GetComponent<VillainCannon>();
        if (cannon != nullptr && cannon->cannon != nullptr && cannon->cannon->IsActive()) {
            found.clear();
            cannon->cannon->GetComponentsInChildren<MeshRenderer>(found);
            drawn.insert(drawn.end(), found.begin(), found.end());
        }
    }
    return drawn;
}

// CIE lightness of a screen pixel as a viewer with the given vision sees it.
float Lightness(glm::ivec3 pixel, const glm::mat3* vision) {
    glm::vec3 rgb(LinearChannel(pixel.r), LinearChannel(pixel.g), LinearChannel(pixel.b));
    if (vision != nullptr)
        rgb = glm::clamp(glm::transpose(*vision) * rgb, 0.0f, 1.0f);
    const float y = 0.2126f * rgb.r + 0.7152f * rgb.g + 0.0722f * rgb.b;
    return y > 0.008856f ? 116.0f * std::cbrt(y) - 16.0f : 903.3f * y;
}

// A level played from its solved script up to a moment, with its picture and where each kind
// shows in it.
struct PaletteShot {
    Picture picture;
    std::vector<int> owner;  // per pixel: the kind's index, or -1
    int pixels[KindCount] = {};
    std::vector<int> surround[KindCount];

    [[nodiscard]] bool Shows(Kind kind) const { return pixels[static_cast<int>(kind)] >= MinPixels; }
    [[nodiscard]] float KindLightness(Kind kind, const glm::mat3* vision) const {
        std::vector<float> values;
        for (std::size_t i = 0; i < owner.size(); ++i) {
            if (owner[i] == static_cast<int>(kind))
                values.push_back(LightnessAt(static_cast<int>(i), vision));
        }
        return Median(values);
    }
    [[nodiscard]] float SurroundLightness(Kind kind, const glm::mat3* vision) const {
        std::vector<float> values;
        for (const int i : surround[static_cast<int>(kind)])
            values.push_back(LightnessAt(i, vision));
        return Median(values);
    }
    [[nodiscard]] float LightnessAt(int i, const glm::mat3* vision) const {
        return Lightness(picture.Pixel(i % picture.width, i / picture.width), vision);
    }
};

class PaletteLevel {
public:
    PaletteLevel(int scene, const std::string& scriptFile, bool colourSafe, bool reducedMotion)
        : level(scene, scriptFile, colourSafe, reducedMotion, ShotWidth, ShotHeight) {}

    void RunTo(double seconds) { level.RunTo(seconds); }

    // The picture now, and each kind's pixels: those that change when the kind alone is drawn in
    // a key colour. Hidden parts of a kind do not change, so they never count.
    [[nodiscard]] PaletteShot Shoot(GlRenderer& renderer) {
        PaletteShot shot;
        shot.picture = level.Draw(renderer);
        shot.owner.assign(static_cast<std::size_t>(ShotWidth * ShotHeight), -1);
        for (int k = 0; k < KindCount; ++k) {
            const std::vector<bool> changed = KeyedPixels(
                shot.picture, level.DrawKeyed(renderer, RenderersOf(level.GetEngine().ActiveScene(),
                                                                    static_cast<Kind>(k))));
            for (int i = 0; i < ShotWidth * ShotHeight; ++i) {
                if (changed[static_cast<std::size_t>(i)] && shot.owner[static_cast<std::size_t>(i)] < 0) {
                    shot.owner[static_cast<std::size_t>(i)] = k;
                    ++shot.pixels[k];
                }
            }
        }
        FindSurrounds(shot);
        return shot;
    }

    [[nodiscard]] Engine& GetEngine() { return level.GetEngine(); }

private:
    // The tunnel just around each kind: pixels within a few of its own that belong to no kind.
    static void FindSurrounds(PaletteShot& shot) {
        for (int y = 0; y < ShotHeight; ++y) {
            for (int x = 0; x < ShotWidth; ++x) {
                if (shot.owner[static_cast<std::size_t>(y * ShotWidth + x)] >= 0)
                    continue;
                bool near[KindCount] = {};
                for (int dy = -SurroundPixels; dy <= SurroundPixels; ++dy) {
                    for (int dx = -SurroundPixels; dx <= SurroundPixels; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= ShotWidth || ny >= ShotHeight)
                            continue;
                        const int k = shot.owner[static_cast<std::size_t>(ny * ShotWidth + nx)];
                        if (k >= 0)
                            near[k] = true;
                    }
                }
                for (int k = 0; k < KindCount; ++k) {
                    if (near[k])
                        shot.surround[k].push_back(y * ShotWidth + x);
                }
            }
        }
    }

    LevelShot level;
};

std::string ScriptOf(int scene) {
    return "level" + std::to_string(scene) + "_solved.script";
}

struct Moment {
    int scene;
    double seconds;  // into the level's solved run: walls, hearts and, where named, more on screen
    bool hasHazard;
    bool hasBlackHeart;
};

// Every chapter; levels 2 and 8 have no moment in their solved runs with hearts and hazards on
// screen together, and level 4's black heart lies where no wall is in sight.
const Moment Moments[] = {
    {1, 11.0, false, false}, {1, 23.5, false, true}, {2, 18.5, false, false}, {2, 41.0, false, true},
    {3, 51.5, true, false},  {4, 49.0, true, false}, {5, 51.0, true, false},  {6, 29.5, true, false},
    {7, 70.0, true, false},  {7, 45.0, false, true}, {8, 49.5, false, false}, {9, 58.5, true, false},
};

struct Gap {
    std::string between;
    float lightness;
};

// The smallest lightness gaps under each vision: between every two kinds on screen, and between
// each kind and the tunnel around it.
std::vector<Gap> Gaps(const PaletteShot& shot, const glm::mat3* vision) {
    std::vector<Gap> gaps;
    for (int a = 0; a < KindCount; ++a) {
        if (!shot.Shows(static_cast<Kind>(a)))
            continue;
        const float own = shot.KindLightness(static_cast<Kind>(a), vision);
        gaps.push_back({std::string(KindNames[a]) + " / tunnel",
                        std::abs(own - shot.SurroundLightness(static_cast<Kind>(a), vision))});
        for (int b = a + 1; b < KindCount; ++b) {
            if (shot.Shows(static_cast<Kind>(b)))
                gaps.push_back({std::string(KindNames[a]) + " / " + KindNames[b],
                                std::abs(own - shot.KindLightness(static_cast<Kind>(b), vision))});
        }
    }
    return gaps;
}

PaletteShot ShotOf(const Moment& m, bool colourSafe, bool reducedMotion) {
    OffscreenGl& gl = OffscreenGl::Shared();
    EXPECT_TRUE(gl.Renderer().UseFramebuffer(ShotWidth, ShotHeight).IsOk());
    PaletteLevel level(m.scene, ScriptOf(m.scene), colourSafe, reducedMotion);
    level.RunTo(m.seconds);
    PaletteShot shot = level.Shoot(gl.Renderer());
    EXPECT_TRUE(gl.Renderer().UseFramebuffer(OffscreenGl::Width, OffscreenGl::Height).IsOk());
    // Kept for a look: HEARTRUN_SHOTS names a folder.
    if (const char* folder = std::getenv("HEARTRUN_SHOTS")) {
        const std::string name = std::string(folder) + "/level" + std::to_string(m.scene) + "-" +
                                 std::to_string(static_cast<int>(m.seconds)) +
                                 (colourSafe ? "-safe" : "-own") + (reducedMotion ? "-reduced" : "") + ".png";
        EXPECT_TRUE(WritePng(name, ShotWidth, ShotHeight, shot.picture.rgba).IsOk());
    }
    return shot;
}

void ExpectKindsShown(const PaletteShot& shot, const Moment& m) {
    EXPECT_TRUE(shot.Shows(Kind::Wall)) << shot.pixels[0] << " wall pixels";
    EXPECT_TRUE(shot.Shows(Kind::Heart)) << shot.pixels[2] << " heart pixels";
    EXPECT_EQ(shot.Shows(Kind::Hazard), m.hasHazard) << shot.pixels[1] << " hazard pixels";
    EXPECT_EQ(shot.Shows(Kind::BlackHeart), m.hasBlackHeart) << shot.pixels[3] << " black heart pixels";
}

void ExpectApart(const PaletteShot& shot) {
    for (const Vision& vision : Visions) {
        SCOPED_TRACE(vision.name);
        for (const Gap& gap : Gaps(shot, vision.matrix)) {
            std::printf("  %-13s %-22s %5.1f\n", vision.name, gap.between.c_str(), gap.lightness);
            EXPECT_GE(gap.lightness, MarginLightness) << gap.between;
        }
    }
}

}  // namespace

TEST(ColourSafeShot, EachChapterInThePaletteKeepsItsKindsApartInLightnessForEveryVision) {
    ASSERT_TRUE(OffscreenGl::Shared().IsReady()) << OffscreenGl::Shared().Failure();
    for (const Moment& m : Moments) {
        SCOPED_TRACE(testing::Message()
                     << "level " << m.scene << " at " << m.seconds << " s of " << ScriptOf(m.scene));
        std::printf("level %d at %g s, palette:\n", m.scene, m.seconds);
        const PaletteShot shot = ShotOf(m, true, false);
        ExpectKindsShown(shot, m);
        ExpectApart(shot);
    }
}

// The same moments in the scenes' own colours: somewhere two kinds, or a kind and the tunnel,
// come closer than the margin for some vision, which is what the palette is for.
TEST(ColourSafeShot, TheScenesOwnColoursComeCloserThanTheMargin) {
    ASSERT_TRUE(OffscreenGl::Shared().IsReady()) << OffscreenGl::Shared().Failure();
    float smallest = 100.0f;
    std::string where;
    for (const Moment& m : Moments) {
        const PaletteShot shot = ShotOf(m, false, false);
        for (const Vision& vision : Visions) {
            for (const Gap& gap : Gaps(shot, vision.matrix)) {
                if (gap.lightness < smallest) {
                    smallest = gap.lightness;
                    where = "level " + std::to_string(m.scene) + ", " + vision.name + ", " + gap.between;
                }
            }
        }
    }
    std::printf("own colours: smallest gap %.1f at %s\n", smallest, where.c_str());
    EXPECT_LT(smallest, MarginLightness) << where;
}

TEST(ColourSafeShot, ReducedMotionWithThePaletteStillDrawsTheLevelsKinds) {
    ASSERT_TRUE(OffscreenGl::Shared().IsReady()) << OffscreenGl::Shared().Failure();
    const Moment m{7, 29.5, true, false};
    const PaletteShot shot = ShotOf(m, true, true);
    ExpectKindsShown(shot, m);
    // The palette reached the drawn pixels: hearts show near their safe colour.
    int pale = 0;
    for (std::size_t i = 0; i < shot.owner.size(); ++i) {
        const glm::ivec3 c =
            shot.picture.Pixel(static_cast<int>(i) % ShotWidth, static_cast<int>(i) / ShotWidth);
        if (shot.owner[i] == static_cast<int>(Kind::Heart) && c.r > 200 && c.g > 190 && c.b < c.g)
            ++pale;
    }
    EXPECT_GT(pale, MinPixels);
}

// Looking for moments: HEARTRUN_PALETTE_SCAN names a level; its solved run is shot every half
// second and each kind's pixels and the smallest gap printed.
TEST(ColourSafeShot, ScanForMoments) {
    const char* scan = std::getenv("HEARTRUN_PALETTE_SCAN");
    if (scan == nullptr)
        GTEST_SKIP() << "HEARTRUN_PALETTE_SCAN names a level to scan";
    ASSERT_TRUE(OffscreenGl::Shared().IsReady()) << OffscreenGl::Shared().Failure();
    const int scene = std::atoi(scan);
    const char* until = std::getenv("HEARTRUN_PALETTE_SCAN_UNTIL");
    const double last = until != nullptr ? std::atof(until) : 60.0;
    OffscreenGl& gl = OffscreenGl::Shared();
    ASSERT_TRUE(gl.Renderer().UseFramebuffer(ShotWidth, ShotHeight).IsOk());
    PaletteLevel level(scene, ScriptOf(scene), true, false);
    for (double t = 1.0; t <= last; t += 0.5) {
        level.RunTo(t);
        const PaletteShot shot = level.Shoot(gl.Renderer());
        float smallest = 100.0f;
        std::string where;
        for (const Vision& vision : Visions) {
            for (const Gap& gap : Gaps(shot, vision.matrix)) {
                if (gap.lightness < smallest) {
                    smallest = gap.lightness;
                    where = std::string(vision.name) + " " + gap.between;
                }
            }
        }
        if (const char* folder = std::getenv("HEARTRUN_SHOTS")) {
            const std::string name = std::string(folder) + "/scan-level" + std::to_string(scene) + "-" +
                                     std::to_string(static_cast<int>(t * 10.0)) + ".png";
            EXPECT_TRUE(WritePng(name, ShotWidth, ShotHeight, shot.picture.rgba).IsOk());
        }
        std::printf("level %d %5.1f s: wall %5d hazard %5d heart %5d black %5d  smallest %5.1f %s\n", scene,
                    t, shot.pixels[0], shot.pixels[1], shot.pixels[2], shot.pixels[3], smallest,
                    where.c_str());
    }
    ASSERT_TRUE(gl.Renderer().UseFramebuffer(OffscreenGl::Width, OffscreenGl::Height).IsOk());
}
