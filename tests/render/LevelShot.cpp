#include "LevelShot.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "app/Registrations.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"
#include "platform/render/MeshRenderer.h"
#include "settings/Settings.h"
#include "support/TestFolder.h"

LevelShot::LevelShot(int scene, const std::string& scriptFile, bool colourSafe, bool reducedMotion,
                     int shotWidth, int shotHeight)
    : loader(Filled(registry), HEARTRUN_SOURCE_DIR "/assets"), width(shotWidth), height(shotHeight) {
    Log::SetEchoToStderr(false);
    App::SetDataFolder(FreshTestFolder("level-shot"));
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    Settings::Forget();
    EXPECT_TRUE(Settings::SetColourSafe(colourSafe).IsOk());
    EXPECT_TRUE(Settings::SetReducedMotion(reducedMotion).IsOk());
    Result<Script> read =
        scriptFile.empty()
            ? ReadOptionalScriptFile("")
            : ReadScriptFile(std::string(HEARTRUN_SOURCE_DIR) + "/tests/scenario/" + scriptFile);
    EXPECT_TRUE(read.IsOk()) << read.Error();
    if (read)
        script = std::move(read.Value());
    engine.SetSceneSource(&loader);
    const Status loaded = engine.LoadSceneNow(scene);
    EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
    engine.Input().SetDisplaySize(width, height);
    player = std::make_unique<ScriptPlayer>(script, engine);
}

LevelShot::~LevelShot() {
    Settings::Forget();
    Log::SetEchoToStderr(true);
}

void LevelShot::RunTo(double seconds) {
    while (Seconds() < seconds)
        Step();
}

void LevelShot::Step() {
    player->BeforeFrame(engine.RunSeconds() + FrameSeconds);
    engine.Frame(FrameSeconds);
    ++frames;
}

Picture LevelShot::Draw(GlRenderer& renderer) {
    renderer.Present(engine);
    return Picture{width, height, renderer.ReadPixels()};
}

Picture LevelShot::DrawKeyed(GlRenderer& renderer, const std::vector<MeshRenderer*>& keyed) {
    struct Kept {
        MeshRenderer* renderer;
        glm::vec4 color;
        float emission;
    };
    std::vector<Kept> kept;
    for (MeshRenderer* r : keyed) {
        Material& m = r->GetMaterial();
        kept.push_back({r, m.color, m.emission});
        // Magenta far from every palette colour, alpha kept so the draw order stays.
        m.color = glm::vec4(1.0f, 0.0f, 1.0f, m.color.a);
        m.emission = 1.0f;
    }
    Picture picture = Draw(renderer);
    for (const Kept& k : kept) {
        k.renderer->GetMaterial().color = k.color;
        k.renderer->GetMaterial().emission = k.emission;
    }
    return picture;
}

TypeRegistry& LevelShot::Filled(TypeRegistry& r) {
    RegisterAllTypes(r);
    return r;
}

std::vector<bool> KeyedPixels(const Picture& plain, const Picture& keyed) {
    std::vector<bool> changed(static_cast<std::size_t>(plain.width * plain.height), false);
    for (int i = 0; i < plain.width * plain.height; ++i) {
        const glm::ivec3 d = glm::abs(keyed.Pixel(i % plain.width, i / plain.width) -
                                      plain.Pixel(i % plain.width, i / plain.width));
        changed[static_cast<std::size_t>(i)] = std::max({d.r, d.g, d.b}) > 24;
    }
    return changed;
}

float LinearChannel(int c) {
    const float v = static_cast<float>(c) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float Luminance(glm::ivec3 pixel) {
    return 0.2126f * LinearChannel(pixel.r) + 0.7152f * LinearChannel(pixel.g) +
           0.0722f * LinearChannel(pixel.b);
}

float Median(std::vector<float> values) {
    if (values.empty())
        return 0.0f;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
