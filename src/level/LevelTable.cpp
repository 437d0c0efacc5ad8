/*
 * Answers look-ups over the constant LevelRows array, by scene, black-heart id or chapter, and
 * prints it as JSON. The pointers and spans returned refer to that array and stay valid for the
 * whole run, while the fields inside a row point at writable GData flags.
 */
#include "level/LevelTable.h"

#include <algorithm>

#include "progress/JsonText.h"

namespace {

// Adds quotes without escaping, so it suits plain field names.
std::string Quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

std::string RowJson(const LevelRow& row) {
    const LevelFields& f = row.fields;
    return "{\"scene\": " + std::to_string(row.scene) + ", \"chapter\": " + std::to_string(row.chapter) +
           ", \"blackHeart\": " + std::to_string(row.blackHeart) + ", \"dialog\": " + JsonText(row.dialog) +
           ", \"fields\": {\"complete\": " + Quoted(GData::FieldName(f.complete)) +
           ", \"allHearts\": " + Quoted(GData::FieldName(f.allHearts)) +
           ", \"blackHeart\": " + Quoted(GData::FieldName(f.blackHeart)) +
           ", \"timeTrial\": " + Quoted(GData::FieldName(f.timeTrial)) +
           ", \"time\": " + Quoted(GData::FieldName(f.time)) + "}}";
}

}  // namespace

const LevelRow* LevelTable::ByScene(int sceneIndex) {
    const auto found = std::find_if(LevelRows.begin(), LevelRows.end(),
                                    [sceneIndex](const LevelRow& row) { return row.scene == sceneIndex; });
    return found != LevelRows.end() ? &*found : nullptr;
}

std::optional<std::size_t> LevelTable::BlackHeartSlot(float id) {
    for (const LevelRow& row : LevelRows) {
        // Small whole numbers are exact in a float, so comparing with == is reliable here.
        if (id == static_cast<float>(row.blackHeart))
            return static_cast<std::size_t>(row.blackHeart);
    }
    return std::nullopt;
}

// Returns the highest chapter number, which equals the count as long as chapters are numbered from
// 1 without gaps.
int LevelTable::ChapterCount() {
    int chapters = 0;
    for (const LevelRow& row : LevelRows)
        chapters = std::max(chapters, row.chapter);
    return chapters;
}

// Relies on a chapter's rows being adjacent: chapter 2 yields scenes 4 to 6. For an unknown
// chapter both searches stop at the end, giving an empty span.
std::span<const LevelRow> LevelTable::Chapter(int chapter) {
    const auto first = std::find_if(LevelRows.begin(), LevelRows.end(),
                                    [chapter](const LevelRow& row) { return row.chapter == chapter; });
    const auto last = std::find_if(first, LevelRows.end(),
                                   [chapter](const LevelRow& row) { return row.chapter != chapter; });
    return {first, last};
}

std::string LevelTable::Json() {
    std::string text = "{\"levels\": [\n";
    // The last row gets no comma, since JSON does not allow a trailing one.
    for (std::size_t i = 0; i < LevelRows.size(); ++i)
        text += "  " + RowJson(LevelRows[i]) + (i + 1 < LevelRows.size() ? ",\n" : "\n");
    return text + "]}\n";
}

const LevelFields* LevelFieldsFor(int sceneIndex) {
    const LevelRow* row = LevelTable::ByScene(sceneIndex);
    return row != nullptr ? &row->fields : nullptr;
}

bool* BlackHeartFlag(int id) {
    for (const LevelRow& row : LevelRows) {
        if (row.blackHeart == id)
            return row.fields.blackHeart;
    }
    return nullptr;
}
