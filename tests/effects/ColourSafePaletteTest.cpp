#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../menu/LoadedMenu.h"
#include "effects/ColourSafePalette.h"
#include "platform/core/App.h"
#include "platform/render/MeshRenderer.h"
#include "settings/Settings.h"
#include "support/TestFolder.h"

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

// The tunnel's sections carry no tag: the palette finds them by their mesh, gives them its grey
// and, switched off, their own colour, light and vertex colours back.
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
            MeshRenderer* renderer = object->GetComponent<MeshRenderer>();
            if (renderer != nullptr && renderer->mesh == ColourSafePalette::TunnelMesh)
                sections.push_back(renderer);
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

}  // namespace
