#include "progress/ProgressFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "level/LevelTable.h"
#include "progress/GData.h"
#include "progress/JsonText.h"
#include "progress/LegacyLevels.h"

namespace {

using Json = nlohmann::ordered_json;

Json& Kept() {
    static Json document = Json::object();
    return document;
}

// A stored time: finite and not negative, else none.
float TimeFrom(const Json& level, const char* key) {
    const auto it = level.find(key);
    if (it == level.end() || !it->is_number())
        return 0.0f;
    const double value = it->get<double>();
    if (!std::isfinite(value) || value < 0.0 || value > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(value);
}

double SecondsFrom(const Json& level, const char* key) {
    const auto it = level.find(key);
    if (it == level.end() || !it->is_number())
        return 0.0;
    const double value = it->get<double>();
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

int CountFrom(const Json& level, const char* key) {
    const auto it = level.find(key);
    if (it == level.end() || !it->is_number())
        return 0;
    const double value = it->get<double>();
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    return static_cast<int>(
        std::min(std::floor(value), static_cast<double>(std::numeric_limits<int>::max())));
}

bool FlagFrom(const Json& level, const char* key) {
    const auto it = level.find(key);
    return it != level.end() && it->is_boolean() && it->get<bool>();
}

// Only the members this file holds for the level: a level the record knows keeps its own five
// there and nowhere else.
void ReadLevel(const Json& level, bool inRecord, LevelProgress& into) {
    into.bestTime = TimeFrom(level, "bestTime");
    into.mostHearts = CountFrom(level, "mostHearts");
    into.finishes = CountFrom(level, "finishes");
    into.deaths = CountFrom(level, "deaths");
    into.timePlayed = SecondsFrom(level, "timePlayed");
    if (inRecord)
        return;
    into.blackHeart = FlagFrom(level, "blackHeart");
    into.complete = FlagFrom(level, "complete");
    into.allHearts = FlagFrom(level, "allHearts");
    into.timeTrial = FlagFrom(level, "timeTrial");
    into.time = TimeFrom(level, "trialTime");
}

// A float time in its own shortest digits, never as a longer decimal of its double.
double Exact(float value) {
    if (!std::isfinite(value))
        return 0.0;
    return std::strtod(JsonText(value).c_str(), nullptr);
}

void WriteLevel(const LevelProgress& from, bool inRecord, Json& level) {
    level["bestTime"] = Exact(from.bestTime);
    level["mostHearts"] = from.mostHearts;
    level["finishes"] = from.finishes;
    level["deaths"] = from.deaths;
    level["timePlayed"] = from.timePlayed;
    // Repeated for every level, so a reader of this file alone knows what is finished; a load
    // takes the record's for the levels it holds.
    level["complete"] = from.complete;
    if (inRecord)
        return;
    level["blackHeart"] = from.blackHeart;
    level["allHearts"] = from.allHearts;
    level["timeTrial"] = from.timeTrial;
    level["trialTime"] = Exact(from.time);
}

}  // namespace

Status ProgressFile::Decode(std::span<const std::uint8_t> bytes) {
    Json document = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded())
        return Status::Fail("not JSON");
    if (!document.is_object())
        return Status::Fail("not a JSON object");
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || version->get<long long>() < 1)
        return Status::Fail("no version (a whole number from 1)");
    const auto levels = document.find("levels");
    if (levels != document.end() && !levels->is_object())
        return Status::Fail("levels is not an object");
    const Json none = Json::object();
    for (const LevelRow& row : LevelTable::Rows()) {
        const bool inRecord = LegacyLevelFor(row.key) != nullptr;
        const Json* level = &none;
        if (levels != document.end()) {
            const auto found = levels->find(std::string(row.key));
            if (found != levels->end() && found->is_object())
                level = &*found;
        }
        ReadLevel(*level, inRecord, GData::Level(row));
    }
    Kept() = std::move(document);
    return Status::Ok();
}

std::vector<std::uint8_t> ProgressFile::Encode() {
    Json document = Kept();
    if (!document.is_object())
        document = Json::object();
    // A newer program's file keeps its number: what it holds beyond ours is kept too.
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || version->get<long long>() < Version)
        document["version"] = Version;
    Json& levels = document["levels"];
    if (!levels.is_object())
        levels = Json::object();
    for (const LevelRow& row : LevelTable::Rows()) {
        Json& level = levels[std::string(row.key)];
        if (!level.is_object())
            level = Json::object();
        WriteLevel(GData::Level(row), LegacyLevelFor(row.key) != nullptr, level);
    }
    const std::string text = document.dump(1) + "\n";
    return {text.begin(), text.end()};
}

void ProgressFile::Forget() {
    Kept() = Json::object();
}
