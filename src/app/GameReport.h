#pragma once

class InputState;
class ReportWriter;
class Scene;

// The game's part of a run report's "final" section: "pinkHearts", the heart count of the
// level controller on "GM" (null where there is none, as in the menu), and "progress", the
// whole progress store by field name, and "settings", the settings as stored.
void AddGameFinal(ReportWriter& final, const Scene& active);

// What the player sees of the interface at the end of a run, laid out for the display's size
// and insets: "texts", every visible text in drawing order, and "controls", every button that a
// touch would press, each with its object's name and its rectangle [x, y, width, height] in
// display pixels.
void AddInterfaceFinal(ReportWriter& final, const Scene& active, const InputState& display);
