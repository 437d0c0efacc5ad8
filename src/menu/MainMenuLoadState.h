#pragma once

#include <cstddef>

#include "menu/BotonesList.h"
#include "menu/ShopBoost.h"
#include "menu/ShopMagnet.h"
#include "menu/ShopShield.h"
#include "platform/core/Behaviour.h"

class GData;
class MenuScreens;
class TextLabel;

// The main menu: the banked hearts, the chapter and level select and the shop. Every visit
// starts from the scene's look; the operations only open levels and show badges, except that a
// level whose scene is not built yet is shown locked from the first frame on. Back from a
// level, the menu opens on that chapter's level panel.
class MainMenuLoadState final : public Behaviour {
public:
    BotonesList listaBotones;
    ShopShield shopshield;
    ShopMagnet shopMagnet;
    ShopBoost shopBoost;
    TextLabel* hearts = nullptr;
    MenuScreens* screens = nullptr;

    static constexpr int ShieldPrice = 20;
    static constexpr int MagnetPrice = 300;
    static constexpr int BoostPrice = 500;

    void OnCreate() override;
    void OnFirstFrame() override;

    void OnCanvasChanged();
    void UnlockChapter();
    // Dresses the chapter's (from 1) level panel from the save.
    void Chapter(int chapter);

    void BuyShield();
    void BuyMagnet();
    void BuyBoost();
    void ShieldCanvas();
    void MagnetCanvas();
    void BoostCanvas();

    // Chapters count from 1; each opens by its row's lock: from the start, or once the chapter
    // before it is open and its last level complete.
    [[nodiscard]] static bool IsChapterOpen(int chapter);

    [[nodiscard]] GData* Data() const { return data; }

private:
    void DressChapter(std::size_t chapter);
    void LockUnbuiltLevels();
    void OpenChapterAsked();
    void ShowHearts();
    void Save();

    GData* data = nullptr;
};
