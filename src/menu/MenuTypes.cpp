#include "menu/MenuTypes.h"

#include "menu/Botones.h"
#include "menu/BotonesList.h"
#include "menu/Consejos.h"
#include "menu/DesktopOnly.h"
#include "menu/Level.h"
#include "menu/LevelManager.h"
#include "menu/Logro.h"
#include "menu/MainMenuLoadState.h"
#include "menu/MenuScreens.h"
#include "menu/ShopBoost.h"
#include "menu/ShopMagnet.h"
#include "menu/ShopShield.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

namespace {

void RegisterMenuRecords(TypeRegistry& registry) {
    registry.Record<Botones>("Botones")
        .Field("botonesLevelLocked", &Botones::botonesLevelLocked)
        .Field("botonesLevelUnlocked", &Botones::botonesLevelUnlocked)
        .Field("completoTotalCorazon", &Botones::completoTotalCorazon)
        .Field("completoCorazonNegro", &Botones::completoCorazonNegro)
        .Field("completoTimeRace", &Botones::completoTimeRace)
        .Field("bestTime", &Botones::bestTime)
        .Field("mostHearts", &Botones::mostHearts);
    registry.Record<Level>("Level")
        .Field("level", &Level::level)
        .Field("secretLevel", &Level::secretLevel)
        .Field("secretLevelFullClear", &Level::secretLevelFullClear)
        .Field("secretLevelCronometro", &Level::secretLevelCronometro)
        .Field("lockedEntry", &Level::lockedEntry)
        .Field("openEntry", &Level::openEntry);
    registry.Record<BotonesList>("BotonesList").Field("capitulos", &BotonesList::capitulos);
    registry.Record<ShopShield>("ShopShield")
        .Field("botonInactivo", &ShopShield::botonInactivo)
        .Field("botonActivo", &ShopShield::botonActivo)
        .Field("botonActivo2", &ShopShield::botonActivo2)
        .Field("priceDimmed", &ShopShield::priceDimmed);
    registry.Record<ShopMagnet>("ShopMagnet")
        .Field("botonInactivo", &ShopMagnet::botonInactivo)
        .Field("botonActivo", &ShopMagnet::botonActivo)
        .Field("priceBut", &ShopMagnet::priceBut)
        .Field("priceDimmed", &ShopMagnet::priceDimmed);
    registry.Record<ShopBoost>("ShopBoost")
        .Field("botonInactivo", &ShopBoost::botonInactivo)
        .Field("botonActivo", &ShopBoost::botonActivo)
        .Field("priceBut", &ShopBoost::priceBut)
        .Field("priceDimmed", &ShopBoost::priceDimmed);
    registry.Record<Logro>("Logro")
        .Field("nombreLogro", &Logro::nombreLogro)
        .Field("idLogro", &Logro::idLogro);
}

void RegisterMenuBehaviours(TypeRegistry& registry) {
    registry.Component<MainMenuLoadState>("MainMenuLoadState")
        .Field("listaBotones", &MainMenuLoadState::listaBotones)
        .Field("shopshield", &MainMenuLoadState::shopshield)
        .Field("shopMagnet", &MainMenuLoadState::shopMagnet)
        .Field("shopBoost", &MainMenuLoadState::shopBoost)
        .Field("hearts", &MainMenuLoadState::hearts)
        .Field("screens", &MainMenuLoadState::screens)
        .Operation("OnCanvasChanged", &MainMenuLoadState::OnCanvasChanged)
        .Operation("UnlockChapter", &MainMenuLoadState::UnlockChapter)
        .Operation("Chapter", &MainMenuLoadState::Chapter)
        .Operation("BuyShield", &MainMenuLoadState::BuyShield)
        .Operation("BuyMagnet", &MainMenuLoadState::BuyMagnet)
        .Operation("BuyBoost", &MainMenuLoadState::BuyBoost)
        .Operation("ShieldCanvas", &MainMenuLoadState::ShieldCanvas)
        .Operation("MagnetCanvas", &MainMenuLoadState::MagnetCanvas)
        .Operation("BoostCanvas", &MainMenuLoadState::BoostCanvas);
    registry.Component<LevelManager>("LevelManager")
        .Field("screens", &LevelManager::screens)
        .Field("loadProblem", &LevelManager::loadProblem)
        .Operation("Level", &LevelManager::Level)
        .Operation("WaitforAnim", &LevelManager::WaitforAnim)
        .Operation("Quit", &LevelManager::Quit);
    registry.Component<Consejos>("Consejos")
        .Field("consejos", &Consejos::consejos)
        .Field("consejoText", &Consejos::consejoText);
    registry.Component<MenuScreens>("MenuScreens").Operation("Show", &MenuScreens::Show);
    registry.Component<DesktopOnly>("DesktopOnly");
}

}  // namespace

void RegisterMenuTypes(TypeRegistry& registry) {
    RegisterMenuRecords(registry);
    RegisterMenuBehaviours(registry);
}
