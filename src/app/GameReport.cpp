#include "app/GameReport.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/ReportWriter.h"
#include "level/GameManager.h"
#include "leveltable/LevelTable.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiLayout.h"
#include "progress/GData.h"
#include "progress/JsonText.h"
#include "settings/Settings.h"

void AddGameFinal(ReportWriter& final, const Scene& active) {
    const SceneObject* gm = active.FindByPath("GM");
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
    // Every level of the table by its key, as the store holds it now.
    ReportWriter levels;
    for (const LevelRow& row : LevelTable::Rows()) {
        const LevelProgress& stored = GData::Level(row);
        ReportWriter entry;
        entry.Set("complete", stored.complete);
        entry.Set("blackHeart", stored.blackHeart);
        entry.Set("allHearts", stored.allHearts);
        entry.Set("timeTrial", stored.timeTrial);
        entry.SetJson("trialTime", JsonText(stored.time));
        entry.SetJson("bestTime", JsonText(stored.bestTime));
        entry.Set("mostHearts", stored.mostHearts);
        entry.Set("finishes", stored.finishes);
        entry.Set("deaths", stored.deaths);
        entry.SetJson("timePlayed", ReportWriter::Seconds(stored.timePlayed));
        levels.SetJson(std::string(row.key), entry.Text(8));
    }
    final.SetJson("levels", levels.Text(6));
    final.SetJson("settings", Settings::StoredJson(6));
}

namespace {

// Below this the renderer draws nothing of an element.
constexpr float HiddenOpacity = 0.001f;

std::string Pixels(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

std::string RectJson(const ScreenRect& rect) {
    const glm::vec2 size = rect.Size();
    return "[" + Pixels(rect.min.x) + ", " + Pixels(rect.min.y) + ", " + Pixels(size.x) + ", " +
           Pixels(size.y) + "]";
}

std::string ListJson(const std::vector<std::string>& items) {
    if (items.empty())
        return "[]";
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "\n      " : ",\n      ") + items[i];
    return out + "\n    ]";
}

}  // namespace

void AddInterfaceFinal(ReportWriter& final, const Scene& active, const InputState& display) {
    std::vector<UiElement> elements;
    UiLayout::Build(active, display.DisplayWidth(), display.DisplayHeight(), elements, display.Insets());
    std::vector<std::string> texts;
    std::vector<std::string> controls;
    for (const UiElement& e : elements) {
        if (e.opacity <= HiddenOpacity)
            continue;
        if (e.label != nullptr && e.label->IsLive() && !e.label->text.empty() && e.label->color.a > 0.0f)
            texts.push_back(ReportWriter::Quote(e.label->text));
        if (e.button != nullptr && e.button->IsLive() && e.button->interactable) {
            controls.push_back("{\"name\": " + ReportWriter::Quote(e.object->Name()) +
                               ", \"rect\": " + RectJson(e.rect) + "}");
        }
    }
    final.SetJson("texts", ListJson(texts));
    final.SetJson("controls", ListJson(controls));
}
