#include "level/UIManager.h"

#include <algorithm>

#include "level/GameManager.h"
#include "leveltable/LevelTable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"

namespace {

void SetActiveIfAny(SceneObject* object, bool active) {
    if (object != nullptr)
        object->SetActive(active);
}

bool AllBlackHeartsStored(int chapter) {
    const std::span<const LevelRow> levels = LevelTable::Chapter(chapter);
    return std::all_of(levels.begin(), levels.end(),
                       [](const LevelRow& row) { return GData::Level(row).blackHeart; });
}

}  // namespace

void UIManager::OnCreate() {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const LevelScreen& entry = screens[i];
        if (entry.object == nullptr)
            Log::Error("level", Object().Path(), "#UIManager: screen \"" + entry.name + "\" has no object");
        // Each entry is compared with the earlier ones only, so a pair of equal names is reported
        // once. Screen searches from the front, which is why the first one wins.
        for (std::size_t j = 0; j < i; ++j) {
            if (screens[j].name == entry.name) {
                Log::Error("level", Object().Path(),
                           "#UIManager: two screens are named \"" + entry.name + "\"; the first one is used");
            }
        }
    }
}

void UIManager::OnFirstFrame() {
    scene = &Engine::Current().ActiveScene();
}

void UIManager::OnShieldSpent() {
    UpdateButtons();
}

void UIManager::InitializeUI() {
    SetScreenActive(FadeIn, false);
    SetScreenActive(FadeOut, false);
    UpdateHearts(0);
    UpdateButtons();
}

void UIManager::UpdateHearts(int hearts) {
    if (heartsObtained != nullptr)
        heartsObtained->SetText(std::to_string(hearts));
}

// The two objects stand for counts and are not added up: at two shields only shield2 is visible. A
// count outside 0 to 2 leaves both as they were.
void UIManager::UpdateButtons() {
    switch (GData::shieldCount) {
        case 0:
            SetActiveIfAny(uibut.shield1, false);
            SetActiveIfAny(uibut.shield2, false);
            break;
        case 1:
            SetActiveIfAny(uibut.shield1, true);
            SetActiveIfAny(uibut.shield2, false);
            break;
        case 2:
            SetActiveIfAny(uibut.shield1, false);
            SetActiveIfAny(uibut.shield2, true);
            break;
        default:
            break;
    }
}

// Id 0 is the fade-in and id 1 the fade-out, the same numbers EndFade takes; any other id does
// nothing.
void UIManager::DoFade(int id) {
    if (id == 0)
        SetScreenActive(FadeIn, true);
    if (id == 1)
        SetScreenActive(FadeOut, true);
}

void UIManager::EndFade(int id) {
    if (id == 0)
        SetScreenActive(FadeIn, false);
    if (id == 1)
        SetScreenActive(FadeOut, false);
}

void UIManager::EndLevelUI() {
    SetScreenActive(EndLevelScreen, true);
    ActivateDialog();
}

void UIManager::LevelLostUI(bool activate) {
    SetScreenActive(LevelLostScreen, activate);
}

void UIManager::ActivateDialog() {
    const LevelRow* level = LevelTable::ByScene(SceneIndex());
    if (level == nullptr || !level->dialog)
        return;
    const bool found =
        GData::Level(*level).blackHeart || GameManager::BHstate[static_cast<std::size_t>(level->blackHeart)];
    if (!found)
        return;
    SetScreenActive(DialogButton, true);
    // The last level of a chapter whose black hearts are all stored ends with the kiss.
    const std::span<const LevelRow> chapter = LevelTable::Chapter(level->chapter);
    if (&chapter.back() == level && AllBlackHeartsStored(level->chapter))
        finalLevel = true;
}

// Relies on ActivateDialog having run before; without it finalLevel is still at its default and
// the next button appears.
void UIManager::BlackHeart() {
    SetScreenActive(DialogButton, false);
    SetScreenActive(finalLevel ? KissButton : NextButton, true);
}

void UIManager::ShowScreen(std::string name) {
    SceneObject* screen = Screen(name);
    // An entry that exists but has no object also ends up here, since Screen returns null for
    // both.
    if (screen == nullptr) {
        Log::Error("level", Object().Path(), "#UIManager: no screen named \"" + name + "\"");
        return;
    }
    screen->SetActive(true);
}

void UIManager::HideScreen(std::string name) {
    SceneObject* screen = Screen(name);
    if (screen == nullptr) {
        Log::Error("level", Object().Path(), "#UIManager: no screen named \"" + name + "\"");
        return;
    }
    screen->SetActive(false);
}

SceneObject* UIManager::Screen(std::string_view name) const {
    for (const LevelScreen& entry : screens) {
        if (entry.name == name)
            return entry.object;
    }
    return nullptr;
}

SceneObject& UIManager::AddScreen(std::string name, SceneObject& object) {
    screens.push_back({std::move(name), &object});
    return object;
}

// Quiet on purpose for the level flow's own screens: a scene may leave some of them out.
void UIManager::SetScreenActive(std::string_view name, bool active) const {
    SetActiveIfAny(Screen(name), active);
}

int UIManager::SceneIndex() const {
    // Before the first frame the active scene is still the one to ask.
    return scene != nullptr ? scene->Index() : Engine::Current().ActiveScene().Index();
}
