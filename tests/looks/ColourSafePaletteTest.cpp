#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../menu/LoadedMenu.h"
#include "hazards/VillainCannon.h"
#include "looks/ColourSafePalette.h"
#include "looks/SeenAs.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "player/IHitPlayer.h"
#include "settings/Settings.h"
#include "support/TestFolder.h"
#include "support/TestScene.h"

namespace {

// Colour-vision-deficiency simulation (Machado, Oliveira and Fernandes, severity 1), on linear RGB.
constexpr glm::mat3 Deuteranopia{0.367322f, 0.860646f,  -0.227968f, 0.280085f, 0.672501f,
                                 0.047413f, -0.011820f, 0.042940f,  0.968881f};
constexpr glm::mat3 Protanopia{0.152286f, 1.052583f,  -0.204868f, 0.114503f, 0.786281f,
                               0.099216f, -0.003882f, -0.048116f, 1.051998f};

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Relative luminance of an sRGB colour as a viewer with the given vision sees it.
float Luminance(glm::vec4 colour, const glm::mat3* vision) {
    glm::vec3 rgb(Linear(colour.r), Linear(colour.g), Linear(colour.b));
    if (vision != nullptr)
        rgb = glm::clamp(glm::transpose(*vision) * rgb, 0.0f, 1.0f);
    return 0.2126f * rgb.r + 0.7152f * rgb.g + 0.0722f * rgb.b;
}

TEST(ColourSafePalette, WallsProjectilesAndHeartsDifferInBrightnessForEveryVision) {
    const std::pair<const char*, const glm::mat3*> visions[] = {
        {"typical", nullptr}, {"deuteranopia", &Deuteranopia}, {"protanopia", &Protanopia}};
    for (const auto& [name, vision] : visions) {
        SCOPED_TRACE(name);
        const float wall = Luminance(ColourSafePalette::WallColour, vision);
        const float projectile = Luminance(ColourSafePalette::ProjectileColour, vision);
        const float heart = Luminance(ColourSafePalette::HeartColour, vision);
        // A luminance step of 0.15 stays visible through fog and shading.
        EXPECT_GT(projectile - wall, 0.15f);
        EXPECT_GT(heart - projectile, 0.15f);
        // Both hearts are to be taken, so both sit in the bright band.
        EXPECT_GT(Luminance(ColourSafePalette::BlackHeartColour, vision) - projectile, 0.15f);
        // The tunnel sits between walls and projectiles, apart from both.
        const float tunnel = Luminance(ColourSafePalette::TunnelColour, vision);
        EXPECT_GT(tunnel - wall, 0.03f);
        EXPECT_GT(projectile - tunnel, 0.1f);
    }
}

// The tunnel says what it is (its SeenAs role): the palette gives its sections its grey and,
// switched off, their own colour, light and vertex colours back.
TEST(ColourSafePalette, RecoloursTheTunnelWhileTheSettingIsOnAndRestoresItAfter) {
    App::SetDataFolder(FreshTestFolder("palette-tunnel"));
    Settings::Forget();
    for (const int scene : {1, 4, 9}) {
        SCOPED_TRACE(testing::Message() << "scene " << scene);
        ASSERT_TRUE(Settings::SetColourSafe(true).IsOk());
        LoadedMenu level;
        ASSERT_TRUE(level.engine.LoadSceneNow(scene).IsOk());
        level.Run(0.1);
        std::vector<MeshRenderer*> sections;
        for (const auto& object : level.engine.ActiveScene().Objects()) {
            const SeenAs* seen = object->GetComponent<SeenAs>();
            if (seen != nullptr && seen->Role() == LookRole::Tunnel)
                object->GetComponentsInChildren<MeshRenderer>(sections, true);
        }
        ASSERT_GT(sections.size(), 5u);
        for (MeshRenderer* section : sections) {
            const Material& m = section->GetMaterial();
            EXPECT_EQ(m.color, ColourSafePalette::TintFor(ColourSafePalette::TunnelColour, section->Mesh()));
            EXPECT_EQ(m.emission, ColourSafePalette::TunnelEmission);
            EXPECT_EQ(m.greyVertices, ColourSafePalette::GreyVertices);
        }
        ASSERT_TRUE(Settings::SetColourSafe(false).IsOk());
        level.Run(0.05);
        for (MeshRenderer* section : sections) {
            const Material& m = section->GetMaterial();
            EXPECT_EQ(m.color, section->color);
            EXPECT_EQ(m.emission, section->emission);
            EXPECT_EQ(m.greyVertices, 0.0f);
        }
    }
    Settings::Forget();
}

// Each chapter's levels carry the palette: switched on, their walls, hearts and projectiles take
// its colours; switched off mid-level, they get their own back.
TEST(ColourSafePalette, RecoloursEachChaptersWallsHeartsAndProjectilesWhileTheSettingIsOn) {
    App::SetDataFolder(FreshTestFolder("palette"));
    Settings::Forget();
    ASSERT_TRUE(Settings::SetColourSafe(true).IsOk());
    struct Case {
        int scene;
        const char* tag;
        glm::vec4 safe;
    };
    const Case cases[] = {
        {2, "Muralla", ColourSafePalette::WallColour},    {2, "Torpedo", ColourSafePalette::ProjectileColour},
        {4, "PinkHeart", ColourSafePalette::HeartColour}, {4, "Missile", ColourSafePalette::ProjectileColour},
        {7, "Mine", ColourSafePalette::ProjectileColour}, {7, "Muralla", ColourSafePalette::WallColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene << ", " << c.tag);
        ASSERT_TRUE(Settings::SetColourSafe(true).IsOk());
        LoadedMenu level;
        ASSERT_TRUE(level.engine.LoadSceneNow(c.scene).IsOk());
        level.Run(0.1);
        const SceneObject* tagged = nullptr;
        for (const auto& object : level.engine.ActiveScene().Objects()) {
            if (object->Tag() == c.tag) {
                tagged = object.get();
                break;
            }
        }
        ASSERT_NE(tagged, nullptr);
        MeshRenderer* renderer = tagged->GetComponentInChildren<MeshRenderer>(true);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->GetMaterial().color, ColourSafePalette::TintFor(c.safe, renderer->Mesh()));
        ASSERT_TRUE(Settings::SetColourSafe(false).IsOk());
        level.Run(0.05);
        EXPECT_EQ(renderer->GetMaterial().color, renderer->color);
        EXPECT_EQ(renderer->GetMaterial().emission, renderer->emission);
        EXPECT_EQ(renderer->GetMaterial().greyVertices, 0.0f);
        EXPECT_NE(renderer->color, c.safe);
    }
    Settings::Forget();
}

