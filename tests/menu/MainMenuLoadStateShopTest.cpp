#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/RunState.h"
#include "menu/MainMenuLoadState.h"
#include "menu/MenuFixture.h"
#include "platform/core/EventLog.h"
#include "progress/GData.h"
#include "progress/Save.h"

namespace {

class Shop : public MenuTest {};

TEST_F(Shop, ShieldCostsTwentyHeartsAndAtMostTwoAreHeld) {
    struct Case {
        const char* name;
        int hearts, held;
        int heartsAfter, heldAfter;
        // Decides whether a new heart text, one save event and a save file are expected, or none
        // of these.
        bool bought;
    };
    // The two edited-save rows fix the limits: a count of 5 is left at 5, not cut to 2, while -3
    // becomes 1 rather than -2.
    const Case cases[] = {
        {"exactly the price", 20, 0, 0, 1, true},
        {"one heart short", 19, 0, 19, 0, false},
        {"no hearts", 0, 0, 0, 0, false},
        {"a gift shield held counts: one more can be bought", 100, 1, 80, 2, true},
        {"two held", 1000, 2, 1000, 2, false},
        {"more than two from an edited save", 1000, 5, 1000, 5, false},
        {"a negative count from an edited save buys one shield, not none", 50, -3, 30, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunState();
        // The first frame loads the save file over the store, so one left by an earlier case would
        // win. After the first case it would hold 0 hearts and 1 shield, replacing the 19 hearts
        // of the second.
        std::filesystem::remove(folder + "/Saved.data");
        GData::totalCorazones = c.hearts;
        GData::shieldCount = c.held;
        MenuScene menu;
        menu.Open();
        // Opening has already written the heart count, so a marker text is needed to tell whether
        // the buy wrote the label again. Clearing the log likewise leaves only the buy's own save
        // events to count.
        menu.hearts->SetText("untouched");
        EventLog::Clear();

        menu.menu->BuyShield();
        EXPECT_EQ(GData::totalCorazones, c.heartsAfter);
        EXPECT_EQ(GData::shieldCount, c.heldAfter);
        EXPECT_EQ(menu.hearts->Text(), c.bought ? std::to_string(c.heartsAfter) : "untouched");
        EXPECT_EQ(EventLog::Count("save"), c.bought ? 1 : 0);
        EXPECT_EQ(SaveFileExists(), c.bought);
        if (c.bought) {
            const std::optional<SaveData> saved = Save::LoadData();
            // Stops the test here when nothing could be loaded, because the lines below
            // dereference the optional.
            ASSERT_TRUE(saved.has_value());
            EXPECT_EQ(saved->corazonesTotal, c.heartsAfter);
            EXPECT_EQ(saved->shieldCount, c.heldAfter);
        }
        const ShopShield& look = menu.menu->shopshield;
        if (c.heldAfter > 2)
            continue;  // no look for such a count: the scene's stays
        // For a count of 0, 1 or 2 exactly one of the three objects shows.
        EXPECT_EQ(look.botonInactivo->IsActiveSelf(), c.heldAfter == 0);
        EXPECT_EQ(look.botonActivo->IsActiveSelf(), c.heldAfter == 1);
        EXPECT_EQ(look.botonActivo2->IsActiveSelf(), c.heldAfter == 2);
    }
}

TEST_F(Shop, BuyingTwoShieldsThenAThirdIsRefused) {
    // Two shields cost 40 and leave 25, which would still pay for a third, so the refusal can only
    // come from the limit of two.
    GData::totalCorazones = 65;
    MenuScene menu;
    menu.Open();
    menu.menu->BuyShield();
    menu.menu->BuyShield();
    menu.menu->BuyShield();
    EXPECT_EQ(GData::shieldCount, 2);
    EXPECT_EQ(GData::totalCorazones, 25);
    EXPECT_EQ(menu.hearts->Text(), "25");
    EXPECT_EQ(EventLog::Count("save"), 2);
}

// The magnet and the boost follow the same rules with their own price and flags.
struct Good {
    const char* name;
    int price;
    // The flags are static members, so plain pointers reach them and one test body can serve both
    // goods.
    bool* owned;
    bool* switchedOn;
    void (MainMenuLoadState::*buy)();
    // Each row sets exactly one of these two, because the magnet and the boost keep their looks in
    // different types. LookOf picks by magnetLook and uses boostLook unchecked when that is null,
    // so a new row must fill one of them.
    ShopMagnet MainMenuLoadState::*magnetLook;
    ShopBoost MainMenuLoadState::*boostLook;
};

struct GoodLook {
    SceneObject* off;
    SceneObject* on;
    SceneObject* price;
};

// Brings both look types to one shape. The objects belong to the scene, so the result must not be
// used after its MenuScene is gone.
GoodLook LookOf(const Good& good, const MainMenuLoadState& menu) {
    if (good.magnetLook != nullptr) {
        const ShopMagnet& look = menu.*good.magnetLook;
        return {look.botonInactivo, look.botonActivo, look.priceBut};
    }
    const ShopBoost& look = menu.*good.boostLook;
    return {look.botonInactivo, look.botonActivo, look.priceBut};
}

const Good Goods[] = {
    {"magnet", 300, &GData::permaMagnet, &GData::canUseMagnet, &MainMenuLoadState::BuyMagnet,
     &MainMenuLoadState::shopMagnet, nullptr},
    {"boost", 500, &GData::PermanBoost, &GData::canBoost, &MainMenuLoadState::BuyBoost, nullptr,
     &MainMenuLoadState::shopBoost},
};

TEST_F(Shop, MagnetAndBoostAreBoughtOnceThenSwitchedWithoutChargingAgain) {
    for (const Good& good : Goods) {
        SCOPED_TRACE(good.name);
        ResetRunState();
        std::filesystem::remove(folder + "/Saved.data");
        // That is 299 for the magnet and 499 for the boost, so the first attempt has to leave
        // everything as it was.
        GData::totalCorazones = good.price - 1;
        MenuScene menu;
        menu.Open();
        const GoodLook look = LookOf(good, *menu.menu);
        menu.hearts->SetText("untouched");
        EventLog::Clear();

        (menu.menu->*good.buy)();  // one heart short
        EXPECT_FALSE(*good.owned);
        EXPECT_FALSE(*good.switchedOn);
        EXPECT_EQ(GData::totalCorazones, good.price - 1);
        EXPECT_EQ(menu.hearts->Text(), "untouched");
        EXPECT_EQ(EventLog::Count("save"), 0);
        EXPECT_FALSE(SaveFileExists());
        EXPECT_TRUE(look.price->IsActiveSelf());

        // The extra 7 makes the remainder the same for both goods: 307 - 300 and 507 - 500. It is
        // also far below either price, so the later presses can work only through ownership.
        GData::totalCorazones = good.price + 7;
        (menu.menu->*good.buy)();
        EXPECT_TRUE(*good.owned);
        EXPECT_TRUE(*good.switchedOn);
        EXPECT_EQ(GData::totalCorazones, 7);
        EXPECT_EQ(menu.hearts->Text(), "7");
        EXPECT_EQ(EventLog::Count("save"), 1);
        EXPECT_TRUE(look.on->IsActiveSelf());
        EXPECT_FALSE(look.off->IsActiveSelf());
        EXPECT_FALSE(look.price->IsActiveSelf());

        // Owned: presses switch it off and on, save each time, and never charge, even below the price.
        menu.hearts->SetText("untouched");
        for (int press = 1; press <= 4; ++press) {
            SCOPED_TRACE(testing::Message() << "press " << press << " after buying");
            (menu.menu->*good.buy)();
            // Buying leaves the good switched on, so odd presses turn it off and even ones on;
            // four presses make two full rounds.
            const bool on = press % 2 == 0;
            EXPECT_EQ(*good.switchedOn, on);
            EXPECT_TRUE(*good.owned);
            EXPECT_EQ(GData::totalCorazones, 7);
            EXPECT_EQ(menu.hearts->Text(), "untouched");
            // The purchase saved once and each press adds one more, giving 5 after the fourth.
            EXPECT_EQ(EventLog::Count("save"), 1 + press);
            EXPECT_EQ(look.on->IsActiveSelf(), on);
            EXPECT_EQ(look.off->IsActiveSelf(), !on);
            EXPECT_FALSE(look.price->IsActiveSelf());
            const std::optional<SaveData> saved = Save::LoadData();
            ASSERT_TRUE(saved.has_value());
            // A set magnetLook marks the magnet's row, and so tells which saved flag to compare.
            EXPECT_EQ(good.magnetLook != nullptr ? saved->canUseMagnet : saved->canBoost, on);
            EXPECT_EQ(saved->corazonesTotal, 7);
        }
    }
}

TEST_F(Shop, APurchaseIsStillThereOnTheNextVisit) {
    // 900 - 20 - 300 - 500 leaves 80, the text expected on the second visit. The second BuyMagnet
    // call costs nothing, as the magnet is owned by then.
    GData::totalCorazones = 900;
    {
        MenuScene menu;
        menu.Open();
        menu.menu->BuyShield();
        menu.menu->BuyMagnet();
        menu.menu->BuyMagnet();  // switched off again
        menu.menu->BuyBoost();
    }
    ResetRunState();  // as after a restart: only the file remains
    MenuScene menu;
    menu.Open();
    EXPECT_EQ(menu.hearts->Text(), "80");
    EXPECT_TRUE(menu.menu->shopshield.botonActivo->IsActiveSelf());
    EXPECT_FALSE(menu.menu->shopshield.botonInactivo->IsActiveSelf());
    EXPECT_FALSE(menu.menu->shopMagnet.priceBut->IsActiveSelf());
    EXPECT_TRUE(menu.menu->shopMagnet.botonInactivo->IsActiveSelf());
    EXPECT_FALSE(menu.menu->shopMagnet.botonActivo->IsActiveSelf());
    EXPECT_FALSE(menu.menu->shopBoost.priceBut->IsActiveSelf());
    EXPECT_TRUE(menu.menu->shopBoost.botonActivo->IsActiveSelf());
}

TEST_F(Shop, AShieldCountNoPurchaseCanReachLeavesTheShieldDisplayAsTheSceneShowsIt) {
    struct Case {
        int count;
        bool none, one, two;
    };
    // The scene here shows an unusual mix, so "unchanged" is told apart from any count's look.
    const Case cases[] = {
        {-1, true, true, false}, {3, true, true, false},  {99, true, true, false},
        {0, true, false, false}, {1, false, true, false}, {2, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shieldCount " << c.count);
        ResetRunState();
        GData::shieldCount = c.count;
        MenuScene menu;
        // The mix has to be set before Open, because the first frame is what applies the count.
        // The first three rows expect exactly this mix back, the others the single look of their
        // count.
        const ShopShield& look = menu.menu->shopshield;
        look.botonInactivo->SetActive(true);
        look.botonActivo->SetActive(true);
        look.botonActivo2->SetActive(false);
        menu.Open();
        EXPECT_EQ(look.botonInactivo->IsActiveSelf(), c.none);
        EXPECT_EQ(look.botonActivo->IsActiveSelf(), c.one);
        EXPECT_EQ(look.botonActivo2->IsActiveSelf(), c.two);
    }
}

TEST_F(Shop, PriceTagsKeepTheScenesStateUntilBought) {
    MenuScene menu;
    menu.menu->shopMagnet.priceBut->SetActive(false);  // a scene may hide it; the shop never shows it
    menu.Open();
    EXPECT_FALSE(menu.menu->shopMagnet.priceBut->IsActiveSelf());
    EXPECT_TRUE(menu.menu->shopBoost.priceBut->IsActiveSelf());
    // A canvas change must not bring the hidden tag back or hide the one still shown.
    menu.menu->OnCanvasChanged();
    EXPECT_FALSE(menu.menu->shopMagnet.priceBut->IsActiveSelf());
    EXPECT_TRUE(menu.menu->shopBoost.priceBut->IsActiveSelf());
}

}  // namespace
