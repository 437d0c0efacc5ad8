#!/usr/bin/env python3
"""Writes assets/scenes/menu.json, the main menu (scene index 0).

The menu repeats itself (three chapters of three level cards, three shop cards), so it is
generated. Run from anywhere: python3 tools/make_menu.py [--check]
--check exits 1 when the committed file differs from what this script writes.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_writer import (call, chapter_levels, chapter_of, chapter_row, chapters, check_requested,  # noqa: E402
                          json_text,
                          level_in_chapter, ref, write_or_check)
from settings_screen import settings_screen  # noqa: E402
from ui_writer import SMALL, WHITE, backdrop, fill, image, obj, rect, right, text  # noqa: E402

# Palette
PINK = [1.0, 0.45, 0.65, 1.0]
PINK_HEART = [1.0, 0.35, 0.6, 1.0]
BLACK_HEART = [0.12, 0.1, 0.14, 1.0]
GOLD = [1.0, 0.78, 0.25, 1.0]
SKY = [0.45, 0.75, 1.0, 1.0]
SHIELD = [0.4, 0.8, 1.0, 1.0]
GREEN = [0.35, 0.8, 0.5, 1.0]
GREY = [0.72, 0.7, 0.76, 1.0]
DARK_TEXT = [0.25, 0.15, 0.3, 1.0]
SOFT_TEXT = [0.45, 0.35, 0.5, 1.0]
CARD = [1.0, 1.0, 1.0, 0.95]
GHOST = [0.25, 0.15, 0.3, 0.12]
NO_SHADOW = [0, 0, 0, 0]

TIPS = [
    "Touch the left or right half of the screen\nto steer. On a keyboard, use A and D.",
    "Pink hearts are banked when you reach the finish line.\nSpend them in the shop.",
    "Every level hides one black heart.\nCross a checkpoint after taking it to keep it.",
    "A shield takes one hit for you.\nYou can hold two at a time.",
    "The magnet pulls nearby hearts towards you.\nBuy it once, then switch it on in the shop.",
    "Take every pink heart of a level\nto earn its heart badge.",
    "Finish a level in time trial\nto earn its clock badge.",
    "Find the three black hearts of a chapter\nto reveal its secret level.",
    "Fell a few times in a row?\nA gift shield may be waiting for you.",
    "The speed boost makes you steer faster.\nSwitch it off in the shop whenever you like.",
]


# ---- building blocks -------------------------------------------------------------------

def screen(name):
    """A binding that shows one screen of the menu and hides the others."""
    return {"target": "Canvas/Screens#MenuScreens", "call": "Show", "arg": name}


CLICK = {"target": "ClickSound#SoundSource", "call": "Play"}


def button(name, caption, r, color, bindings, caption_size=40, caption_color=WHITE, corner=None, children=None,
           active=True, extra=None):
    h = r["size"][1]
    bindings = [CLICK] + bindings
    kids = [text(name + "Caption", caption, fill(), caption_size, caption_color, shadow=NO_SHADOW)] if caption else []
    kids += children or []
    return obj(name, [r, image(color, corner=corner if corner is not None else h / 2),
                      {"type": "Button", "onPress": bindings}] + (extra or []), kids, active=active)


def icon(name, shape, color, r, active=True, children=None, outline=None, outline_width=0):
    return obj(name, [r, image(color, shape=shape, outline=outline, outline_width=outline_width, preserve=True)],
               children, active=active)


def padlock(name, r, color=GREY):
    """A padlock drawn from a ring (the shackle) and a rounded body."""
    return obj(name, [r], [
        icon(name + "Shackle", "ring", color, rect((0.5, 0.3), (50, 50))),
        obj(name + "Body", [rect((0.5, 0.66), (64, 48)), image(color, corner=10)]),
    ])


def clock(name, r, color=GOLD, active=True):
    """The time-trial badge: a clock face with two hands."""
    return obj(name, [r, image(color, shape="circle", preserve=True)], [
        obj(name + "Face", [rect((0.5, 0.5), (34, 34)), image(WHITE, shape="circle")]),
        obj(name + "Hour", [rect((0.5, 0.5), (4, 12), position=(0, -5)), image(DARK_TEXT, corner=2)]),
        obj(name + "Minute", [rect((0.5, 0.5), (12, 4), position=(5, 0)), image(DARK_TEXT, corner=2)]),
    ], active=active)


# ---- the screens ---------------------------------------------------------------------------

CANVAS = "Canvas"
SCREENS = CANVAS + "/Screens"


def title_screen():
    return obj("TitleScreen", [fill()], [
        icon("TitleHeart", "heart", [1, 1, 1, 0.12], rect((0.5, 0.3), (520, 520))),
        text("Title", "HEART RUN", rect((0.5, 0.26), (1000, 140)), 120, WHITE,
             shadow=[0.3, 0.05, 0.2, 0.6]),
        # Two lines, so the subtitle fits a phone held upright.
        text("Subtitle", "Run the tunnels, catch the hearts,\noutrun the villain",
             rect((0.5, 0.4), (640, 84)), 30, [1, 0.9, 0.96, 1]),
        button("PlayButton", "PLAY", rect((0.5, 0.56), (380, 100)), PINK, [
            call("GM#MainMenuLoadState", "UnlockChapter"),
        ] + [call("GM#MainMenuLoadState", "Chapter", c) for c in chapters()] + [
            screen("ChapterSelect"),
        ], caption_size=52),
        button("ShopButton", "SHOP", rect((0.5, 0.72), (300, 80), position=(-160, 0)), SKY, [
            call("GM#MainMenuLoadState", "OnCanvasChanged"),
            screen("ShopScreen"),
        ]),
        button("SettingsButton", "SETTINGS", rect((0.5, 0.72), (300, 80), position=(160, 0)), SKY, [
            screen("SettingsScreen"),
        ]),
        button("QuitButton", "QUIT", rect((0.5, 0.86), (220, 78)), [1, 1, 1, 0.22], [
            call("LM#LevelManager", "Quit"),
        ], caption_size=32, extra=[{"type": "DesktopOnly"}]),
    ])


def back_button(name, there):
    return button(name, "< BACK", rect((0, 0), (200, 78), position=(28, 24), pivot=(0, 0)), [1, 1, 1, 0.22], [
        screen(there),
    ], caption_size=30)


def screen_title(name, value):
    return text(name, value, rect((0.5, 0.12), (620, 70)), 50, WHITE, shadow=[0.3, 0.05, 0.2, 0.5])


# Screens hold three rows that stretch with the display, so the same menu reads on a phone held
# upright (a reference screen of 720 x 1280) and on a wide window (1280 x 720). Each row keeps
# its texts on the left, its badges in the middle and its control on the right.
def row(name, i, children, color=CARD, rows=3):
    # Three rows fill the screen below the title; a longer list shares the same height.
    pitch, height = (0.25, 0.23) if rows <= 3 else (0.75 / rows, 0.75 / rows - 0.02)
    top = 0.21 + pitch * i
    return obj(name, [rect((0.04, top), (0, 0), anchor_max=(0.96, top + height)), image(color, corner=28)], children)


def row_texts(prefix, title, subtitle, left=28, title_size=40):
    return [
        text(prefix + "Title", title, rect((0, 0.5), (300, 50), position=(left, -20), pivot=(0, 0.5)), title_size,
             DARK_TEXT, align=-1, shadow=NO_SHADOW),
        text(prefix + "Subtitle", subtitle, rect((0, 0.5), (300, 36), position=(left, 24), pivot=(0, 0.5)), SMALL,
             SOFT_TEXT, align=-1, shadow=NO_SHADOW),
    ]


def chapter_card(c):
    number, theme = "Chapter %d" % c, chapter_row(c)["title"]
    prefix = "Chapter%d" % c
    panel = chapter_row(c)["panel"]
    open_bindings = [call("GM#MainMenuLoadState", "Chapter", c), screen(panel)]
    kids = [
        icon(prefix + "Emblem", "heart", [PINK_HEART, [0.55, 0.35, 0.8, 1], [0.3, 0.2, 0.45, 1]][c - 1],
             rect((0, 0.5), (76, 76), position=(66, 0))),
    ] + row_texts(prefix, number, theme, left=124, title_size=36) + [
        # The secret level, shown once the chapter's three black hearts are stored, with its badges
        # for every level's all-hearts and time-trial results.
        obj(prefix + "Secret", [right((150, 60), x=-214), image([0.2, 0.1, 0.25, 0.9], corner=30)], [
            icon(prefix + "SecretStar", "star", GOLD, rect((0, 0.5), (40, 40), position=(32, 0))),
            icon(prefix + "SecretFullClear", "heart", PINK_HEART, rect((0, 0.5), (34, 34), position=(76, 0)),
                 active=False),
            clock(prefix + "SecretCronometro", rect((0, 0.5), (34, 34), position=(118, 0)), active=False),
        ], active=False),
    ]
    if chapter_row(c)["lock"] == "open":
        kids.append(button(prefix + "Button", "OPEN", right((170, 80)), PINK, open_bindings))
    else:
        kids.append(obj(prefix + "Locked", [right((180, 140), x=-20)], [
            padlock(prefix + "Padlock", rect((0.5, 0), (56, 56), pivot=(0.5, 0), position=(0, 2))),
            text(prefix + "LockedHint", "Finish\nchapter %d" % (c - 1), rect((0.5, 1), (180, 76), pivot=(0.5, 1)),
                 SMALL, SOFT_TEXT, shadow=NO_SHADOW),
        ]))
        kids.append(button(prefix + "Button", "OPEN", right((170, 80)), PINK, open_bindings, active=False))
    return row(prefix + "Card", c - 1, kids)


def chapter_select():
    return obj("ChapterSelect", [fill()], [
        screen_title("ChapterSelectTitle", "Choose a chapter"),
    ] + [chapter_card(c) for c in chapters()] + [
        back_button("ChapterSelectBackButton", "TitleScreen"),
    ], active=False)


BADGES = [
    ("AllHearts", lambda nm, r, on: icon(nm, "heart", PINK_HEART, r, active=on)),
    ("BlackHeart", lambda nm, r, on: icon(nm, "heart", BLACK_HEART, r, active=on)),
    ("TimeTrial", lambda nm, r, on: clock(nm, r, active=on)),
]


BADGE_NAMES = {"AllHearts": "All hearts", "BlackHeart": "Black heart", "TimeTrial": "Time trial"}
# A level card in columns, each wide enough for its texts at the smallest size on the narrowest
# card (600 reference pixels, a phone held upright) and short enough for the flattest (166, a
# wide window): the level's name and records, the badges one under another, the control.
BADGE_LEFT = 194
BADGE_PITCH = 42
LEVEL_CONTROL_WIDTH = 170


def level_row(scene):
    c, n = chapter_of(scene), level_in_chapter(scene)
    prefix = "Level%d" % scene
    slots = []
    earned = []
    for i, (kind, build) in enumerate(BADGES):
        y = (i - 1) * BADGE_PITCH
        place = lambda: rect((0, 0.5), (34, 34), position=(BADGE_LEFT + 17, y))
        slots.append(icon(prefix + kind + "Slot", "circle", GHOST, place()))
        slots.append(text(prefix + kind + "Name", BADGE_NAMES[kind],
                          rect((0, 0.5), (170, 38), position=(BADGE_LEFT + 42, y), pivot=(0, 0.5)),
                          SMALL, SOFT_TEXT, align=-1, shadow=NO_SHADOW))
        earned.append(build(prefix + kind, place(), False))

    def left_text(name, value, y, size, color):
        return text(prefix + name, value, rect((0, 0.5), (160, size + 8), position=(24, y), pivot=(0, 0.5)), size,
                    color, align=-1, shadow=NO_SHADOW)

    # The level's records stay empty until its first finish.
    texts = [
        left_text("Title", "Level %d" % n, -46, 40, DARK_TEXT),
        left_text("Subtitle", "%d-%d" % (c, n), -8, SMALL, SOFT_TEXT),
        left_text("BestTime", "", 26, SMALL, SOFT_TEXT),
        left_text("MostHearts", "", 58, SMALL, SOFT_TEXT),
    ]
    kids = texts + slots + earned + [
        obj(prefix + "Locked", [right((LEVEL_CONTROL_WIDTH, 110))], [
            padlock(prefix + "Padlock", rect((0.5, 0), (60, 60), pivot=(0.5, 0), position=(0, 6))),
            text(prefix + "LockedHint", "Locked", rect((0.5, 1), (LEVEL_CONTROL_WIDTH, 38), pivot=(0.5, 1)), SMALL,
                 SOFT_TEXT, shadow=NO_SHADOW),
        ], active=n != 1),
        button(prefix + "Button", "PLAY", right((LEVEL_CONTROL_WIDTH, 80)), PINK, [
            screen("LoadingPanel"),
            call("LM#LevelManager", "WaitforAnim", scene),
        ], caption_size=40, active=n == 1),
    ]
    return row(prefix + "Card", n - 1, kids, rows=len(chapter_levels(c)))


def chapter_panel(c):
    number, theme = "Chapter %d" % c, chapter_row(c)["title"]
    panel = chapter_row(c)["panel"]
    return obj(panel, [fill()], [
        screen_title("Chapter%dPanelTitle" % c, "%s: %s" % (number, theme)),
    ] + [level_row(scene) for scene in chapter_levels(c)] + [
        back_button("Chapter%dBackButton" % c, "ChapterSelect"),
    ], active=False)


def price_tag(name, price, r):
    return obj(name, [r, image([1, 0.95, 0.8, 1], corner=22)], [
        icon(name + "Heart", "heart", PINK_HEART, rect((0, 0.5), (30, 30), position=(26, 0))),
        text(name + "Amount", str(price), rect((0, 0), (90, 44), position=(46, 0), pivot=(0, 0)), 28, DARK_TEXT,
             align=-1, shadow=NO_SHADOW),
        # Shown while the banked hearts do not reach the price.
        obj(name + "Dimmed", [fill(), image([0.55, 0.52, 0.6, 0.7], corner=22)], active=False),
    ])


def switch(name, on, r, active):
    """An on/off switch look: a pill with its knob at one end."""
    color = GREEN if on else GREY
    return obj(name, [r, image(color, corner=r["size"][1] / 2)], [
        obj(name + "Knob", [rect((1, 0.5) if on else (0, 0.5), (40, 40), position=(-26, 0) if on else (26, 0)),
                            image(WHITE, shape="circle")]),
        text(name + "Text", "ON" if on else "OFF", rect((0, 0), (70, 52), position=(12 if on else 54, 0), pivot=(0, 0)),
             SMALL, WHITE, align=-1, shadow=NO_SHADOW),
    ], active=active)


def shop_row(index, name, title, description, icon_obj, button_obj):
    return row(name + "Card", index, [
        icon_obj,
        text(name + "Title", title, rect((0, 0.5), (180, 44), position=(128, -30), pivot=(0, 0.5)), 30, DARK_TEXT,
             align=-1, shadow=NO_SHADOW),
        # Under the buy button, from the icon to the card's edge: two lines on a phone held
        # upright, one on a wide window.
        text(name + "Description", description,
             rect((0, 0.5), (-(128 + 24), 120), position=(128, 50), pivot=(0, 0), anchor_max=(1, 0.5)),
             SMALL, SOFT_TEXT, align=-1, valign=-1, wrap=True, shadow=NO_SHADOW),
        button_obj,
    ])


BUY_WIDTH = 250


def shop_screen():
    buy_rect = lambda: right((BUY_WIDTH, 88))
    look = [0.94, 0.92, 0.97, 1]
    shield_button = obj("BuyShieldButton", [buy_rect(), image(look, corner=28),
                                            {"type": "Button", "onPress": [CLICK, call("GM#MainMenuLoadState", "BuyShield")]}], [
        price_tag("ShieldPrice", 20, rect((0, 0.5), (100, 44), position=(64, 0))),
    ] + [
        obj("Shield" + state, [rect((1, 0.5), (120, 60), position=(-66, 0))], [
            icon("Shield%sA" % state, "shield", SHIELD if held >= 1 else GHOST, rect((0.3, 0.5), (46, 46))),
            icon("Shield%sB" % state, "shield", SHIELD if held >= 2 else GHOST, rect((0.7, 0.5), (46, 46))),
        ], active=held == 0)
        for held, state in ((0, "None"), (1, "One"), (2, "Two"))
    ])

    def toggle_button(good, operation, price):
        return obj("Buy%sButton" % good, [buy_rect(), image(look, corner=28),
                                          {"type": "Button", "onPress": [CLICK, call("GM#MainMenuLoadState", operation)]}], [
            switch(good + "Off", False, rect((1, 0.5), (112, 52), position=(-66, 0)), True),
            switch(good + "On", True, rect((1, 0.5), (112, 52), position=(-66, 0)), False),
            price_tag(good + "Price", price, rect((0, 0.5), (104, 44), position=(66, 0))),
        ])

    red = [0.9, 0.25, 0.3, 1]
    steel = [0.8, 0.82, 0.86, 1]
    magnet_icon = obj("MagnetIcon", [rect((0, 0.5), (90, 90), position=(68, 0))], [
        obj("MagnetTop", [rect((0.5, 0.2), (84, 30)), image(red, corner=15)]),
        obj("MagnetLeft", [rect((0.5, 0.5), (26, 58), position=(-29, 8)), image(red, corner=6)]),
        obj("MagnetRight", [rect((0.5, 0.5), (26, 58), position=(29, 8)), image(red, corner=6)]),
        obj("MagnetTipLeft", [rect((0.5, 0.9), (26, 16), position=(-29, 0)), image(steel, corner=4)]),
        obj("MagnetTipRight", [rect((0.5, 0.9), (26, 16), position=(29, 0)), image(steel, corner=4)]),
    ])
    return obj("ShopScreen", [fill()], [
        screen_title("ShopTitle", "Shop"),
        shop_row(0, "Shield", "Shield", "Takes one hit for you. Hold up to two.",
                 icon("ShieldIcon", "shield", SHIELD, rect((0, 0.5), (84, 84), position=(68, 0))), shield_button),
        shop_row(1, "Magnet", "Magnet", "Pulls nearby hearts to you. Buy once, then tap to switch.",
                 magnet_icon, toggle_button("Magnet", "BuyMagnet", 300)),
        shop_row(2, "Boost", "Speed boost", "Steer faster. Buy once, then tap to switch.",
                 icon("BoostIcon", "star", GOLD, rect((0, 0.5), (84, 84), position=(68, 0))),
                 toggle_button("Boost", "BuyBoost", 500)),
        back_button("ShopBackButton", "TitleScreen"),
    ], active=False)


def hearts_badge():
    return obj("HeartsBadge", [rect((1, 0), (230, 76), position=(-28, 22), pivot=(1, 0)), image(CARD, corner=38)], [
        icon("HeartsIcon", "heart", PINK_HEART, rect((0, 0.5), (54, 54), position=(44, 0))),
        text("HeartsLabel", "0", rect((0, 0), (140, 76), position=(74, 0), pivot=(0, 0)), 44, DARK_TEXT, align=1,
             shadow=NO_SHADOW),
    ])


def loading_panel():
    return obj("LoadingPanel", [backdrop(), image([0.14, 0.06, 0.2, 0.96]), {"type": "Fader", "from": 0, "to": 1,
                                                                      "seconds": 0.25},
                                {"type": "Consejos", "consejos": TIPS,
                                 "consejoText": ref(SCREENS + "/LoadingPanel/TipCard/TipText#TextLabel")}], [
        icon("LoadingHeart", "heart", PINK_HEART, rect((0.5, 0.3), (140, 140))),
        text("LoadingTitle", "Loading...", rect((0.5, 0.45), (600, 70)), 52, WHITE),
        # Four lines of the longest tip on the narrowest phone under the header.
        obj("TipCard", [rect((0.06, 0.7), (0, 240), anchor_max=(0.94, 0.7)), image([1, 1, 1, 0.1], corner=28)], [
            text("TipHeader", "TIP", rect((0.5, 0), (200, 40), position=(0, 18), pivot=(0.5, 0)), SMALL, GOLD,
                 shadow=NO_SHADOW),
            text("TipText", "", rect((0, 0.5), (-60, 160), position=(0, 24), anchor_max=(1, 0.5)), SMALL, WHITE, wrap=True),
        ]),
    ], active=False)


def save_notice():
    """A card over every screen that tells the player about their saves, hidden until needed."""
    card = CANVAS + "/SaveNotice/SaveNoticeCard"
    return obj("SaveNotice", [fill(), {"type": "SaveNoticePanel", "panel": ref(card),
                                       "message": ref(card + "/SaveNoticeText#TextLabel")}], [
        obj("SaveNoticeCard", [rect((0.05, 0.28), (0, 320), anchor_max=(0.95, 0.28), pivot=(0.5, 0)),
                               image([0.2, 0.08, 0.26, 0.97], corner=28, outline=GOLD, outline_width=3)], [
            text("SaveNoticeText", "", rect((0, 0), (-60, -130), anchor_max=(1, 1), position=(0, -45)), SMALL, WHITE,
                 wrap=True),
            button("SaveNoticeOkButton", "OK", rect((0.5, 1), (200, 78), position=(0, -22), pivot=(0.5, 1)), PINK,
                   [call(CANVAS + "/SaveNotice#SaveNoticePanel", "Dismiss")], caption_size=34),
        ], active=False),
    ])


def load_problem():
    # Over every screen, hidden until a level the menu opens is refused.
    return obj("LoadProblem", [rect((0.05, 1), (0, 220), position=(0, -40), pivot=(0.5, 1), anchor_max=(0.95, 1)),
                               image([0.55, 0.08, 0.2, 0.95], corner=28)], [
        text("LoadProblemText", "", rect((0, 0), (-40, -30), anchor_max=(1, 1)), SMALL, WHITE, wrap=True),
    ], active=False)


def background():
    deco = []
    spots = [((0.08, 0.2), 160, 0.07), ((0.92, 0.78), 220, 0.06), ((0.15, 0.85), 110, 0.08),
             ((0.85, 0.25), 90, 0.09), ((0.5, 0.95), 140, 0.05)]
    for i, (anchor, size, alpha) in enumerate(spots):
        deco.append(icon("BackgroundHeart%d" % (i + 1), "heart", [1, 1, 1, alpha], rect(anchor, (size, size))))
    return obj("Background", [backdrop(), image([0.42, 0.16, 0.45, 1])], [
        obj("BackgroundGlow", [rect((0.5, 1), (1800, 900), pivot=(0.5, 0.5)), image([0.95, 0.4, 0.6, 0.35],
                                                                                  shape="circle")]),
    ] + deco)


# ---- the controller --------------------------------------------------------------------------

def level_set_refs(scene):
    base = "Canvas/Screens/%s/Level%dCard/Level%d" % (chapter_row(chapter_of(scene))["panel"], scene, scene)
    return {
        "botonesLevelLocked": ref(base + "Locked"),
        "botonesLevelUnlocked": ref(base + "Button"),
        "completoTotalCorazon": ref(base + "AllHearts"),
        "completoCorazonNegro": ref(base + "BlackHeart"),
        "completoTimeRace": ref(base + "TimeTrial"),
        "bestTime": ref(base + "BestTime#TextLabel"),
        "mostHearts": ref(base + "MostHearts#TextLabel"),
    }


def controller():
    chapter_sets = []
    for c in chapters():
        secret = "Canvas/Screens/ChapterSelect/Chapter%dCard/Chapter%dSecret" % (c, c)
        chapter_set = {
            "level": [level_set_refs(scene) for scene in chapter_levels(c)],
            "secretLevel": ref(secret),
            "secretLevelFullClear": ref(secret + "/Chapter%dSecretFullClear" % c),
            "secretLevelCronometro": ref(secret + "/Chapter%dSecretCronometro" % c),
        }
        if chapter_row(c)["lock"] != "open":
            card = "Canvas/Screens/ChapterSelect/Chapter%dCard/Chapter%d" % (c, c)
            chapter_set["lockedEntry"] = ref(card + "Locked")
            chapter_set["openEntry"] = ref(card + "Button")
        chapter_sets.append(chapter_set)
    shield = "Canvas/Screens/ShopScreen/ShieldCard/BuyShieldButton/"
    magnet = "Canvas/Screens/ShopScreen/MagnetCard/BuyMagnetButton/"
    boost = "Canvas/Screens/ShopScreen/BoostCard/BuyBoostButton/"
    return obj("GM", [
        {"type": "GData"},
        {"type": "MainMenuLoadState",
         "listaBotones": {
             "capitulos": chapter_sets,
         },
         "shopshield": {
             "botonInactivo": ref(shield + "ShieldNone"),
             "botonActivo": ref(shield + "ShieldOne"),
             "botonActivo2": ref(shield + "ShieldTwo"),
             "priceDimmed": ref(shield + "ShieldPrice/ShieldPriceDimmed"),
         },
         "shopMagnet": {
             "botonInactivo": ref(magnet + "MagnetOff"),
             "botonActivo": ref(magnet + "MagnetOn"),
             "priceBut": ref(magnet + "MagnetPrice"),
             "priceDimmed": ref(magnet + "MagnetPrice/MagnetPriceDimmed"),
         },
         "shopBoost": {
             "botonInactivo": ref(boost + "BoostOff"),
             "botonActivo": ref(boost + "BoostOn"),
             "priceBut": ref(boost + "BoostPrice"),
             "priceDimmed": ref(boost + "BoostPrice/BoostPriceDimmed"),
         },
         "hearts": ref("Canvas/HeartsBadge/HeartsLabel#TextLabel"),
         "screens": ref("Canvas/Screens#MenuScreens")},
    ])


def scene():
    return {
        "settings": {"queriesHitTriggers": True},
        "objects": [
            controller(),
            obj("LM", [{"type": "LevelManager", "screens": ref(SCREENS + "#MenuScreens"),
                        "loadProblem": ref(CANVAS + "/LoadProblem/LoadProblemText#TextLabel")}]),
            obj("ClickSound", [{"type": "SoundSource", "clip": "sounds/click.wav", "volume": 0.8}]),
            obj("Music", [{"type": "SoundSource", "clip": "music/menu.json", "loop": True, "isMusic": True,
                           "playOnActivate": True, "volume": 0.6},
                          {"type": "AudioMix"}, {"type": "VolumeFromSettings", "mix": ref("Music#AudioMix")}]),
            obj(CANVAS, [{"type": "Canvas", "referenceWidth": 1280, "referenceHeight": 720, "match": 0.5}], [
                background(),
                hearts_badge(),
                obj("Screens", [fill(), {"type": "MenuScreens"}], [
                    title_screen(),
                    chapter_select(),
                ] + [chapter_panel(c) for c in chapters()] + [
                    shop_screen(),
                    settings_screen(SCREENS + "/SettingsScreen", [screen("TitleScreen")], click=CLICK),
                    loading_panel(),
                ]),
                save_notice(),
                load_problem(),
            ]),
        ],
    }


def main():
    write_or_check({os.path.join("assets", "scenes", "menu.json"): json_text(scene())}, check_requested(),
                   "tools/make_menu.py")


if __name__ == "__main__":
    main()
