#include "solver/SolveCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>

#include "app/OptionWord.h"
#include "app/ParseNumber.h"
#include "app/ReportWriter.h"
#include "app/Script.h"
#include "leveltable/LevelTable.h"
#include "platform/core/Files.h"
#include "platform/core/QuotedInput.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "solver/SolveDifficulty.h"
#include "solver/SolveFork.h"
#include "solver/SolvePlayers.h"
#include "solver/SolveSearch.h"
#include "solver/SolverRuns.h"

namespace {

constexpr const char* Accepted =
    "accepted: --scene N (a level), --goal finish|hearts|black-heart, --out FILE, --report FILE, --script "
    "FILE, "
    "--besides FILE (again for more), --horizon S (0.5 to 5), --seed N, --assets DIR, --data-dir DIR; or "
    "--players N for simulated players";

// After the finish the end screen needs this long before Continue can be pressed.
constexpr double ContinueAfterFinish = 3.5;
constexpr double QuitAfterContinue = 1.0;

struct SolveOptions {
    RunOptions run;
    SolveGoal goal = SolveGoal::Finish;
    std::string outFile;
    std::string reportFile;
    std::string scriptFile;
    std::vector<std::string> besidesFiles;  // lines whose pink hearts count as taken
    double horizonSeconds = 2.0;
    std::uint64_t seed = 1;
};

struct Parsed {
    bool ok = false;
    std::string error;
    SolveOptions options;
};

Parsed ParseSolve(const std::vector<std::string>& args) {
    Parsed parsed;
    SolveOptions& options = parsed.options;
    options.run.mode = RunOptions::Mode::Headless;
    bool hasScene = false;
    auto fail = [&](const std::string& message) {
        parsed.error = message + "; " + Accepted;
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        OptionWord option(args, i);
        const std::string& flag = option.Flag();
        std::string value;
        const bool known = flag == "--scene" || flag == "--goal" || flag == "--out" || flag == "--report" ||
                           flag == "--script" || flag == "--horizon" || flag == "--seed" ||
                           flag == "--assets" || flag == "--data-dir" || flag == "--besides";
        if (!known)
            return fail("solve: unknown option " + QuotedInput::Of(option.Word()));
        if (!option.TakeValue(value))
            return fail("solve: " + flag + " needs a value");
        double number = 0.0;
        if (flag == "--scene") {
            const bool isLevel = ParseFiniteNumber(value, number) && number == std::floor(number) &&
                                 LevelTable::ByScene(static_cast<int>(number)) != nullptr;
            if (!isLevel)
                return fail("solve: --scene takes the scene index of a level, not " + QuotedInput::Of(value));
            options.run.scene = static_cast<int>(number);
            hasScene = true;
        } else if (flag == "--goal") {
            if (value == "finish")
                options.goal = SolveGoal::Finish;
            else if (value == "hearts")
                options.goal = SolveGoal::Hearts;
            else if (value == "black-heart")
                options.goal = SolveGoal::BlackHeart;
            else
                return fail("solve: unknown goal " + QuotedInput::Of(value));
        } else if (flag == "--horizon") {
            if (!ParseFiniteNumber(value, number) || number < 0.5 || number > 5.0)
                return fail("solve: --horizon takes seconds from 0.5 to 5, not " + QuotedInput::Of(value));
            options.horizonSeconds = number;
        } else if (flag == "--seed") {
            if (!ParseFiniteNumber(value, number) || number < 0 || number != std::floor(number) ||
                number > 1e15)
                return fail("solve: --seed takes a whole number, not " + QuotedInput::Of(value));
            options.seed = static_cast<std::uint64_t>(number);
        } else if (flag == "--out") {
            options.outFile = value;
        } else if (flag == "--report") {
            options.reportFile = value;
        } else if (flag == "--script") {
            options.scriptFile = value;
        } else if (flag == "--besides") {
            options.besidesFiles.push_back(value);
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

std::string TimeText(double seconds) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(4);
    out << seconds;
    return out.str();
}

std::string ScriptText(const SolveOptions& options, const SolveLine& line) {
    std::ostringstream out;
    out << "# Level scene " << options.run.scene << ", goal " << GoalName(options.goal) << ": "
        << line.tally.hearts << " hearts" << (line.tally.blackHeart ? " and the black heart" : "")
        << ", the finish at " << TimeText(line.tally.finishTime) << " s, then Continue.\n"
        << "# Found by heartrun solve on the headless game; regenerate it rather than edit it.\n";
    for (const Press& press : line.presses)
        out << TimeText(press.time) << " key " << (press.side == Side::Left ? "A" : "D") << "\n";
    const double continueTime = std::ceil((line.tally.finishTime + ContinueAfterFinish) * 100.0) / 100.0;
    out << TimeText(continueTime) << " press ContinueButton\n";
    out << TimeText(continueTime + QuitAfterContinue) << " quit\n";
    return out.str();
}

Status WriteText(const std::string& path, const std::string& text) {
    if (path == "-") {
        std::cout << text;
        std::cout.flush();
        return Status::Ok();
    }
    const Status written = Files::WriteNamedOutput(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    if (!written)
        return Status::Fail(path + ": cannot write: " + written.Error());
    return Status::Ok();
}

// What a script does on its way to the finish, read from the game as it plays the script in a
// copy of the run: the side held at each decision and the pink hearts taken.
struct ScriptedLine {
    std::vector<Side> decisions;
    std::vector<std::string> hearts;
};

std::optional<ScriptedLine> PlayScript(SolveRun& run, const Script& script) {
    // The first line holds the decisions' letters, each further line a heart's name.
    const std::optional<std::string> played = RunInCopy([&]() {
        ScriptPlayer player(script, run.GetEngine());
        std::string letters;
        auto frame = [&]() {
            player.BeforeFrame(run.Now() + 1.0 / SolveRun::Fps);
            run.Advance();
        };
        while (run.Now() + 1.0 / SolveRun::Fps < SolveRun::FirstDecisionSeconds)
            frame();
        while (!run.Over() && run.Now() < 600.0) {
            frame();
            letters += run.Held() == Side::Left ? 'L' : 'R';
            for (int i = 1; i < SolveRun::DecisionFrames && !run.Over(); ++i)
                frame();
        }
        if (!run.Tally().finished || run.Tally().dead)
            return std::string();
        std::string text = letters + "\n";
        for (const std::string& name : run.HeartsTaken())
            text += name + "\n";
        return text;
    });
    if (!played || played->empty())
        return std::nullopt;
    ScriptedLine line;
    std::istringstream in(*played);
    std::string letters;
    std::getline(in, letters);
    for (const char letter : letters)
        line.decisions.push_back(letter == 'L' ? Side::Left : Side::Right);
    for (std::string name; std::getline(in, name);)
        line.hearts.push_back(name);
    return line;
}

// Every pink heart the level places, by name.
std::vector<std::string> PlacedHearts(SolveRun& run) {
    std::vector<SceneObject*> found;
    run.GetEngine().ActiveScene().FindAllWithTag("PinkHeart", found);
    std::vector<std::string> names;
    for (const SceneObject* heart : found)
        names.push_back(heart->Name());
    return names;
}

// Reads the lines given with --besides and counts their hearts as taken; false after telling why.
bool CountHeartsOfOtherLines(SolveRun& run, const SolveOptions& options, std::vector<std::string>& taken,
                             std::ostream& err) {
    for (const std::string& file : options.besidesFiles) {
        Result<Script> script = ReadScriptFile(file);
        if (!script) {
            err << "heartrun: " << script.Error() << "\n";
            return false;
        }
        const std::optional<ScriptedLine> line = PlayScript(run, *script);
        if (!line) {
            err << "heartrun: " << file << ": the script does not reach the finish alive\n";
            return false;
        }
        taken.insert(taken.end(), line->hearts.begin(), line->hearts.end());
    }
    run.CountAsTakenBefore(taken);
    return true;
}

// How many of the level's pink hearts the lines besides take; a finishing line dies nowhere, so
// it takes each of its own fresh hearts once.
std::size_t HeartsTakenBefore(const std::vector<std::string>& placed, const SolveRun& run) {
    return static_cast<std::size_t>(std::count_if(
        placed.begin(), placed.end(), [&](const std::string& name) { return run.TakenBefore(name); }));
}

// The steering line the report's difficulty is measured along, found or given.
struct FinishingLine {
    bool found = false;
    std::vector<Side> decisions;
};

// Follows the script given with --script; an error exit code when it does not finish.
int FollowScript(SolveRun& run, const SolveOptions& options, const Script& script, const std::string& name,
                 FinishingLine& finishing, std::ostream& out, std::ostream& err) {
    const std::optional<ScriptedLine> line = PlayScript(run, script);
    if (!line) {
        err << "heartrun: " << options.scriptFile << ": the script does not reach the finish alive\n";
        return 1;
    }
    finishing = {true, line->decisions};
    run.PlayToFirstDecision();
    out << name << ": " << options.scriptFile << " steers " << finishing.decisions.size()
        << " decisions to the finish\n";
    return 0;
}

void TellFound(const SolveOptions& options, const SolveLine& line, const SolveSearch& search,
               const std::vector<std::string>& placed, const SolveRun& run, const std::string& name,
               double wall, std::ostream& out) {
    out << name << ", goal " << GoalName(options.goal) << ": the finish at "
        << TimeText(line.tally.finishTime) << " s with " << line.tally.hearts << " hearts"
        << (line.tally.blackHeart ? " and the black heart" : ", without the black heart") << "; "
        << line.presses.size() << " presses, " << search.Runs() << " runs, " << TimeText(wall) << " s\n";
    if (options.besidesFiles.empty())
        return;
    out << name << ": " << line.tally.freshHearts << " of them not taken by the lines besides; "
        << "together they take "
        << HeartsTakenBefore(placed, run) + static_cast<std::size_t>(line.tally.freshHearts) << " of "
        << placed.size() << " pink hearts\n";
}

// Searches for a line that meets the goal and writes it with --out; nothing found is no error
// here, the exit code says it at the end.
int SearchLine(SolveRun& run, SolveSearch& search, const SolveOptions& options,
               const std::vector<std::string>& placed, const std::string& name, FinishingLine& finishing,
               std::ostream& out, std::ostream& err) {
    const auto began = std::chrono::steady_clock::now();
    run.PlayToFirstDecision();
    const SolveLine line = search.Find(options.goal);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!line.found) {
        out << name << ", goal " << GoalName(options.goal) << ": nothing found (" << line.failure << "); "
            << search.Runs() << " runs, " << TimeText(wall) << " s\n";
        return 0;
    }
    TellFound(options, line, search, placed, run, name, wall, out);
    finishing = {true, line.decisions};
    if (options.outFile.empty())
        return 0;
    if (const Status written = WriteText(options.outFile, ScriptText(options, line)); !written) {
        err << "heartrun: " << written.Error() << "\n";
        return 1;
    }
    return 0;
}

// Measures the level's difficulty along the finishing line into the --report file.
int ReportDifficulty(SolveRun& run, SolveSearch& search, const SolveOptions& options,
                     const FinishingLine& finishing, const std::string& name, std::ostream& out,
                     std::ostream& err) {
    SolveDifficulty measure(run, search, options.seed);
    const std::int64_t before = search.Runs();
    const Difficulty difficulty = measure.Measure(finishing.decisions);
    out << name << ": " << difficulty.forcedDecisions << " of " << difficulty.decisions
        << " decisions forced, " << search.Runs() - before + difficulty.runs << " runs\n";
    if (const Status written = WriteText(options.reportFile, difficulty.Json() + "\n"); !written) {
        err << "heartrun: " << written.Error() << "\n";
        return 1;
    }
    return 0;
}

SolveSearch::Budget BudgetOf(const SolveOptions& options) {
    SolveSearch::Budget budget;
    budget.horizonDecisions = std::max(
        1, static_cast<int>(std::lround(options.horizonSeconds * SolveRun::Fps / SolveRun::DecisionFrames)));
    return budget;
}

// One solve on the live game: the finishing line (given or searched), then its difficulty.
int SolveLevel(const SolveOptions& options, std::ostream& out, std::ostream& err) {
    Result<Script> script = ReadOptionalScriptFile(options.scriptFile);
    if (!script) {
        err << "heartrun: " << script.Error() << "\n";
        return 2;
    }
    SolveRun run(options.run);
    if (const Status started = run.Start(); !started) {
        err << "heartrun: " << started.Error() << "\n";
        return 2;
    }
    const std::string name = "scene " + std::to_string(options.run.scene);
    const std::vector<std::string> placed = PlacedHearts(run);
    std::vector<std::string> takenBefore;
    if (!CountHeartsOfOtherLines(run, options, takenBefore, err))
        return 2;
    SolveSearch search(run, BudgetOf(options), name);
    FinishingLine finishing;
    const int code = options.scriptFile.empty()
                         ? SearchLine(run, search, options, placed, name, finishing, out, err)
                         : FollowScript(run, options, *script, name, finishing, out, err);
    if (code != 0)
        return code;
    if (finishing.found && !options.reportFile.empty()) {
        if (const int reported = ReportDifficulty(run, search, options, finishing, name, out, err);
            reported != 0)
            return reported;
    }
    return finishing.found ? 0 : 1;
}

}  // namespace

int RunSolve(const std::vector<std::string>& args) {
    return RunSolve(args, std::cout, std::cerr);
}

int RunSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Simulated players are their own mode of the command, with their own options.
    for (const std::string& arg : args) {
        if (arg == "--players" || arg.starts_with("--players="))
            return RunSolvePlayers(args, out, err);
    }
    Parsed parsed = ParseSolve(args);
    if (!parsed.ok) {
        err << "heartrun: " << parsed.error << "\n";
        return 2;
    }
    // The search plays thousands of runs; none of them may touch the player's own save.
    SolverRuns runs;
    if (!runs.Prepare(parsed.options.run, "heartrun-solve-", err))
        return 1;
    return SolveLevel(parsed.options, out, err);
}
