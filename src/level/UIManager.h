#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "player/IShowsShields.h"

class Scene;
class SceneObject;
class TextLabel;

// The in-level shield buttons: `shield1` shows while one shield is held, `shield2` while two are.
struct UIbuttons {
    SceneObject* shield1 = nullptr;
    SceneObject* shield2 = nullptr;
};

// One named part of the level's interface that the level flow or a button switches on and off.
struct LevelScreen {
    std::string name;
    SceneObject* object = nullptr;
};

// The level's interface: heart counter, shield buttons and its named screens. The level flow
// uses the fade overlays "fadeIn" and "fadeOut", the "levelLostScreen", the "endLevelScreen"
// and its "dialogBut", "kissBut" and "nextBut"; any other screen (a pause) is only scene data,
// shown and hidden by ShowScreen and HideScreen bindings.
class UIManager final : public Behaviour, public IShowsShields {
public:
    std::vector<LevelScreen> screens;
    TextLabel* heartsObtained = nullptr;
    Scene* scene = nullptr;
    bool finalLevel = false;
    UIbuttons uibut;

    static constexpr std::string_view EndLevelScreen = "endLevelScreen";
    static constexpr std::string_view LevelLostScreen = "levelLostScreen";
    static constexpr std::string_view FadeIn = "fadeIn";
    static constexpr std::string_view FadeOut = "fadeOut";
    static constexpr std::string_view DialogButton = "dialogBut";
    static constexpr std::string_view KissButton = "kissBut";
    static constexpr std::string_view NextButton = "nextBut";

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnShieldSpent() override;

    void InitializeUI();
    void UpdateHearts(int hearts);
    void UpdateButtons();
    void DoFade(int id);
    void EndFade(int id);
    void EndLevelUI();
    void LevelLostUI(bool activate);
    void ActivateDialog();
    void BlackHeart();
    void ShowScreen(std::string name);
    void HideScreen(std::string name);

    // The screen of that name; null when the scene names none.
    [[nodiscard]] SceneObject* Screen(std::string_view name) const;
    // Adds a screen (scenes built in code).
    SceneObject& AddScreen(std::string name, SceneObject& object);

private:
    void SetScreenActive(std::string_view name, bool active) const;
    [[nodiscard]] int SceneIndex() const;
};