// Every thing in a level that can kill the runner says what it is to the eye, so the palette
// cannot pass over a hazard the way a tag list did: walls, projectiles, mines and the drawn
// cannons, each recoloured while the setting is on.
TEST(ColourSafePalette, EveryHazardOfEveryLevelHasALookRoleAndTakesItsColour) {
    App::SetDataFolder(FreshTestFolder("palette-hazards"));
    Settings::Forget();
    ASSERT_TRUE(Settings::SetColourSafe(true).IsOk());
    for (int scene = 1; scene <= 9; ++scene) {
        SCOPED_TRACE(testing::Message() << "scene " << scene);
        LoadedMenu level;
        ASSERT_TRUE(level.engine.LoadSceneNow(scene).IsOk());
        level.Run(0.1);  // the pools are filled in the first frame
        std::vector<const SceneObject*> hazards;
        for (const auto& object : level.engine.ActiveScene().Objects()) {
            if (object->GetComponent<IHitPlayer>() != nullptr)
                hazards.push_back(object.get());
            if (const VillainCannon* cannon = object->GetComponent<VillainCannon>(); cannon != nullptr)
                hazards.push_back(cannon->cannon);
        }
        ASSERT_GT(hazards.size(), 10u);
        for (const SceneObject* hazard : hazards) {
            ASSERT_NE(hazard, nullptr);
            SCOPED_TRACE(hazard->Path());
            const SeenAs* seen = hazard->GetComponent<SeenAs>();
            ASSERT_NE(seen, nullptr) << "no look role";
            const std::optional<LookRole> role = seen->Role();
            ASSERT_TRUE(role == LookRole::Wall || role == LookRole::Hazard) << seen->role;
            const glm::vec4 safe =
                role == LookRole::Wall ? ColourSafePalette::WallColour : ColourSafePalette::ProjectileColour;
            const MeshRenderer* renderer = hazard->GetComponentInChildren<MeshRenderer>(true);
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->GetMaterial().color, ColourSafePalette::TintFor(safe, renderer->Mesh()));
        }
    }
    Settings::Forget();
}

// A role the game does not know is an error naming the object and the roles it takes; the
// thing keeps its own look rather than a guessed one.
TEST(ColourSafePalette, AnUnknownRoleIsToldAndKeepsItsOwnLook) {
    App::SetDataFolder(FreshTestFolder("palette-role"));
    Settings::Forget();
    ASSERT_TRUE(Settings::SetColourSafe(true).IsOk());
    Log::ClearRing();
    TestScene scene;
    scene.Add("Palette").Attach<ColourSafePalette>();
    SceneObject& lava = scene.Add("Lava");
    MeshRenderer& renderer = lava.Attach<MeshRenderer>();
    renderer.color = glm::vec4(1.0f, 0.3f, 0.0f, 1.0f);
    SeenAs& seen = lava.Attach<SeenAs>();
    seen.role = "lava";
    SceneObject& wall = scene.Add("Wall");
    MeshRenderer& wallRenderer = wall.Attach<MeshRenderer>();
    wall.Attach<SeenAs>().role = "wall";
    scene.Run(0.1);
    EXPECT_EQ(renderer.GetMaterial().color, renderer.color);
    EXPECT_EQ(wallRenderer.GetMaterial().color,
              ColourSafePalette::TintFor(ColourSafePalette::WallColour, wallRenderer.Mesh()));
    bool told = false;
    for (const LogEntry& entry : Log::Recent()) {
        told = told || (entry.level == LogLevel::Error && entry.message.find("Lava") != std::string::npos &&
                        entry.message.find("unknown role \"lava\"") != std::string::npos &&
                        entry.message.find(SeenAs::RoleNames) != std::string::npos);
    }
    EXPECT_TRUE(told);
    Settings::Forget();
}

}  // namespace
