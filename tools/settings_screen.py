"""The settings screen, shared by the main menu and a level's interface.

settings_screen(path, back_bindings) gives the screen's object tree: a full-size object named
SettingsScreen carrying the SettingsScreen behaviour, whose references assume that the object
sits at `path` in its scene. Its controls are MusicDownButton, MusicUpButton,
EffectsDownButton, EffectsUpButton, MuteButton, ReducedMotionButton, ColourSafeButton,
VibrationButton, RunnerAtBottomButton, GhostsButton and SettingsBackButton; the back button runs `back_bindings` (what shows the
screen it came from).
"""

from scene_writer import call, ref
from ui_writer import SMALL, WHITE, fill, image, obj, rect, right, text
from ui_writer import backdrop as whole_screen

NAME = "SettingsScreen"

CARD = [1.0, 1.0, 1.0, 0.95]
DARK_TEXT = [0.25, 0.15, 0.3, 1.0]
STEP = [0.45, 0.75, 1.0, 1.0]
GREEN = [0.35, 0.8, 0.5, 1.0]
GREY = [0.72, 0.7, 0.76, 1.0]
BACK = [1, 1, 1, 0.22]
NO_SHADOW = [0, 0, 0, 0]

ROWS = [
    ("Music", "Music"),
    ("Effects", "Effects"),
    ("Mute", "Mute all sound"),
    ("ReducedMotion", "Reduced motion"),
    ("ColourSafe", "Colour-safe colours"),
    ("Vibration", "Vibration"),
    ("RunnerAtBottom", "Keep the runner\nat the bottom"),
    ("Ghosts", "Time-trial ghost"),
]

# Eight rows between the title and the bottom edge, the smallest phone (320x568) included; on
# a 1280x720 window a row's pitch still holds a control's height, so no two controls overlap.
ROW_TOP = 0.17
ROW_PITCH = 0.103
ROW_HEIGHT = 0.093
# The height of every control: 44 display pixels and more at the scale of a 390x844 phone.
TOUCH = 74


def _text(name, value, r, size, color=DARK_TEXT, align=0, shadow=NO_SHADOW):
    return text(name, value, r, size, color, align, shadow=shadow)


def _button(name, caption, r, color, bindings, caption_size=40, children=None):
    kids = [_text(name + "Caption", caption, fill(), caption_size, WHITE)] if caption else []
    return obj(name, [r, image(color, corner=r["size"][1] / 2), {"type": "Button", "onPress": bindings}],
               kids + (children or []))


def _switch_look(name, on):
    """An on/off pill with its knob at one end, in the middle of its taller touch area."""
    return obj(name, [rect((0.5, 0.5), (112, 52)), image(GREEN if on else GREY, corner=26)], [
        obj(name + "Knob", [rect((1, 0.5) if on else (0, 0.5), (40, 40), position=(-26, 0) if on else (26, 0)),
                             image(WHITE, shape="circle")]),
        _text(name + "Text", "ON" if on else "OFF",
              rect((0, 0), (70, 52), position=(12 if on else 54, 0), pivot=(0, 0)), SMALL, WHITE, align=-1),
    ], active=not on)


def _row(key, title, i, controls):
    top = ROW_TOP + ROW_PITCH * i
    return obj(key + "Row", [rect((0.04, top), (0, 0), anchor_max=(0.96, top + ROW_HEIGHT)), image(CARD, corner=24)], [
        # A title of two lines is set at the smallest size, so it fits the row's height as one
        # line does.
        _text(key + "Title", title, rect((0, 0.5), (330, 72 if "\n" in title else 50), position=(28, 0), pivot=(0, 0.5)),
              SMALL if "\n" in title else 32, align=-1),
    ] + controls)


def settings_screen(path, back_bindings, click=None, active=False, backdrop=None):
    """The settings screen for the object at `path`; `click` is a binding every press runs first.

    `backdrop`, a colour, fills the screen behind the rows: over a level the screens below it
    (the pause screen, the HUD) would show between them."""
    first = [click] if click is not None else []
    backdrop_image = [image(backdrop)] if backdrop is not None else []
    behaviour = path + "#SettingsScreen"

    def press(operation):
        return first + [call(behaviour, operation)]

    def volume_controls(key):
        return [
            _button(key + "DownButton", "\u2013", right((80, TOUCH), x=-236), STEP, press(key + "Down"), caption_size=44),
            _text(key + "Value", "100 %", right((132, 50), x=-104), 32),
            _button(key + "UpButton", "+", right((80, TOUCH)), STEP, press(key + "Up"), caption_size=44),
        ]

    def switch_control(key, operation):
        return [obj(key + "Button", [right((112, TOUCH)), {"type": "Button", "onPress": press(operation)}], [
            _switch_look(key + "On", True),
            _switch_look(key + "Off", False),
        ])]

    controls = {
        "Music": volume_controls("Music"),
        "Effects": volume_controls("Effects"),
        "Mute": switch_control("Mute", "ToggleMute"),
        "ReducedMotion": switch_control("ReducedMotion", "ToggleReducedMotion"),
        "ColourSafe": switch_control("ColourSafe", "ToggleColourSafe"),
        "Vibration": switch_control("Vibration", "ToggleVibration"),
        "RunnerAtBottom": switch_control("RunnerAtBottom", "ToggleRunnerAtBottom"),
        "Ghosts": switch_control("Ghosts", "ToggleGhosts"),
    }

    def look(key):
        base = "%s/%sRow/%sButton/%s" % (path, key, key, key)
        return {"on": ref(base + "On"), "off": ref(base + "Off")}

    return obj(NAME, [whole_screen() if backdrop_image else fill()] + backdrop_image + [{
        "type": "SettingsScreen",
        "musicValue": ref(path + "/MusicRow/MusicValue#TextLabel"),
        "effectsValue": ref(path + "/EffectsRow/EffectsValue#TextLabel"),
        "mute": look("Mute"),
        "reducedMotion": look("ReducedMotion"),
        "colourSafe": look("ColourSafe"),
        "vibration": look("Vibration"),
        "runnerAtBottom": look("RunnerAtBottom"),
        "ghosts": look("Ghosts"),
    }], [
        _text("SettingsTitle", "Settings", rect((0.5, 0.1), (620, 70)), 50, WHITE, shadow=[0.3, 0.05, 0.2, 0.5]),
    ] + [_row(key, title, i, controls[key]) for i, (key, title) in enumerate(ROWS)] + [
        _button("SettingsBackButton", "< BACK", rect((0, 0), (200, TOUCH), position=(28, 24), pivot=(0, 0)), BACK,
                first + back_bindings, caption_size=30),
    ], active=active)
