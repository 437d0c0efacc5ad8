#include "solver/SolvePlayers.h"

#include <chrono>
#include <cmath>
#include <ostream>

#include "app/OptionWord.h"
#include "app/ParseNumber.h"
#include "level/CheckPoint.h"
#include "leveltable/LevelTable.h"
#include "platform/core/Files.h"
#include "platform/core/QuotedInput.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "solver/SimulatedPlayer.h"
#include "solver/SolveFork.h"
#include "solver/SolveRun.h"
#include "solver/SolverRuns.h"
#include "solver/SurvivalFigures.h"

namespace {

constexpr int MostPlayers = 100000;
constexpr int MostJobs = 64;
constexpr double MostSeconds = 600.0;  // of game time: a level is a minute or two
constexpr double RunnerSetsOff = 1.0;  // game time of the runner's start
constexpr double ProgressEverySeconds = 2.0;

std::string Accepted() {
    return "accepted: --scene N (a level), --players N (1 to " + std::to_string(MostPlayers) +
           "), --profile " + ProfileNames() + ", --seed N, --jobs N (1 to " + std::to_string(MostJobs) +
           "), --report FILE, --assets DIR, --data-dir DIR";
}

struct PlayersOptions {
    RunOptions run;
    int players = 0;
    const PlayerProfile* profile = FindProfile("weak");
    std::uint64_t seed = 1;
    int jobs = 4;
    std::string reportFile;
};

struct Parsed {
    bool ok = false;
    std::string error;
    PlayersOptions options;
};

bool WholeNumber(const std::string& text, double least, double most, double& number) {
    return ParseFiniteNumber(text, number) && number == std::floor(number) && number >= least &&
           number <= most;
}

Parsed ParsePlayers(const std::vector<std::string>& args) {
    Parsed parsed;
    PlayersOptions& options = parsed.options;
    options.run.mode = RunOptions::Mode::Headless;
    bool hasScene = false;
    auto fail = [&](const std::string& message) {
        parsed.error = message + "; " + Accepted();
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        OptionWord option(args, i);
        const std::string& flag = option.Flag();
        std::string value;
        const bool known = flag == "--scene" || flag == "--players" || flag == "--profile" ||
                           flag == "--seed" || flag == "--jobs" || flag == "--report" || flag == "--assets" ||
                           flag == "--data-dir";
        if (!known)
            return fail("solve: unknown option " + QuotedInput::Of(option.Word()) + " with --players");
        if (!option.TakeValue(value))
            return fail("solve: " + flag + " needs a value");
        double number = 0.0;
        if (flag == "--scene") {
            if (!WholeNumber(value, 0, 1e6, number) ||
                LevelTable::ByScene(static_cast<int>(number)) == nullptr)
                return fail("solve: --scene takes the scene index of a level, not " + QuotedInput::Of(value));
            options.run.scene = static_cast<int>(number);
            hasScene = true;
        } else if (flag == "--players") {
            if (!WholeNumber(value, 1, MostPlayers, number))
                return fail("solve: --players takes a whole number from 1 to " + std::to_string(MostPlayers) +
                            ", not " + QuotedInput::Of(value));
            options.players = static_cast<int>(number);
        } else if (flag == "--profile") {
            options.profile = FindProfile(value);
            if (options.profile == nullptr)
                return fail("solve: unknown profile " + QuotedInput::Of(value));
        } else if (flag == "--seed") {
            if (!WholeNumber(value, 0, 1e15, number))
                return fail("solve: --seed takes a whole number, not " + QuotedInput::Of(value));
            options.seed = static_cast<std::uint64_t>(number);
        } else if (flag == "--jobs") {
            if (!WholeNumber(value, 1, MostJobs, number))
                return fail("solve: --jobs takes a whole number from 1 to " + std::to_string(MostJobs) +
                            ", not " + QuotedInput::Of(value));
            options.jobs = static_cast<int>(number);
        } else if (flag == "--report") {
            options.reportFile = value;
        } else if (flag == "--assets") {
            options.run.assetsDir = value;
        } else if (flag == "--data-dir") {
            options.run.dataDir = value;
        }
    }
    if (!hasScene)
        return fail("solve: --scene N is needed");
    parsed.ok = true;
    return parsed;
}

// Each player's own seed, spread so that neighbouring players share no stretch of numbers.
std::uint64_t PlayerSeed(std::uint64_t seed, int player) {
    std::uint64_t z = seed * 0x100000001B3ull + static_cast<std::uint64_t>(player) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct LevelMarks {
    std::vector<double> checkpoints;
    double finish = 0.0;
};

LevelMarks FindMarks(Engine& engine) {
    LevelMarks marks;
    for (const auto& owned : engine.ActiveScene().Objects()) {
        if (owned->IsDestroyed())
            continue;
        if (owned->GetComponent<CheckPoint>() != nullptr)
            marks.checkpoints.push_back(owned->Position().z);
        if (owned->CompareTag("FinishLine"))
            marks.finish = owned->Position().z;
    }
    return marks;
}

int PlayLevel(const PlayersOptions& options, std::ostream& out, std::ostream& err) {
    SolveRun run(options.run);
    if (const Status started = run.Start(); !started) {
        err << "heartrun: " << started.Error() << "\n";
        return 2;
    }
    const LevelMarks marks = FindMarks(run.GetEngine());
    const PlayerProfile profile = *options.profile;
    std::vector<std::optional<PlayerOutcome>> outcomes(static_cast<std::size_t>(options.players));
    int done = 0;
    bool failed = false;
    const auto began = std::chrono::steady_clock::now();
    double lastProgress = 0.0;
    const std::string name = "scene " + std::to_string(options.run.scene) + ", " + profile.name + " players";
    const bool started = RunInCopies(
        options.players, options.jobs,
        [&](int player) {
            SimulatedPlayer simulated(run, profile, PlayerSeed(options.seed, player));
            return simulated.Play(MostSeconds).Line();
        },
        [&](int player, const std::optional<std::string>& bytes) {
            ++done;
            if (bytes)
                outcomes[static_cast<std::size_t>(player)] = PlayerOutcome::FromLine(*bytes);
            failed = failed || !outcomes[static_cast<std::size_t>(player)];
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            if (wall - lastProgress >= ProgressEverySeconds && done < options.players) {
                lastProgress = wall;
                err << name << ": " << done << " of " << options.players << " played, "
                    << static_cast<int>(wall) << " s\n";
            }
        });
    if (!started || failed) {
        err << "heartrun: solve: " << name
            << ": a copy of the run could not be made or did not end normally\n";
        return 1;
    }
    std::vector<PlayerOutcome> played;
    for (const std::optional<PlayerOutcome>& outcome : outcomes)
        played.push_back(*outcome);
    SurvivalFigures figures =
        SurvivalFigures::Of(std::move(played), marks.checkpoints, marks.finish, RunnerSetsOff);
    figures.scene = options.run.scene;
    figures.profile = profile.name;
    out << figures.Text();
    if (!options.reportFile.empty()) {
        const std::string text = figures.Json() + "\n";
        const Status written = options.reportFile == "-"
                                   ? (out << text, Status::Ok())
                                   : Files::AtomicReplace(options.reportFile, std::vector<std::uint8_t>(
                                                                                  text.begin(), text.end()));
        if (!written) {
            err << "heartrun: " << options.reportFile << ": cannot write: " << written.Error() << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace

int RunSolvePlayers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Parsed parsed = ParsePlayers(args);
    if (!parsed.ok) {
        err << "heartrun: " << parsed.error << "\n";
        return 2;
    }
    PlayersOptions& options = parsed.options;
    if (options.players == 0) {
        err << "heartrun: solve: --players N is needed here; " << Accepted() << "\n";
        return 2;
    }
    // Every run starts from an empty save: nothing bought, nothing of the player's own touched.
    SolverRuns runs;
    if (!runs.Prepare(options.run, "heartrun-players-", err))
        return 1;
    return PlayLevel(options, out, err);
}
