#include "level/UIManager.h"

#include <string>

#include "level/GameManager.h"
#include "level/LevelTable.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"

namespace {

void SetActiveIfAny(SceneObject* object, bool active) {
    if (object != nullptr)
        object->SetActive(active);
}

}  // namespace

void UIManager::OnFirstFrame() {
    scene = &Engine::Current().ActiveScene();
}

void UIManager::InitializeUI() {
    SetActiveIfAny(fadeIn, false);
    SetActiveIfAny(fadeOut, false);
    UpdateHearts(0);
    UpdateButtons();
}

void UIManager::UpdateHearts(int hearts) {
    if (heartsObtained != nullptr)
        heartsObtained->SetText(std::to_string(hearts));
}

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

void UIManager::DoFade(int id) {
    if (id == 0)
        SetActiveIfAny(fadeIn, true);
    if (id == 1)
        SetActiveIfAny(fadeOut, true);
}

void UIManager::EndFade(int id) {
    if (id == 0)
        SetActiveIfAny(fadeIn, false);
    if (id == 1)
        SetActiveIfAny(fadeOut, false);
}

void UIManager::EndLevelUI() {
    SetActiveIfAny(endLevelScreen, true);
    ActivateDialog();
}

void UIManager::LevelLostUI(bool activate) {
    SetActiveIfAny(levelLostScreen, activate);
}

void UIManager::ActivateDialog() {
    const int index = SceneIndex();
    for (int k = 1; k <= 6; ++k) {
        const bool* stored = BlackHeartFlag(k - 1);
        const bool found =
            (stored != nullptr && *stored) || GameManager::BHstate[static_cast<std::size_t>(k - 1)];
        if (!found || index != k)
            continue;
        SetActiveIfAny(dialogBut, true);
        if (k == 3 && GData::AllHeartsCap1())
            finalLevel = true;
        if (k == 6 && GData::AllHeartsCap2())
            finalLevel = true;
    }
}

void UIManager::BlackHeart() {
    SetActiveIfAny(dialogBut, false);
    SetActiveIfAny(finalLevel ? kissBut : nextBut, true);
}

int UIManager::SceneIndex() const {
    // Before the first frame the active scene is still the one to ask.
    return scene != nullptr ? scene->Index() : Engine::Current().ActiveScene().Index();
}
