#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "support/GameInProcess.h"

// Level 1 paused by its button and resumed: the game's sound holds while the countdown runs,
// and each number ticks over the paused game so the player hears play is about to go on.
namespace {

constexpr double Frame = 1.0 / 60.0;
constexpr std::size_t SamplesPerFrame = Mixer::Rate / 60;

float Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float v : samples)
        sum += static_cast<double>(v) * v;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace

TEST(ResumeCount, EachNumberTicksOverThePausedGameWhileTheRestHolds) {
    GameInProcess game("heartrun-resume-count");
    Engine& engine = game.engine;
    ASSERT_TRUE(game.Load(1).IsOk());
    Mixer mixer;
    std::vector<float> block(SamplesPerFrame);
    auto frames = [&](int count, std::vector<float>* heard) {
        for (int i = 0; i < count; ++i) {
            engine.Frame(Frame);
            mixer.Follow(engine);
            mixer.Render(std::span<float>(block));
            if (heard != nullptr)
                heard->insert(heard->end(), block.begin(), block.end());
        }
    };
    frames(4 * 60, nullptr);  // past the fade-in, the runner running
    SceneObject* pauseButton = SceneObject::Find("PauseButton");
    ASSERT_NE(pauseButton, nullptr);
    engine.QueuePress(*pauseButton);
    std::vector<float> paused;
    frames(30, &paused);
    ASSERT_TRUE(engine.IsPaused());
    SceneObject* resume = SceneObject::Find("ResumeButton");
    ASSERT_NE(resume, nullptr);
    engine.QueuePress(*resume);
    std::vector<float> counting;
    frames(1, &counting);
    const SceneObject* tick = SceneObject::Find("Tick");  // found while its countdown shows
    ASSERT_NE(tick, nullptr);
    frames(3 * 60 - 7, &counting);
    EXPECT_TRUE(engine.IsPaused()) << "the count still runs";
    frames(12, nullptr);
    EXPECT_FALSE(engine.IsPaused()) << "play goes on after the count";

    EXPECT_EQ(tick->GetComponent<SoundSource>()->PlayCount(), 3u) << "3, 2, 1";
    // The pause screen alone is silent once the game's sound has faded out; the count is heard.
    const std::vector<float> settled(paused.begin() + static_cast<std::ptrdiff_t>(paused.size() / 2),
                                     paused.end());
    EXPECT_LT(Rms(settled), 1e-4f);
    EXPECT_GT(Rms(counting), 0.01f);
}
