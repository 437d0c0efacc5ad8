#pragma once

#include <string>

#include "platform/core/Result.h"

// The player's settings, kept in settings.json in the data folder beside the save, never in
// the save itself. Read once, on first use; every change is written at once. A file that cannot
// be used gives the defaults with one warning and is kept as settings.json.bad (or .bad-2, .bad-3…
// when that is taken: an earlier one is never replaced).
//
// Keys: musicVolume and effectsVolume (0 to 1, in tenths), muted, reducedMotion, colourSafe and
// vibration (true or false), keepRunnerAtBottom and ghosts (true or false; each written only once
// chosen). Other keys in the file are kept as they are.
class Settings {
public:
    static constexpr int VolumeSteps = 10;
    static constexpr std::size_t MaxFileBytes = 64u * 1024u;

    [[nodiscard]] static std::string Path();

    // The volumes to play at: 0 while muted.
    [[nodiscard]] static float MusicVolume();
    [[nodiscard]] static float EffectsVolume();
    // The volumes as the player set them, in tenths; muting keeps them.
    [[nodiscard]] static int MusicSteps();
    [[nodiscard]] static int EffectsSteps();
    [[nodiscard]] static bool Muted();
    [[nodiscard]] static bool ReducedMotion();
    [[nodiscard]] static bool ColourSafe();
    [[nodiscard]] static bool Vibration();
    // The drawn camera rolls with the runner, so left is always screen-left; drawing only.
    [[nodiscard]] static bool KeepRunnerAtBottom();
    // The best time trial's ghost runs beside the next trial of its level.
    [[nodiscard]] static bool Ghosts();

    // Each change is saved at once; the status says whether the disk took it.
    static Status StepMusic(int steps);
    static Status StepEffects(int steps);
    static Status SetMuted(bool muted);
    static Status SetReducedMotion(bool reduced);
    static Status SetColourSafe(bool safe);
    static Status SetVibration(bool vibration);
    static Status SetKeepRunnerAtBottom(bool keep);
    static Status SetGhosts(bool ghosts);

    // The settings as they are stored, a JSON object whose closing brace is indented by
    // indent - 2 spaces.
    [[nodiscard]] static std::string StoredJson(int indent = 2);

    // Forgets what was read, so the next use reads the file of the data folder again (a new
    // data folder, a test).
    static void Forget();
};
