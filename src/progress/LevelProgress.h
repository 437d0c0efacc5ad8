#pragma once

#include "progress/GhostRun.h"

// What the game keeps of one level. The first five the old save record has members for (for
// the levels it knows); the rest live in the progress file only.
struct LevelProgress {
    bool blackHeart = false;
    bool complete = false;
    bool allHearts = false;  // every pink heart of the level in one run
    bool timeTrial = false;  // a time trial finished
    float time = 0.0f;       // the best time trial, 0 for none

    float bestTime = 0.0f;  // the fastest finish of any run, 0 for none
    int mostHearts = 0;     // the most pink hearts banked by one finish
    int finishes = 0;
    int deaths = 0;
    double timePlayed = 0.0;  // game seconds spent in the level, pauses excluded
    GhostRun ghost;           // the best time trial's, when it was recorded
};
