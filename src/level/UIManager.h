#pragma once

#include "platform/core/Behaviour.h"

class Scene;
class SceneObject;
class TextLabel;

// The in-level shield buttons: `shield1` shows while one shield is held, `shield2` while two are.
struct UIbuttons {
    SceneObject* shield1 = nullptr;
    SceneObject* shield2 = nullptr;
};

// The level's interface: heart counter, shield buttons, fade overlays, the level-lost
// screen and the end-of-level screen with its dialog, next and kiss buttons.
class UIManager final : public Behaviour {
public:
    SceneObject* endLevelScreen = nullptr;
    SceneObject* levelLostScreen = nullptr;
    SceneObject* fadeIn = nullptr;
    SceneObject* fadeOut = nullptr;
    TextLabel* heartsObtained = nullptr;
    Scene* scene = nullptr;
    SceneObject* dialogBut = nullptr;
    SceneObject* kissBut = nullptr;
    SceneObject* nextBut = nullptr;
    bool finalLevel = false;
    UIbuttons uibut;

    void OnFirstFrame() override;

    void InitializeUI();
    void UpdateHearts(int hearts);
    void UpdateButtons();
    void DoFade(int id);
    void EndFade(int id);
    void EndLevelUI();
    void LevelLostUI(bool activate);
    void ActivateDialog();
    void BlackHeart();

private:
    [[nodiscard]] int SceneIndex() const;
};
