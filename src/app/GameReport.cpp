/*
 * Adds the live heart count and the stored progress and settings to the caller's report section.
 */
#include "app/GameReport.h"

#include "app/ReportWriter.h"
#include "level/GameManager.h"
#include "platform/core/Scene.h"
#include "progress/GData.h"
#include "settings/Settings.h"

void AddGameFinal(ReportWriter& final, const Scene& active) {
    const SceneObject* gm = active.FindByPath("GM");
    // A missing "GM" and a "GM" without the component both end as null, so the key is written
    // either way.
    const GameManager* level = gm != nullptr ? gm->GetComponent<GameManager>() : nullptr;
    if (level != nullptr) {
        final.Set("pinkHearts", level->pinkHearts);
    } else {
        final.SetNull("pinkHearts");
    }
    ReportWriter progress;
    for (const auto& [name, json] : GData::FieldsForReport())
        progress.SetJson(name, json);
    final.SetJson("progress", progress.Text(6));
    final.SetJson("settings", Settings::StoredJson(6));
}
