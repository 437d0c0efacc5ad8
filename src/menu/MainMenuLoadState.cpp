#include "menu/MainMenuLoadState.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "menu/SceneAvailability.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"

namespace {

constexpr std::size_t ChapterCount = 3;
constexpr std::size_t LevelsPerChapter = 3;

struct LevelFlags {
    bool* complete;
    bool* allHearts;
    bool* blackHeart;
    bool* timeTrial;
};

// The store's result flags of one chapter, level 1 first; the chapter operations differ only
// in this table.
struct ChapterFlags {
    LevelFlags levels[LevelsPerChapter];
};

const ChapterFlags& FlagsOfChapter(std::size_t chapter) {
    static const ChapterFlags chapters[ChapterCount] = {
        {{{&GData::level1Complete, &GData::level1TotalHC, &GData::firstBHearth, &GData::level1TimeLevelC},
          {&GData::level2Complete, &GData::level2TotalHC, &GData::secondBHearth, &GData::level2TimeLevelC},
          {&GData::level3Complete, &GData::level3TotalHC, &GData::thirdBHearth, &GData::level3TimeLevelC}}},
        {{{&GData::level1CompleteC2, &GData::level1TotalHC2, &GData::firstBHearthC2,
           &GData::level1TimeLevelC2},
          {&GData::level2CompleteC2, &GData::level2TotalHC2, &GData::secondBHearthC2,
           &GData::level2TimeLevelC2},
          {&GData::level3CompleteC2, &GData::level3TotalHC2, &GData::thirdBHearthC2,
           &GData::level3TimeLevelC2}}},
        {{{&GData::level1CompleteC3, &GData::level1TotalHC3, &GData::firstBHearthC3,
           &GData::level1TimeLevelC3},
          {&GData::level2CompleteC3, &GData::level2TotalHC3, &GData::secondBHearthC3,
           &GData::level2TimeLevelC3},
          {&GData::level3CompleteC3, &GData::level3TotalHC3, &GData::thirdBHearthC3,
           &GData::level3TimeLevelC3}}},
    };
    return chapters[chapter];
}

// Level n (0-based) of chapter c (0-based) is scene index 3c + n + 1.
int SceneIndexOf(std::size_t chapter, std::size_t level) {
    return static_cast<int>(chapter * LevelsPerChapter + level + 1);
}

// A missing reference is reported once when the menu is created; switching skips it.
void Show(SceneObject* object) {
    if (object != nullptr)
        object->SetActive(true);
}

void Hide(SceneObject* object) {
    if (object != nullptr)
        object->SetActive(false);
}

}  // namespace

void MainMenuLoadState::OnCreate() {
    data = Object().GetComponent<GData>();
    if (data == nullptr) {
        Log::Error("menu", Object().Path(),
                   "#MainMenuLoadState: no GData beside the menu; progress is neither loaded nor saved");
    }
    if (hearts == nullptr)
        Log::Error("menu", Object().Path(), "#MainMenuLoadState: no heart label (hearts)");
    bool complete = listaBotones.capitulos.size() == ChapterCount;
    for (const Level& chapter : listaBotones.capitulos)
        complete = complete && chapter.level.size() == LevelsPerChapter;
    if (!complete) {
        Log::Error("menu", Object().Path(),
                   "#MainMenuLoadState: listaBotones needs 3 chapters of 3 levels each; missing ones are "
                   "left as they are");
    }
}

void MainMenuLoadState::OnFirstFrame() {
    LockUnbuiltLevels();
    if (data != nullptr)
        data->LoadGame();
    ShowHearts();
    OnCanvasChanged();
}

void MainMenuLoadState::OnCanvasChanged() {
    ShieldCanvas();
    MagnetCanvas();
    BoostCanvas();
}

void MainMenuLoadState::UnlockChapter() {
    if (GData::level3Complete) {
        Hide(listaBotones.chapter2Locked);
        Show(listaBotones.chapter2Unlocked);
    }
    // Chapter 3 opens the way chapter 2 does: on the last level of the chapter before it.
    if (GData::level3CompleteC2) {
        Hide(listaBotones.chapter3Locked);
        Show(listaBotones.chapter3Unlocked);
    }
}

void MainMenuLoadState::Chapter1() {
    DressChapter(0);
}
void MainMenuLoadState::Chapter2() {
    DressChapter(1);
}
void MainMenuLoadState::Chapter3() {
    DressChapter(2);
}

