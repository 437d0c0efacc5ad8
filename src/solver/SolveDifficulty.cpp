#include "solver/SolveDifficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "app/ReportWriter.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "solver/SolveFork.h"

namespace {

constexpr double DecisionSeconds = SolveRun::DecisionFrames / SolveRun::Fps;
const char* const ProjectileTags[] = {"Torpedo", "Missile", "Mine"};

// A small generator of our own, so a seed gives the same hand-overs on every platform.
std::uint64_t NextRandom(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rounded(double value, double places) {
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

}  // namespace

std::string Difficulty::Json(int indent) const {
    ReportWriter out;
    out.Set("scene", scene);
    out.Set("seconds", Rounded(seconds, 2));
    out.Set("length", Rounded(length, 1));
    out.Set("checkpoints", checkpoints);
    out.Set("hearts", hearts);
    out.Set("gates", gates);
    out.Set("launches", launches);
    out.Set("hazardsPerMinute", Rounded(hazardsPerMinute, 1));
    out.Set("decisions", decisions);
    out.Set("forcedDecisions", forcedDecisions);
    out.Set("forcedShare", Rounded(forcedShare, 3));
    out.Set("handOverDeathsPerSecond", Rounded(handOverDeathsPerSecond, 3));
    out.Set("longestCalmSeconds", Rounded(longestCalmSeconds, 2));
    out.Set("upperHalfShare", Rounded(upperHalfShare, 3));
    out.Set("runs", static_cast<double>(runs));
    return out.Text(indent);
}

SolveDifficulty::SolveDifficulty(SolveRun& r, SolveSearch& s, std::uint64_t randomSeed)
    : run(r), search(s), seed(randomSeed) {}

Difficulty SolveDifficulty::Measure(const std::vector<Side>& line) {
    const std::optional<std::string> answer = RunInCopy([&]() {
        Difficulty difficulty;
        CountLevel(difficulty);
        std::vector<const void*> inFlight;
        int calm = 0;
        int longestCalm = 0;
        int upper = 0;
        double handOverSeconds = 0.0;
        int handOverDeaths = 0;
        const std::int64_t runsBefore = search.Runs();
        for (std::size_t k = 0; k < line.size() && !run.Over(); ++k) {
            const bool forced =
                !search.SurvivesAfter(Other(line[k]), search.GetBudget().horizonDecisions - 1);
            difficulty.forcedDecisions += forced ? 1 : 0;
            calm = forced ? 0 : calm + 1;
            longestCalm = std::max(longestCalm, calm);
            upper += run.OnUpperHalf() ? 1 : 0;
            if (k % HandOverEveryDecisions == HandOverEveryDecisions / 2) {
                const HandOver handOver = RandomHandOver(seed + k);
                handOverSeconds += handOver.seconds;
                handOverDeaths += handOver.died ? 1 : 0;
            }
            ++difficulty.decisions;
            run.Decide(line[k]);
            CountLaunches(inFlight, difficulty.launches);
        }
        const RunTally tally = run.Tally();
        difficulty.scene = run.GetEngine().ActiveScene().Index();
        difficulty.seconds = tally.finishTime;
        difficulty.length = run.Depth();
        difficulty.checkpoints = EventLog::Count("checkpoint");
        const double minutes = std::max(tally.finishTime, 1.0) / 60.0;
        difficulty.hazardsPerMinute = (difficulty.gates + difficulty.launches) / minutes;
        const double decisions = std::max(difficulty.decisions, 1);
        difficulty.forcedShare = difficulty.forcedDecisions / decisions;
        difficulty.longestCalmSeconds = longestCalm * DecisionSeconds;
        difficulty.upperHalfShare = upper / decisions;
        difficulty.handOverDeathsPerSecond = handOverSeconds > 0.0 ? handOverDeaths / handOverSeconds : 0.0;
        difficulty.runs = search.Runs() - runsBefore;
        return difficulty.Json(0);
    });
    Difficulty none;
    if (!answer)
        return none;
    // The copy's figures come back as the JSON it wrote; read the numbers in order.
    Difficulty read;
    std::istringstream in(*answer);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto number = [&](const char* key) {
        const std::string quoted = std::string("\"") + key + "\": ";
        const std::size_t at = text.find(quoted);
        return at == std::string::npos ? 0.0 : std::strtod(text.c_str() + at + quoted.size(), nullptr);
    };
    read.scene = static_cast<int>(number("scene"));
    read.seconds = number("seconds");
    read.length = number("length");
    read.checkpoints = static_cast<int>(number("checkpoints"));
    read.hearts = static_cast<int>(number("hearts"));
    read.gates = static_cast<int>(number("gates"));
    read.launches = static_cast<int>(number("launches"));
    read.hazardsPerMinute = number("hazardsPerMinute");
    read.decisions = static_cast<int>(number("decisions"));
    read.forcedDecisions = static_cast<int>(number("forcedDecisions"));
    read.forcedShare = number("forcedShare");
    read.handOverDeathsPerSecond = number("handOverDeathsPerSecond");
    read.longestCalmSeconds = number("longestCalmSeconds");
    read.upperHalfShare = number("upperHalfShare");
    read.runs = static_cast<std::int64_t>(number("runs"));
    return read;
}

SolveDifficulty::HandOver SolveDifficulty::RandomHandOver(std::uint64_t handOverSeed) {
    const std::optional<std::string> answer = RunInCopy([&]() {
        std::uint64_t state = handOverSeed;
        const double start = run.Now();
        Side side = run.Held() == Side::None ? Side::Right : run.Held();
        for (int i = 0; i < HandOverMaxDecisions && !run.Over(); ++i) {
            const double draw = static_cast<double>(NextRandom(state) >> 11) / 9007199254740992.0;
            if (draw < HandOverSwitchChance)
                side = Other(side);
            run.Decide(side);
        }
        const bool died = run.Tally().dead;
        std::ostringstream out;
        out.precision(17);
        out << (run.Now() - start) << ' ' << died;
        return out.str();
    });
    HandOver handOver;
    if (answer) {
        std::istringstream in(*answer);
        in >> handOver.seconds >> handOver.died;
    }
    return handOver;
}

void SolveDifficulty::CountLevel(Difficulty& difficulty) const {
    Scene& scene = run.GetEngine().ActiveScene();
    std::vector<SceneObject*> found;
    scene.FindAllWithTag("PinkHeart", found);
    difficulty.hearts = static_cast<int>(found.size());
    found.clear();
    scene.FindAllWithTag("Muralla", found);
    std::set<long> rings;
    for (const SceneObject* wall : found)
        rings.insert(std::lround(wall->Position().z));
    difficulty.gates = static_cast<int>(rings.size());
}

void SolveDifficulty::CountLaunches(std::vector<const void*>& seen, int& launches) const {
    Scene& scene = run.GetEngine().ActiveScene();
    std::vector<SceneObject*> found;
    std::vector<const void*> now;
    for (const char* tag : ProjectileTags) {
        found.clear();
        scene.FindAllWithTag(tag, found);
        for (const SceneObject* object : found) {
            now.push_back(object);
            if (std::find(seen.begin(), seen.end(), object) == seen.end())
                ++launches;
        }
    }
    seen = now;
}
