#pragma once

class ReportWriter;
class Scene;

// The game's part of a run report's "final" section: "pinkHearts", the heart count of the
// level controller on "GM" (null where there is none, as in the menu), and "progress", the
// whole progress store by field name, and "settings", the settings as stored.
void AddGameFinal(ReportWriter& final, const Scene& active);
