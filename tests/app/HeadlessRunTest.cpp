#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/RunBinary.h"
#include "support/Commands.h"

namespace {

// Parsing with exceptions off gives a discarded value for bad text, which becomes a test failure
// showing that text instead of a thrown error.
nlohmann::json ParseReport(const std::string& text) {
    nlohmann::json report = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << text;
    return report;
}

// The single quotes are for the shell, so a path with spaces stays one word. The data folder is
// relative and lands in the run's own folder, where the command starts, so two runs do not share a
// save.
std::string Headless(const std::string& rest) {
    return "--headless --assets '" + FixturePath("headless_assets") + "' --data-dir data " + rest;
}

struct Event {
    double t;
    std::string kind;
    std::string detail;
};

// Keeps the order of the report, which the tests index by. get throws on a value of another type,
// so a t written as text fails the test.
std::vector<Event> EventsOf(const nlohmann::json& report) {
    std::vector<Event> events;
    for (const auto& e : report["events"]) {
        events.push_back(
            Event{e["t"].get<double>(), e["kind"].get<std::string>(), e["detail"].get<std::string>()});
    }
    return events;
}

}  // namespace

TEST(HeadlessRun, PlaysAScriptAndReportsItsEvents) {
    const BinaryRun run = RunHeartrun(Headless(
        "--scene 0 --script '" + FixturePath("scripts/press_and_quit.txt") + "' --report report.json"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = ParseReport(ReadWholeFile(run.folder + "/report.json"));
    EXPECT_EQ(report["scene"], 0);
    EXPECT_NEAR(report["seconds"].get<double>(), 2.0, 1e-3);
    // 120 frames in 2.0 s is the step used when no --fps is given: 1/60 s.
    EXPECT_EQ(report["frames"], 120);
    EXPECT_EQ(report["quit"], true);

    const std::vector<Event> events = EventsOf(report);
    // Stops before the indexing below if events are missing; the dump shows what came instead.
    ASSERT_EQ(events.size(), 4u) << report.dump(2);
    EXPECT_EQ(events[0].kind, "scene");
    EXPECT_EQ(events[0].detail, "0");
    EXPECT_NEAR(events[0].t, 0.0, 1e-6);
    EXPECT_EQ(events[1].kind, "scene");  // the press of Go, in the frame at 0.5 s
    EXPECT_EQ(events[1].detail, "1");
    EXPECT_NEAR(events[1].t, 0.5, 1e-3);
    EXPECT_EQ(events[2].kind, "save");  // the press of Save
    EXPECT_NEAR(events[2].t, 1.0, 1e-3);
    EXPECT_EQ(events[3].kind, "save");  // the quit notice saves
    EXPECT_NEAR(events[3].t, 2.0, 1e-3);

    const nlohmann::json& final = report["final"];
    EXPECT_EQ(final["scene"], 1);
    EXPECT_TRUE(final["pinkHearts"].is_null());  // no level controller in these scenes
    EXPECT_EQ(final["progress"]["canUseMagnet"], false);
    EXPECT_EQ(final["progress"]["totalCorazones"], 0);
    EXPECT_TRUE(final["progress"].contains("level3TimeC3"));

    // The press of an object that is not there is an error naming the script line.
    EXPECT_NE(run.err.find("press_and_quit.txt:5: no active object named \"Nobody\""), std::string::npos)
        << run.err;

    // What the quit saved is a save file the viewer reads.
    const BinaryRun show = RunHeartrun("save show '" + run.folder + "/data/Saved.data'");
    EXPECT_EQ(show.exitCode, 0) << show.err;
    EXPECT_EQ(ParseReport(show.out)["canUseMagnet"], false);
}

TEST(HeadlessRun, RunningOutOfTimeSendsNoQuitNotice) {
    // --seconds 1.2 ends the run before the script's quit at 2.0 s: 1.2 * 50 = 60 frames, and the
    // events are two scenes and the one save at 1.0 s. --report - sends the report to standard
    // output, so it is read from run.out.
    const BinaryRun run =
        RunHeartrun(Headless("--scene 0 --script '" + FixturePath("scripts/press_and_quit.txt") +
                             "' --seconds 1.2 --fps 50 --report -"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = ParseReport(run.out);
    EXPECT_NEAR(report["seconds"].get<double>(), 1.2, 1e-3);
    EXPECT_EQ(report["frames"], 60);
    EXPECT_EQ(report["quit"], false);
    const std::vector<Event> events = EventsOf(report);
    ASSERT_EQ(events.size(), 3u) << report.dump(2);
    EXPECT_EQ(events[2].kind, "save");
    EXPECT_NEAR(events[2].t, 1.0, 1e-3);
}

TEST(HeadlessRun, RefusesBadInputWithExitCodeTwo) {
    struct Case {
        const char* what;
        std::string arguments;
        const char* message;
    };
    // The refusals arise at different stages, from the options through the script to the scene
    // files, and all must end in code 2. /dev/zero has no end, so that case finishes only because
    // reading stops at a limit, 1048576 bytes or 1024 * 1024.
    const Case cases[] = {
        {"a bad script line", Headless("--scene 0 --script '" + FixturePath("scripts/bad_line.txt") + "'"),
         "bad_line.txt:2: unknown action \"jump\" (key, touch, press, background, quit)"},
        {"a missing script", Headless("--scene 0 --script nowhere.txt"),
         "nowhere.txt: cannot read the script"},
        {"a script that never ends", Headless("--scene 0 --script /dev/zero"),
         "/dev/zero: cannot read the script: /dev/zero is longer than the 1048576 bytes allowed"},
        {"too long a run", Headless("--scene 0 --seconds 1e8"), "at most 10000000 (\"1e8\" given)"},
        {"a scene the index does not list", Headless("--scene 5 --seconds 1"), "no scene 5 (it lists 0, 1)"},
        {"a refused scene", "--headless --assets '" + FixturePath("bad_assets") + "' --scene 1 --seconds 1",
         "bad.json: /objects/0/components/0/fontSize: expected a number, got \"big\""},
        {"an unknown flag", "--fly", "unknown option --fly; accepted: --scene N"},
        {"a run without an end", "--headless --scene 0", "a run without a window needs an end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BinaryRun run = RunHeartrun(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(HeadlessRun, AReportThatCannotBeWrittenFailsBeforeTheRun) {
    struct Case {
        const char* report;
        const char* message;
    };
    // Both paths are relative to the run's new folder: nothing has made a folder called missing
    // there, and . is that folder itself.
    const Case cases[] = {
        {"missing/report.json", "missing/report.json: cannot write the report: no folder missing"},
        {".", ".: cannot write the report: it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // The script saves twice: no save file means the run never started.
        const BinaryRun run = RunHeartrun(Headless(
            "--scene 0 --script '" + FixturePath("scripts/press_and_quit.txt") + "' --report " + c.report));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(run.folder + "/data/Saved.data"));
    }
}

TEST(HeadlessRun, SaveShowReadsTheSaveOfTheDataFolderItIsGiven) {
    // This value has to stay alive through the loop: its destructor deletes the folder that holds
    // the save being shown.
    const BinaryRun played =
        RunHeartrun(Headless("--scene 0 --script '" + FixturePath("scripts/press_and_quit.txt") + "'"));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    // Both spellings of the option must reach the same folder. The element is a std::string
    // because + cannot join two plain C strings.
    for (const std::string form : {"--data-dir ", "--data-dir="}) {
        SCOPED_TRACE(form);
        const BinaryRun shown = RunHeartrun("save show " + form + "'" + played.folder + "/data'");
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_NE(shown.out.find("\"corazonesTotal\": 0"), std::string::npos) << shown.out;
    }
    const BinaryRun empty = RunHeartrun("save show --data-dir nowhere");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("nowhere/Saved.data: no such save file"), std::string::npos) << empty.err;
    const BinaryRun bad = RunHeartrun("save show --data-dir");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("usage: heartrun save show [--data-dir DIR] [FILE]"), std::string::npos)
        << bad.err;
}

TEST(HeadlessRun, ALevelTheLoaderRefusesReturnsTheMenuToItsPanel) {
    const BinaryRun run = RunHeartrun("--headless --assets '" + FixturePath("refused_level_assets") +
                                      "' --data-dir data --scene 0 --script '" +
                                      FixturePath("scripts/refused_level.txt") + "' --report report.json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(
                  "level1.json: /objects/0/components/0/size: expected an array of 3 numbers, got \"big\""),
              std::string::npos)
        << run.err;
    // The second press only lands when the level panel is back: it reloads the menu.
    EXPECT_EQ(run.err.find("no active object named \"MenuAgainButton\""), std::string::npos) << run.err;
    const std::vector<Event> events = EventsOf(ParseReport(ReadWholeFile(run.folder + "/report.json")));
    // Later events are allowed, so only two are required. The second is already the menu's reload
    // at 2.0 s, so the refused level added no event before it.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1].kind, "scene");
    EXPECT_EQ(events[1].detail, "0");
    EXPECT_NEAR(events[1].t, 2.0, 1e-3);
}

TEST(HeadlessRun, CheckScenesListsEveryProblem) {
    const BinaryRun bad = RunHeartrun("--check-scenes --assets '" + FixturePath("bad_assets") + "'");
    EXPECT_EQ(bad.exitCode, 2);
    const std::string folder = FixturePath("bad_assets");
    // Five lines for the five problems counted below. One bad template shows twice: under its own
    // file for the missing sound, and under the scene object that uses it.
    const char* expected[] = {
        "/scenes/bad.json: /objects/0/components/0/fontSize: expected a number, got \"big\"",
        "/scenes/bad.json: /objects/1/components/0/type: unknown component type \"NoSuchType\"",
        "/scenes/bad.json: /objects/2/template: template \"Cracked\" is refused",
        "/scenes/missing.json: cannot read the scene",
        "/templates/Cracked.json: /components/0/clip: no asset \"sounds/none.wav\"",
    };
    for (const char* line : expected) {
        SCOPED_TRACE(line);
        EXPECT_NE(bad.err.find(folder + line), std::string::npos) << bad.err;
    }
    EXPECT_NE(bad.out.find("checked 3 scenes and 1 template: 5 problems"), std::string::npos) << bad.out;

    const BinaryRun good = RunHeartrun("--check-scenes --assets '" + FixturePath("headless_assets") + "'");
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_NE(good.out.find("checked 2 scenes and 0 templates: no problems"), std::string::npos) << good.out;
}

TEST(HeadlessRun, CheckScenesSurvivesDeepNestingAndLongTemplateChains) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "heartrun-deep-assets";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "scenes");
    std::filesystem::create_directories(folder / "templates");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(folder / "scenes/index.json") << "{\"scenes\": [{\"index\": 0, \"file\": \"deep.json\"}]}";
    std::string deep = "{\"objects\": [";
    // Each round opens one object inside the last, so the object that uses T0 ends up 20000
    // children deep, far past the limit of 64. The second loop closes just as many.
    for (int i = 0; i < 20000; ++i)
        deep += "{\"children\": [";
    deep += "{\"template\": \"T0\"}";
    for (int i = 0; i < 20000; ++i)
        deep += "]}";
    std::ofstream(folder / "scenes/deep.json") << deep << "]}";
    // + binds tighter than <<, so T0 names T1, T1 names T2 and so on. T999 names T1000, which has
    // no file, but from T0 the limit of 16 comes long before that.
    for (int i = 0; i < 1000; ++i)
        std::ofstream(folder / ("templates/T" + std::to_string(i) + ".json"))
            << "{\"template\": \"T" << i + 1 << "\"}";

    const BinaryRun run = RunHeartrun("--check-scenes --assets '" + folder.string() + "'");
    // The output is already held in run, so the folder can go before the checks, whatever they
    // find.
    std::filesystem::remove_all(folder);
    // 2 is the program's own refusal; a crash on a stack used up by recursion would give another
    // code.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("deep.json: /objects/0/children/0/children/0/"), std::string::npos);
    EXPECT_NE(run.err.find("objects nest more than 64 levels deep"), std::string::npos);
    EXPECT_NE(run.err.find("T0.json: /template: template \"T1\" is refused"), std::string::npos);
    EXPECT_NE(run.err.find("templates are copied inside one another more than 16 deep"), std::string::npos);
    EXPECT_NE(run.out.find("checked 1 scene and 1000 templates"), std::string::npos) << run.out;
}

TEST(HeadlessRun, TheGamesOwnScenesPassTheCheck) {
    // Without --assets the program has to find its own scenes, although it starts in a new folder
    // that holds none.
    const BinaryRun run = RunHeartrun("--check-scenes");
    EXPECT_EQ(run.exitCode, 0) << run.err << run.out;
}

// The report lists what a player sees: the texts drawn, in drawing order, and the controls a
// touch would press, in display pixels of the run's window. Hidden, see-through, faded-out and
// greyed parts are left out.
TEST(HeadlessRun, TheReportListsTheVisibleTextsAndControls) {
    const BinaryRun run =
        RunHeartrun("--headless --assets '" + FixturePath("interface_assets") +
                    "' --data-dir data --scene 0 --seconds 0.1 --window 200x400 --report report.json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json final = ParseReport(ReadWholeFile(run.folder + "/report.json"))["final"];
    EXPECT_EQ(final["texts"], nlohmann::json::parse(R"(["Say \"hi\"\nor not", "OK"])")) << final.dump(2);
    // Half a reference pixel a display pixel: 10 in from the left, 10 up from the bottom.
    EXPECT_EQ(final["controls"],
              nlohmann::json::parse(R"([{"name": "OkButton", "rect": [5, 345, 100, 50]}])"))
        << final.dump(2);
}
