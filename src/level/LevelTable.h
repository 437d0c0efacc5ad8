#pragma once

// Where the progress store keeps each level's results. Levels go by scene index 1..9
// (chapter c, level l: 3 × (c − 1) + l); the black heart of a level has id index − 1.
struct LevelFields {
    bool* blackHeart = nullptr;
    bool* complete = nullptr;
    bool* allHearts = nullptr;
    bool* timeTrial = nullptr;
    float* time = nullptr;
};

// Null for a scene index outside 1..9.
[[nodiscard]] const LevelFields* LevelFieldsFor(int sceneIndex);
// The stored black-heart flag of id 0..8; null for any other id.
[[nodiscard]] bool* BlackHeartFlag(int id);
