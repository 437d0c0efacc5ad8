#include "menu/MainMenuLoadState.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "leveltable/LevelTable.h"
#include "menu/LevelManager.h"
#include "menu/MenuScreens.h"
#include "menu/SceneAvailability.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"
#include "timetrial/TimeText.h"

namespace {

// Menu chapters count from 0, the level table's from 1.
std::span<const LevelRow> LevelsOfChapter(std::size_t chapter) {
    // Menu index 0 asks for table chapter 1, index 2 for chapter 3.
    return LevelTable::Chapter(static_cast<int>(chapter) + 1);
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

// A price the banked hearts do not reach is shown dimmed, so a press that buys nothing is expected.
void DimPrice(SceneObject* cover, int price) {
    // A balance equal to the price is enough: 50 hearts against a price of 50 leave the cover off,
    // which agrees with the test in the Buy methods.
    if (cover != nullptr)
        cover->SetActive(GData::totalCorazones < price);
}

// The card's best time and most hearts, blank before the level's first finish.
void ShowRecords(const Botones& card, const LevelProgress& level) {
    // A level finished before its records were kept shows none until its next finish.
    if (card.bestTime != nullptr)
        card.bestTime->SetText(level.bestTime > 0.0f ? "Best " + TimeText(level.bestTime) : std::string());
    if (card.mostHearts != nullptr)
        card.mostHearts->SetText(level.finishes > 0 ? "Hearts " + std::to_string(level.mostHearts)
                                                    : std::string());
}

// Each card shows its records and badges, and a complete level opens the card after it.
void DressLevelCards(Level& entry, std::span<const LevelRow> levels) {
    const std::size_t sets = entry.level.size();
    for (std::size_t n = 0; n < levels.size(); ++n) {
        const LevelProgress& level = GData::Level(levels[n]);
        if (n < sets)
            ShowRecords(entry.level[n], level);
        if (!level.complete)
            continue;
        const std::size_t next = n + 1;
        // A level whose scene is not built yet keeps its locked look, whatever the flags say.
        if (next < levels.size() && next < sets && SceneAvailability::Has(levels[next].scene)) {
            Show(entry.level[next].botonesLevelUnlocked);
            Hide(entry.level[next].botonesLevelLocked);
        }
        if (n >= sets)
            continue;
        Botones& own = entry.level[n];
        if (level.allHearts)
            Show(own.completoTotalCorazon);
        if (level.blackHeart)
            Show(own.completoCorazonNegro);
        if (level.timeTrial)
            Show(own.completoTimeRace);
    }
}

// The secret level shows once the chapter's three black hearts are stored; its badges once
// every level of the chapter has the matching result.
void DressSecretLevel(Level& entry, std::span<const LevelRow> levels) {
    bool allBlackHearts = true;
    bool allFullClear = true;
    bool allTimeTrial = true;
    for (const LevelRow& row : levels) {
        const LevelProgress& level = GData::Level(row);
        allBlackHearts = allBlackHearts && level.blackHeart;
        allFullClear = allFullClear && level.complete && level.allHearts;
        allTimeTrial = allTimeTrial && level.complete && level.timeTrial;
    }
    if (!allBlackHearts)
        return;
    Show(entry.secretLevel);
    if (allFullClear)
        Show(entry.secretLevelFullClear);
    if (allTimeTrial)
        Show(entry.secretLevelCronometro);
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
    const auto chapters = static_cast<std::size_t>(LevelTable::ChapterCount());
    bool complete = listaBotones.capitulos.size() == chapters;
    // Once complete is false the right side is skipped, so a list with the wrong number of
    // chapters does not ask the table for a chapter it lacks.
    for (std::size_t c = 0; c < listaBotones.capitulos.size(); ++c)
        complete = complete && listaBotones.capitulos[c].level.size() == LevelsOfChapter(c).size();
    if (!complete) {
        Log::Error("menu", Object().Path(),
                   "#MainMenuLoadState: listaBotones needs a button set for every level of every chapter in "
                   "the level table; missing ones are left as they are");
    }
}

// LoadGame has to come before the three calls below it, which all read what it fills in. Without a
// GData they show the statics as they stand.
void MainMenuLoadState::OnFirstFrame() {
    LockUnbuiltLevels();
    if (data != nullptr)
        data->LoadGame();
    ShowHearts();
    OnCanvasChanged();
    OpenChapterAsked();
}

void MainMenuLoadState::OpenChapterAsked() {
    const int chapter = std::exchange(LevelManager::chapterToOpen, 0);
    if (chapter == 0 || !IsChapterOpen(chapter) || screens == nullptr)
        return;
    // As the title screen's PLAY and the chapter's OPEN would: every chapter dressed, then the panel.
    UnlockChapter();
    for (std::size_t c = 0; c < listaBotones.capitulos.size(); ++c)
        DressChapter(c);
    const std::string_view panel = LevelTable::ChapterOf(chapter).panel;
    if (!panel.empty())
        screens->Show(std::string(panel));
}

void MainMenuLoadState::OnCanvasChanged() {
    ShieldCanvas();
    MagnetCanvas();
    BoostCanvas();
}

void MainMenuLoadState::UnlockChapter() {
    for (std::size_t c = 0; c < listaBotones.capitulos.size(); ++c) {
        if (!IsChapterOpen(static_cast<int>(c) + 1))
            continue;
        Hide(listaBotones.capitulos[c].lockedEntry);
        Show(listaBotones.capitulos[c].openEntry);
    }
}

bool MainMenuLoadState::IsChapterOpen(int chapter) {
    if (chapter < 1 || chapter > LevelTable::ChapterCount())
        return false;
    if (LevelTable::ChapterOf(chapter).lock == ChapterLock::Open)
        return true;
    // An edited save may complete a chapter's last level while the chapter itself stays shut:
    // that opens nothing after it.
    const std::span<const LevelRow> before = LevelTable::Chapter(chapter - 1);
    return IsChapterOpen(chapter - 1) && !before.empty() && GData::Level(before.back()).complete;
}

void MainMenuLoadState::Chapter(int chapter) {
    if (chapter >= 1)
        DressChapter(static_cast<std::size_t>(chapter) - 1);
}

void MainMenuLoadState::DressChapter(std::size_t chapter) {
    if (chapter >= listaBotones.capitulos.size())
        return;
    Level& entry = listaBotones.capitulos[chapter];
    const std::span<const LevelRow> levels = LevelsOfChapter(chapter);
    DressLevelCards(entry, levels);
    DressSecretLevel(entry, levels);
}

// Covers what DressChapter does not reach: the first level of a chapter has no level before it to
// unlock it, so its look comes from the scene and must be locked here if its scene is unavailable.
void MainMenuLoadState::LockUnbuiltLevels() {
    for (std::size_t chapter = 0; chapter < listaBotones.capitulos.size(); ++chapter) {
        Level& entry = listaBotones.capitulos[chapter];
        const std::span<const LevelRow> levels = LevelsOfChapter(chapter);
        for (std::size_t n = 0; n < entry.level.size() && n < levels.size(); ++n) {
            if (SceneAvailability::Has(levels[n].scene))
                continue;
            Show(entry.level[n].botonesLevelLocked);
            Hide(entry.level[n].botonesLevelUnlocked);
        }
    }
}

// Raises the count by one per purchase, up to two: 0 becomes 1, 1 becomes 2, and at 2 the press
// changes nothing and costs nothing. A count of -3 is taken as 0 and becomes 1.
void MainMenuLoadState::BuyShield() {
    if (GData::totalCorazones < ShieldPrice)
        return;
    // A negative count (an edited save) holds no shield: a purchase must leave one in hand.
    const int held = std::max(GData::shieldCount, 0);
    if (held > 1)
        return;
    GData::shieldCount = held + 1;
    GData::totalCorazones -= ShieldPrice;
    // Drawn after the price is taken, because the dimming compares the new balance with the price.
    ShieldCanvas();
    ShowHearts();
    Save();
}

// The first press pays and switches the magnet on; once permaMagnet is set, each press is a free
// on and off switch whatever the balance. The price test therefore applies only before the
// purchase.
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

// Works as BuyMagnet does, with PermanBoost for owned and canBoost for switched on.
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

// Exactly one of the three buttons is shown for a count of 0, 1 or 2; the price is dimmed for any
// count.
void MainMenuLoadState::ShieldCanvas() {
    DimPrice(shopshield.priceDimmed, ShieldPrice);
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
    DimPrice(shopMagnet.priceDimmed, MagnetPrice);
    if (GData::canUseMagnet) {
        Show(shopMagnet.botonActivo);
        Hide(shopMagnet.botonInactivo);
    } else {
        Hide(shopMagnet.botonActivo);
        Show(shopMagnet.botonInactivo);
    }
    // Owned for good, so the price button goes even while the magnet is switched off.
    if (GData::permaMagnet)
        Hide(shopMagnet.priceBut);
}

void MainMenuLoadState::BoostCanvas() {
    DimPrice(shopBoost.priceDimmed, BoostPrice);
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

// Without a GData a purchase still holds in the statics but is not written.
void MainMenuLoadState::Save() {
    if (data != nullptr)
        data->SaveGame();
}
