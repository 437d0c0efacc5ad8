#include "settings/Settings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/core/App.h"
#include "platform/core/Files.h"
#include "platform/core/Haptics.h"
#include "platform/core/JsonObjectFile.h"
#include "platform/core/Log.h"
#include "platform/effects/ParticleEffect.h"
#include "progress/FailedWriteNotices.h"

namespace {

constexpr const char* MusicKey = "musicVolume";
constexpr const char* EffectsKey = "effectsVolume";
constexpr const char* MutedKey = "muted";
constexpr const char* ReducedMotionKey = "reducedMotion";
constexpr const char* ColourSafeKey = "colourSafe";
constexpr const char* VibrationKey = "vibration";
constexpr const char* RunnerAtBottomKey = "keepRunnerAtBottom";
constexpr const char* GhostsKey = "ghosts";

struct Store {
    bool loaded = false;
    JsonObjectFile file;
    int musicSteps = Settings::VolumeSteps;
    int effectsSteps = Settings::VolumeSteps;
    bool muted = false;
    bool reducedMotion = false;
    bool colourSafe = false;
    bool vibration = true;
    bool runnerAtBottom = false;
    bool ghosts = true;
};

Store& TheStore() {
    static Store store;
    return store;
}

constexpr float ReducedParticleShare = 0.3f;

// The engine-side switches follow the store, so whoever reads them sees the stored settings.
void ShowOnDevice(const Store& store) {
    ParticleEffect::SetCountScale(store.reducedMotion ? ReducedParticleShare : 1.0f);
    Haptics::SetEnabled(store.vibration);
}

int ClampSteps(int steps) {
    return std::clamp(steps, 0, Settings::VolumeSteps);
}

// The cast must come before the division: in integers, 7 / 10 would give 0 instead of 0.7.
double VolumeOf(int steps) {
    return static_cast<double>(steps) / Settings::VolumeSteps;
}

void WriteMembers(Store& store) {
    store.file.SetNumber(MusicKey, VolumeOf(store.musicSteps));
    store.file.SetNumber(EffectsKey, VolumeOf(store.effectsSteps));
    store.file.SetBool(MutedKey, store.muted);
    store.file.SetBool(ReducedMotionKey, store.reducedMotion);
    store.file.SetBool(ColourSafeKey, store.colourSafe);
    store.file.SetBool(VibrationKey, store.vibration);
    // Written once chosen, so a file (and a report) of someone who never touched it stays as it was.
    if (store.runnerAtBottom || store.file.Has(RunnerAtBottomKey))
        store.file.SetBool(RunnerAtBottomKey, store.runnerAtBottom);
    if (!store.ghosts || store.file.Has(GhostsKey))
        store.file.SetBool(GhostsKey, store.ghosts);
}

// A member of the wrong kind or out of range keeps its default and is named once; the rest of
// the file still counts.
void ReadVolume(Store& store, const char* key, int& steps, const std::string& path) {
    // An absent key is not an error, so the default stays without a warning.
    if (!store.file.Has(key))
        return;
    const std::optional<double> volume = store.file.Number(key);
    // The range test is negated so that NaN, which fails both comparisons, is refused as well.
    if (!volume || !(*volume >= 0.0 && *volume <= 1.0)) {
        Log::Warning("settings", path, ": ", key, " is not a volume from 0 to 1; using the default");
        return;
    }
    // Rounds to the nearest tenth, so 0.76 becomes 8 steps where a plain cast would cut 7.6 down
    // to 7.
    steps = ClampSteps(static_cast<int>(std::lround(*volume * Settings::VolumeSteps)));
}

void ReadSwitch(Store& store, const char* key, bool& value, const std::string& path) {
    if (!store.file.Has(key))
        return;
    const std::optional<bool> read = store.file.Bool(key);
    if (!read) {
        Log::Warning("settings", path, ": ", key, " is not true or false; using the default");
        return;
    }
    value = *read;
}

// The bad file is moved aside before the defaults are written over it, so it is never lost.
void SetAsideBadFile(Store& store, const std::string& path, const std::string& reason) {
    const Result<std::string> moved = JsonObjectFile::MoveAside(path, ".bad");
    if (!moved) {
        Log::Warning("settings", reason, "; using the default settings and leaving the file as it is (",
                     moved.Error(), ")");
        return;
    }
    Log::Warning("settings", reason, "; using the default settings, the file is kept as ", *moved);
    WriteMembers(store);
    const Status written = store.file.Write(path);
    if (!written) {
        Log::Error("settings", "Could not write ", path, ": ", written.Error());
        FailedWriteNotices::Failed(path, written.Error(), FailedWriteNotices::Settings);
    }
}

void Load(Store& store) {
    store = Store{};
    store.loaded = true;
    ShowOnDevice(store);
    const std::string path = Settings::Path();
    if (const std::optional<std::string> refused = Files::WhyNotReplaceable(path)) {
        Log::Error("settings", "Cannot keep the settings in ", path, ": ", *refused, "; using the defaults");
        FailedWriteNotices::Failed(path, "cannot write " + path + ": " + *refused,
                                   FailedWriteNotices::Settings);
        return;
    }
    if (!Files::Exists(path))
        return;
    Result<JsonObjectFile> read = JsonObjectFile::Read(path, Settings::MaxFileBytes);
    if (!read) {
        SetAsideBadFile(store, path, read.Error());
        return;
    }
    store.file = std::move(*read);
    ReadVolume(store, MusicKey, store.musicSteps, path);
    ReadVolume(store, EffectsKey, store.effectsSteps, path);
    ReadSwitch(store, MutedKey, store.muted, path);
    ReadSwitch(store, ReducedMotionKey, store.reducedMotion, path);
    ReadSwitch(store, ColourSafeKey, store.colourSafe, path);
    ReadSwitch(store, VibrationKey, store.vibration, path);
    ReadSwitch(store, RunnerAtBottomKey, store.runnerAtBottom, path);
    ReadSwitch(store, GhostsKey, store.ghosts, path);
    ShowOnDevice(store);
}

Store& Loaded() {
    Store& store = TheStore();
    if (!store.loaded)
        Load(store);
    return store;
}

Status Save(Store& store) {
    WriteMembers(store);
    const std::string path = Settings::Path();
    Status status = Files::CreateFolders(App::DataFolder());
    if (status)
        status = store.file.Write(path);
    if (status) {
        FailedWriteNotices::Succeeded(path);
    } else {
        Log::Error("settings", "Could not save the settings to ", path, ": ", status.Error());
        FailedWriteNotices::Failed(path, status.Error(), FailedWriteNotices::Settings);
    }
    return status;
}

}  // namespace

