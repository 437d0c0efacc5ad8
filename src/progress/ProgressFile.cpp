#include "progress/ProgressFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "leveltable/LevelTable.h"
#include "progress/GData.h"
#include "progress/JsonText.h"
#include "progress/LegacyLevels.h"

namespace {

using Json = nlohmann::ordered_json;

// The file as last read, written back with the store over it, so members the game does not
// know survive.
Json& Kept() {
    static Json document = Json::object();
    return document;
}

// The finite number stored under the key, if there is one.
std::optional<double> NumberFrom(const Json& level, const char* key) {
    const auto it = level.find(key);
    if (it == level.end() || !it->is_number())
        return std::nullopt;
    const double value = it->get<double>();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A stored time: not negative and a float, else none.
float TimeFrom(const Json& level, const char* key) {
    const std::optional<double> value = NumberFrom(level, key);
    if (!value || *value < 0.0 || *value > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(*value);
}

double SecondsFrom(const Json& level, const char* key) {
    const std::optional<double> value = NumberFrom(level, key);
    return value && *value > 0.0 ? *value : 0.0;
}

int CountFrom(const Json& level, const char* key) {
    const std::optional<double> value = NumberFrom(level, key);
    if (!value || *value <= 0.0)
        return 0;
    return static_cast<int>(
        std::min(std::floor(*value), static_cast<double>(std::numeric_limits<int>::max())));
}

bool FlagFrom(const Json& level, const char* key) {
    const auto it = level.find(key);
    return it != level.end() && it->is_boolean() && it->get<bool>();
}

// A float time in its own shortest digits, never as a longer decimal of its double.
double Exact(float value) {
    if (!std::isfinite(value))
        return 0.0;
    return std::strtod(JsonText(value).c_str(), nullptr);
}

constexpr const char* KindNames[] = {"steer", "speeds", "pose", "run"};

bool FiniteFloat(const Json& value, float& out) {
    if (!value.is_number())
        return false;
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadChange(const Json& entry, GhostChange& change) {
    if (!entry.is_array() || entry.size() < 2 || !entry[0].is_number_integer() || !entry[1].is_string())
        return false;
    change.step = static_cast<std::int32_t>(
        std::clamp<long long>(entry[0].get<long long>(), -1, GhostRun::MaxSteps + 1));
    const std::string kind = entry[1].get<std::string>();
    if (kind == "steer" && entry.size() == 4 && entry[2].is_boolean() && entry[3].is_boolean()) {
        change.kind = GhostChange::Kind::Steer;
        change.left = entry[2].get<bool>();
        change.right = entry[3].get<bool>();
        return true;
    }
    if (kind == "speeds" && entry.size() == 4) {
        change.kind = GhostChange::Kind::Speeds;
        return FiniteFloat(entry[2], change.forward) && FiniteFloat(entry[3], change.lateral);
    }
    if (kind == "pose" && entry.size() == 9) {
        change.kind = GhostChange::Kind::Pose;
        return FiniteFloat(entry[2], change.position.x) && FiniteFloat(entry[3], change.position.y) &&
               FiniteFloat(entry[4], change.position.z) && FiniteFloat(entry[5], change.rotation.w) &&
               FiniteFloat(entry[6], change.rotation.x) && FiniteFloat(entry[7], change.rotation.y) &&
               FiniteFloat(entry[8], change.rotation.z);
    }
    if (kind == "run" && entry.size() == 3 && entry[2].is_boolean()) {
        change.kind = GhostChange::Kind::Running;
        change.running = entry[2].get<bool>();
        return true;
    }
    return false;
}

// A ghost that is not one the game could have recorded (too long, out of order, not starting
// where the trial starts) is left out; the level's other records still count.
GhostRun ReadGhost(const Json& level) {
    const auto it = level.find("ghost");
    if (it == level.end() || !it->is_object())
        return {};
    const Json& ghost = *it;
    const auto finish = ghost.find("finishStep");
    const auto changes = ghost.find("changes");
    if (finish == ghost.end() || !finish->is_number_integer() || changes == ghost.end() ||
        !changes->is_array())
        return {};
    const long long finishStep = finish->get<long long>();
    if (finishStep < 1 || finishStep > GhostRun::MaxSteps || changes->empty() ||
        changes->size() > GhostRun::MaxChanges)
        return {};
    GhostRun run;
    run.finishStep = static_cast<std::int32_t>(finishStep);
    run.time = TimeFrom(ghost, "time");
    run.boost = FlagFrom(ghost, "boost");
    run.changes.reserve(changes->size());
    for (const Json& entry : *changes) {
        GhostChange change;
        if (!ReadChange(entry, change) || change.step < 0 || change.step > run.finishStep ||
            (!run.changes.empty() && change.step < run.changes.back().step))
            return {};
        run.changes.push_back(change);
    }
    if (run.changes.front().step != 0)
        return {};
    return run;
}

Json GhostJson(const GhostRun& run) {
    Json changes = Json::array();
    for (const GhostChange& c : run.changes) {
        Json entry = Json::array({c.step, KindNames[static_cast<int>(c.kind)]});
        switch (c.kind) {
            case GhostChange::Kind::Steer:
                entry.push_back(c.left);
                entry.push_back(c.right);
                break;
            case GhostChange::Kind::Speeds:
                entry.push_back(Exact(c.forward));
                entry.push_back(Exact(c.lateral));
                break;
            case GhostChange::Kind::Pose:
                for (const float v : {c.position.x, c.position.y, c.position.z, c.rotation.w, c.rotation.x,
                                      c.rotation.y, c.rotation.z})
                    entry.push_back(Exact(v));
                break;
            case GhostChange::Kind::Running:
                entry.push_back(c.running);
                break;
        }
        changes.push_back(std::move(entry));
    }
    Json ghost = Json::object();
    ghost["finishStep"] = run.finishStep;
    ghost["time"] = Exact(run.time);
    ghost["boost"] = run.boost;
    ghost["changes"] = std::move(changes);
    return ghost;
}

// Only the members this file holds for the level: a level the record knows keeps its own five
// there and nowhere else.
void ReadLevel(const Json& level, bool inRecord, LevelProgress& into) {
    into.bestTime = TimeFrom(level, "bestTime");
    into.mostHearts = CountFrom(level, "mostHearts");
    into.finishes = CountFrom(level, "finishes");
    into.deaths = CountFrom(level, "deaths");
    into.timePlayed = SecondsFrom(level, "timePlayed");
    into.ghost = ReadGhost(level);
    if (inRecord)
        return;
    into.blackHeart = FlagFrom(level, "blackHeart");
    into.complete = FlagFrom(level, "complete");
    into.allHearts = FlagFrom(level, "allHearts");
    into.timeTrial = FlagFrom(level, "timeTrial");
    into.time = TimeFrom(level, "trialTime");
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
    if (from.ghost.Empty())
        level.erase("ghost");
    else
        level["ghost"] = GhostJson(from.ghost);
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