void MainMenuLoadState::DressChapter(std::size_t chapter) {
    if (chapter >= listaBotones.capitulos.size())
        return;
    Level& entry = listaBotones.capitulos[chapter];
    const ChapterFlags& flags = FlagsOfChapter(chapter);
    const std::size_t sets = entry.level.size();

    for (std::size_t n = 0; n < LevelsPerChapter; ++n) {
        const LevelFlags& level = flags.levels[n];
        if (!*level.complete)
            continue;
        const std::size_t next = n + 1;
        // A level whose scene is not built yet keeps its locked look, whatever the flags say.
        if (next < LevelsPerChapter && next < sets && SceneAvailability::Has(SceneIndexOf(chapter, next))) {
            Show(entry.level[next].botonesLevelUnlocked);
            Hide(entry.level[next].botonesLevelLocked);
        }
        if (n >= sets)
            continue;
        Botones& own = entry.level[n];
        if (*level.allHearts)
            Show(own.completoTotalCorazon);
        if (*level.blackHeart)
            Show(own.completoCorazonNegro);
        if (*level.timeTrial)
            Show(own.completoTimeRace);
    }

    // The secret level shows once the chapter's three black hearts are stored; its badges once
    // every level of the chapter has the matching result.
    bool allBlackHearts = true;
    bool allFullClear = true;
    bool allTimeTrial = true;
    for (const LevelFlags& level : flags.levels) {
        allBlackHearts = allBlackHearts && *level.blackHeart;
        allFullClear = allFullClear && *level.complete && *level.allHearts;
        allTimeTrial = allTimeTrial && *level.complete && *level.timeTrial;
    }
    if (!allBlackHearts)
        return;
    Show(entry.secretLevel);
    if (allFullClear)
        Show(entry.secretLevelFullClear);
    if (allTimeTrial)
        Show(entry.secretLevelCronometro);
}

void MainMenuLoadState::LockUnbuiltLevels() {
    for (std::size_t chapter = 0; chapter < listaBotones.capitulos.size() && chapter < ChapterCount;
         ++chapter) {
        Level& entry = listaBotones.capitulos[chapter];
        for (std::size_t n = 0; n < entry.level.size() && n < LevelsPerChapter; ++n) {
            if (SceneAvailability::Has(SceneIndexOf(chapter, n)))
                continue;
            Show(entry.level[n].botonesLevelLocked);
            Hide(entry.level[n].botonesLevelUnlocked);
        }
    }
}

void MainMenuLoadState::BuyShield() {
    if (GData::totalCorazones < ShieldPrice)
        return;
    // A negative count (an edited save) holds no shield: a purchase must leave one in hand.
    const int held = std::max(GData::shieldCount, 0);
    if (held > 1)
        return;
    GData::shieldCount = held + 1;
    GData::totalCorazones -= ShieldPrice;
    ShieldCanvas();
    ShowHearts();
    Save();
}

void MainMenuLoadState::BuyMagnet() {
    if (!GData::permaMagnet && GData::totalCorazones < MagnetPrice)
        return;
    if (!GData::permaMagnet) {
        GData::canUseMagnet = true;
        GData::permaMagnet = true;
        GData::totalCorazones -= MagnetPrice;
        ShowHearts();
        MagnetCanvas();
        Save();
        return;
    }
    GData::canUseMagnet = !GData::canUseMagnet;
    MagnetCanvas();
    Save();
}

void MainMenuLoadState::BuyBoost() {
    if (!GData::PermanBoost && GData::totalCorazones < BoostPrice)
        return;
    if (!GData::PermanBoost) {
        GData::canBoost = true;
        GData::PermanBoost = true;
        GData::totalCorazones -= BoostPrice;
        ShowHearts();
        BoostCanvas();
        Save();
        return;
    }
    GData::canBoost = !GData::canBoost;
    BoostCanvas();
    Save();
}

void MainMenuLoadState::ShieldCanvas() {
    switch (GData::shieldCount) {
        case 0:
            Show(shopshield.botonInactivo);
            Hide(shopshield.botonActivo);
            Hide(shopshield.botonActivo2);
            break;
        case 1:
            Hide(shopshield.botonInactivo);
            Show(shopshield.botonActivo);
            Hide(shopshield.botonActivo2);
            break;
        case 2:
            Hide(shopshield.botonInactivo);
            Hide(shopshield.botonActivo);
            Show(shopshield.botonActivo2);
            break;
        default:
            // A count no purchase can reach (an edited save) keeps the scene's look.
            break;
    }
}

void MainMenuLoadState::MagnetCanvas() {
    if (GData::canUseMagnet) {
        Show(shopMagnet.botonActivo);
        Hide(shopMagnet.botonInactivo);
    } else {
        Hide(shopMagnet.botonActivo);
        Show(shopMagnet.botonInactivo);
    }
    if (GData::permaMagnet)
        Hide(shopMagnet.priceBut);
}

void MainMenuLoadState::BoostCanvas() {
    if (GData::canBoost) {
        Show(shopBoost.botonActivo);
        Hide(shopBoost.botonInactivo);
    } else {
        Hide(shopBoost.botonActivo);
        Show(shopBoost.botonInactivo);
    }
    if (GData::PermanBoost)
        Hide(shopBoost.priceBut);
}

void MainMenuLoadState::ShowHearts() {
    if (hearts != nullptr)
        hearts->SetText(std::to_string(GData::totalCorazones));
}

void MainMenuLoadState::Save() {
    if (data != nullptr)
        data->SaveGame();
}
