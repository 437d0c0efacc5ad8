#include <gtest/gtest.h>
#include <string>

#include "level/LevelFixture.h"
#include "level/SteerCue.h"
#include "settings/Settings.h"

namespace {

using SteerCueTest = LevelTest;

struct Cues {
    explicit Cues(LevelScene& level, float forSeconds) {
        left = &level.Hidden("CueLeft", nullptr);
        right = &level.Hidden("CueRight", nullptr);
        cue = &level.scene.Add("Cues").Attach<SteerCue>();
        cue->turnLeft = left;
        cue->turnRight = right;
        cue->runner = level.character;
        cue->forSeconds = forSeconds;
        cue->showSeconds = 0.5f;
    }
    [[nodiscard]] std::string Shown() const {
        return std::string(left->IsActiveSelf() ? "left" : "") + (right->IsActiveSelf() ? "right" : "");
    }
    SceneObject* left = nullptr;
    SceneObject* right = nullptr;
    SteerCue* cue = nullptr;
};

void Choose(LevelScene& level, bool right) {
    level.detector->derecha = right;
    level.detector->izquierda = !right;
    level.scene.Frames(2);
}

}  // namespace

TEST_F(SteerCueTest, EachSideChosenShowsItsArrowBrieflyAndOnlyInItsFirstSeconds) {
    LevelScene level;
    Cues cues(level, 3.0f);
    level.scene.Start();
    level.scene.Frames(2);
    EXPECT_EQ(cues.Shown(), "");
    Choose(level, true);
    EXPECT_EQ(cues.Shown(), "right");
    level.scene.Run(0.2);
    EXPECT_EQ(cues.Shown(), "right") << "still fading";
    level.scene.Run(0.4);
    EXPECT_EQ(cues.Shown(), "") << "gone after its half second";
    Choose(level, false);
    EXPECT_EQ(cues.Shown(), "left");
    Choose(level, true);
    EXPECT_EQ(cues.Shown(), "right") << "a new side replaces the cue at once";
    level.scene.Run(3.0);
    Choose(level, false);
    EXPECT_EQ(cues.Shown(), "") << "past the level's first seconds";
}

TEST_F(SteerCueTest, NoCueWithReducedMotion) {
    ASSERT_TRUE(Settings::SetReducedMotion(true).IsOk());
    LevelScene level;
    Cues cues(level, 0.0f);
    level.scene.Start();
    level.scene.Frames(2);
    Choose(level, true);
    EXPECT_EQ(cues.Shown(), "");
    ASSERT_TRUE(Settings::SetReducedMotion(false).IsOk());
    Choose(level, false);
    EXPECT_EQ(cues.Shown(), "left") << "0 seconds: all through the level";
    Settings::Forget();
}
