/*
 * Checks the path from score text to samples: ParseScore turns JSON into notes or an error, and
 * RenderScore turns the notes into audio. One small looping score serves both the parsing test and
 * the rendering test. A table of malformed scores pins down how errors are worded.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "platform/audio/Mixer.h"
#include "platform/audio/Score.h"

namespace {
// At 120 beats a minute a beat lasts half a second, so four beats make 2 s. The single note at
// beat 1.5 is repeated once, 2 beats later, at 3.5.
const char* const Simple = R"({"tempo": 120, "beats": 4, "loop": true,
  "instruments": {"lead": {"wave": "square", "gain": 0.5, "release": 0.4}},
  "tracks": [{"instrument": "lead", "repeat": 2, "every": 2, "notes": [[1.5, 60, 0.5]]}]})";
}

TEST(Score, ReadsNotesAndRepeats) {
    const Result<Score> score = ParseScore(Simple, "simple.json");
    ASSERT_TRUE(score.IsOk()) << score.Error();
    ASSERT_EQ(score->notes.size(), 2u);
    EXPECT_EQ(score->notes[1].beat, 3.5f);
    EXPECT_FLOAT_EQ(score->Seconds(), 2.0f) << "a loop lasts its beats";
}

TEST(Score, BadScoresNameTheFileAndTheJsonPath) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The path ends at the offending element: /notes/0/1 is the pitch of the first note, where 200
    // is refused.
    const Case cases[] = {
        {"[1, 2]", "bad.json: not a JSON object"},
        {R"({"tempo": "fast", "instruments": {"a": {}}, "tracks": []})",
         "bad.json: /tempo: expected a number"},
        {R"({"instruments": {}, "tracks": []})", "bad.json: /instruments: expected an object"},
        {R"({"instruments": {"a": {"wave": "organ"}}, "tracks": []})",
         "bad.json: /instruments/a/wave: expected sine"},
        {R"({"instruments": {"a": {}}, "tracks": [{"instrument": "b", "notes": []}]})",
         "bad.json: /tracks/0/instrument: expected the name"},
        {R"({"instruments": {"a": {}}, "tracks": [{"instrument": "a", "notes": [[0, 60]]}]})",
         "bad.json: /tracks/0/notes/0: expected [beat, pitch, beats]"},
        {R"({"instruments": {"a": {}}, "tracks": [{"instrument": "a", "notes": [[0, 200, 1]]}]})",
         "bad.json: /tracks/0/notes/0/1: out of range"},
        {R"({"loop": 1, "instruments": {"a": {}}, "tracks": []})", "bad.json: /loop: expected true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<Score> score = ParseScore(c.text, "bad.json");
        ASSERT_FALSE(score.IsOk());
        // rfind with position 0 matches only at the start, so the rows need give just the
        // beginning of each message.
        EXPECT_EQ(score.Error().rfind(c.error, 0), 0u) << score.Error();
    }
}

// The note at 3.5 beats rings past the end; a loop carries its tail round to the start,
// so the seam is as smooth as the rest.
TEST(Score, ALoopJoinsItsEndToItsStartAndRendersTheSameEachTime) {
    Result<Score> score = ParseScore(Simple, "simple.json");
    ASSERT_TRUE(score.IsOk());
    const std::vector<float> first = RenderScore(*score, Mixer::Rate);
    EXPECT_EQ(first, RenderScore(*score, Mixer::Rate));
    ASSERT_EQ(first.size(), static_cast<std::size_t>(2 * Mixer::Rate));
    EXPECT_GT(std::abs(first[100]), 0.05f) << "the tail sounds at the start";
    // The same parsed notes are rendered again as a one-shot, so any difference comes from the
    // loop flag alone.
    score->loop = false;
    const std::vector<float> once = RenderScore(*score, Mixer::Rate);
    EXPECT_GT(once.size(), first.size()) << "a one-shot lasts until its last note has faded";
    // The first note starts at 1.5 beats, or 0.75 s, so without a carried tail sample 100 is
    // exactly silent.
    EXPECT_EQ(once[100], 0.0f);
}
