#include "leveltable/LevelTable.h"

#include <algorithm>

namespace {

const char* JsonFlag(bool value) {
    return value ? "true" : "false";
}

std::span<const LevelRow>& Active() {
    static std::span<const LevelRow> rows = LevelRows;
    return rows;
}

std::string RowJson(const LevelRow& row) {
    return "{\"key\": \"" + std::string(row.key) + "\", \"scene\": " + std::to_string(row.scene) +
           ", \"chapter\": " + std::to_string(row.chapter) +
           ", \"blackHeart\": " + std::to_string(row.blackHeart) + ", \"dialog\": " + JsonFlag(row.dialog) +
           "}";
}

std::string ChapterJson(const ChapterRow& row) {
    return "{\"chapter\": " + std::to_string(row.chapter) + ", \"title\": " + "\"" + std::string(row.title) +
           "\"" + ", \"panel\": " + "\"" + std::string(row.panel) + "\"" + ", \"lock\": \"" +
           (row.lock == ChapterLock::Open ? "open" : "afterChapterBefore") +
           "\", \"kissOnAllBlackHearts\": " + JsonFlag(row.kissOnAllBlackHearts) + "}";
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

ChapterRow LevelTable::ChapterOf(int chapter) {
    for (const ChapterRow& row : ChapterRows) {
        if (row.chapter == chapter)
            return row;
    }
    ChapterRow unlisted;
    unlisted.chapter = chapter;
    return unlisted;
}

bool LevelTable::IsLastOfItsChapter(const LevelRow& row) {
    const std::span<const LevelRow> levels = Chapter(row.chapter);
    return !levels.empty() && &levels.back() == &row;
}

std::string LevelTable::Json() {
    const std::span<const LevelRow> rows = Rows();
    std::string text = "{\"levels\": [\n";
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += "  " + RowJson(rows[i]) + (i + 1 < rows.size() ? ",\n" : "\n");
    text += "], \"chapters\": [\n";
    for (std::size_t i = 0; i < ChapterRows.size(); ++i)
        text += "  " + ChapterJson(ChapterRows[i]) + (i + 1 < ChapterRows.size() ? ",\n" : "\n");
    return text + "]}\n";
}
