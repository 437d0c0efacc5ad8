#include "level/LevelTable.h"

#include <algorithm>

#include "progress/JsonText.h"

namespace {

std::span<const LevelRow>& Active() {
    static std::span<const LevelRow> rows = LevelRows;
    return rows;
}

std::string RowJson(const LevelRow& row) {
    return "{\"key\": \"" + std::string(row.key) + "\", \"scene\": " + std::to_string(row.scene) +
           ", \"chapter\": " + std::to_string(row.chapter) +
           ", \"blackHeart\": " + std::to_string(row.blackHeart) + ", \"dialog\": " + JsonText(row.dialog) +
           "}";
}

}  // namespace

std::span<const LevelRow> LevelTable::Rows() {
    return Active();
}

void LevelTable::Use(std::span<const LevelRow> rows) {
    Active() = rows.empty() || rows.size() > MaxRows ? std::span<const LevelRow>(LevelRows) : rows;
}

const LevelRow* LevelTable::ByScene(int sceneIndex) {
    const std::span<const LevelRow> rows = Rows();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [sceneIndex](const LevelRow& row) { return row.scene == sceneIndex; });
    return found != rows.end() ? &*found : nullptr;
}

std::size_t LevelTable::IndexOf(const LevelRow& row) {
    return static_cast<std::size_t>(&row - Rows().data());
}

std::optional<std::size_t> LevelTable::IndexOfKey(std::string_view key) {
    const std::span<const LevelRow> rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].key == key)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> LevelTable::BlackHeartSlot(float id) {
    for (const LevelRow& row : Rows()) {
        if (id == static_cast<float>(row.blackHeart))
            return static_cast<std::size_t>(row.blackHeart);
    }
    return std::nullopt;
}

int LevelTable::ChapterCount() {
    int chapters = 0;
    for (const LevelRow& row : Rows())
        chapters = std::max(chapters, row.chapter);
    return chapters;
}

std::span<const LevelRow> LevelTable::Chapter(int chapter) {
    const std::span<const LevelRow> rows = Rows();
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [chapter](const LevelRow& row) { return row.chapter == chapter; });
    const auto last =
        std::find_if(first, rows.end(), [chapter](const LevelRow& row) { return row.chapter != chapter; });
    return {first, last};
}

std::string LevelTable::Json() {
    const std::span<const LevelRow> rows = Rows();
    std::string text = "{\"levels\": [\n";
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += "  " + RowJson(rows[i]) + (i + 1 < rows.size() ? ",\n" : "\n");
    return text + "]}\n";
}