std::string Settings::Path() {
    return App::DataFolder() + "/settings.json";
}

float Settings::MusicVolume() {
    const Store& store = Loaded();
    return store.muted ? 0.0f : static_cast<float>(VolumeOf(store.musicSteps));
}

float Settings::EffectsVolume() {
    const Store& store = Loaded();
    return store.muted ? 0.0f : static_cast<float>(VolumeOf(store.effectsSteps));
}

int Settings::MusicSteps() {
    return Loaded().musicSteps;
}

int Settings::EffectsSteps() {
    return Loaded().effectsSteps;
}

bool Settings::Muted() {
    return Loaded().muted;
}

bool Settings::ReducedMotion() {
    return Loaded().reducedMotion;
}

bool Settings::ColourSafe() {
    return Loaded().colourSafe;
}

bool Settings::Vibration() {
    return Loaded().vibration;
}

bool Settings::KeepRunnerAtBottom() {
    return Loaded().runnerAtBottom;
}

bool Settings::Ghosts() {
    return Loaded().ghosts;
}

Status Settings::SetGhosts(bool ghosts) {
    Store& store = Loaded();
    store.ghosts = ghosts;
    return Save(store);
}

Status Settings::StepMusic(int steps) {
    Store& store = Loaded();
    // The argument is a signed change, not a new level: at 10, a step of 1 stays at 10 and is
    // still saved.
    store.musicSteps = ClampSteps(store.musicSteps + steps);
    return Save(store);
}

Status Settings::StepEffects(int steps) {
    Store& store = Loaded();
    store.effectsSteps = ClampSteps(store.effectsSteps + steps);
    return Save(store);
}

Status Settings::SetMuted(bool muted) {
    Store& store = Loaded();
    store.muted = muted;
    return Save(store);
}

Status Settings::SetReducedMotion(bool reduced) {
    Store& store = Loaded();
    store.reducedMotion = reduced;
    // Applied before saving, so the change takes effect even when the write fails.
    ShowOnDevice(store);
    return Save(store);
}

Status Settings::SetColourSafe(bool safe) {
    Store& store = Loaded();
    store.colourSafe = safe;
    return Save(store);
}

Status Settings::SetVibration(bool vibration) {
    Store& store = Loaded();
    store.vibration = vibration;
    ShowOnDevice(store);
    return Save(store);
}

Status Settings::SetKeepRunnerAtBottom(bool keep) {
    Store& store = Loaded();
    store.runnerAtBottom = keep;
    return Save(store);
}

std::string Settings::StoredJson(int indent) {
    // Works on a copy, so asking for the text leaves the live JSON object untouched.
    Store copy = Loaded();
    WriteMembers(copy);
    return copy.file.Text(indent);
}

void Settings::Forget() {
    TheStore() = Store{};
    // The device goes back to the defaults at once; the stored values return with the next load.
    ShowOnDevice(TheStore());
}
