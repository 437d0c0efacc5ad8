#include <gtest/gtest.h>

#include "app/Script.h"
#include "platform/core/App.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "support/TestScene.h"

namespace {

// Writes down, frame by frame, what input the game sees.
class InputWatcher final : public Behaviour {
public:
    std::vector<std::string> seen;
    // Keys are noted before touches, so when both fall in one frame the key comes first in seen,
    // whatever their order in the script.
    void OnFrame() override {
        const double t = Time::Now();
        if (Input::KeyDown(Key::D))
            seen.push_back(Stamp(t) + " key D");
        if (Input::KeyDown(Key::P))
            seen.push_back(Stamp(t) + " key P");
        for (int i = 0; i < Input::TouchCount(); ++i) {
            const Touch touch = Input::GetTouch(i);
            if (touch.phase == TouchPhase::Began) {
                seen.push_back(Stamp(t) + " began " + std::to_string(static_cast<int>(touch.position.x)) +
                               "," + std::to_string(static_cast<int>(touch.position.y)));
            }
            if (touch.phase == TouchPhase::Ended)
                seen.push_back(Stamp(t) + " ended");
        }
    }
    void OnBackground() override { seen.push_back(Stamp(Time::Now()) + " background"); }
    // Gives hundredths of a second. Adding 0.5 before the cut rounds to the nearest, so a summed
    // time of 0.7999999 gives 80 and not 79.
    static std::string Stamp(double t) { return std::to_string(static_cast<int>(t * 100.0 + 0.5)); }
};

void Play(TestScene& test, const Script& script, int frames) {
    // One player has to serve all the frames, since a touch begun in one call is ended by a later
    // one.
    ScriptPlayer player(script, test.GetEngine());
    const double frame = 0.1;
    for (int i = 0; i < frames; ++i) {
        // The player gets the time the coming frame will have, so its input is in place when that
        // frame runs. The first call passes 0.1 if the scene stands at 0.
        player.BeforeFrame(test.Now() + frame);
        test.GetEngine().Frame(frame);
    }
}

}  // namespace

TEST(Script, ReadsActionsInTimeOrder) {
    const Result<Script> script = ReadScript(
        "# a comment line\n"
        "\n"
        "1.20 touch 0.75 0.5   # a tap\n"
        "0.50 key d\n"
        "2 touch 0 1 0.25\n"
        "4.00 press Retry Button\n"
        "9.00 quit\n",
        "run.txt");
    ASSERT_TRUE(script.IsOk()) << script.Error();
    const auto& a = script->actions;
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].kind, ScriptAction::Kind::Key);
    EXPECT_EQ(a[0].key, Key::D);
    // The line number counts comment and blank lines and survives the sorting: "0.50 key d" is the
    // fourth line of the text but the first action.
    EXPECT_EQ(a[0].line, 4);
    EXPECT_EQ(a[1].kind, ScriptAction::Kind::Touch);
    EXPECT_FLOAT_EQ(a[1].place.x, 0.75f);
    // A touch without a third number is a tap and has a hold of 0.
    EXPECT_DOUBLE_EQ(a[1].holdSeconds, 0.0);
    EXPECT_DOUBLE_EQ(a[2].holdSeconds, 0.25);
    // The name runs on over its space to the end of the line.
    EXPECT_EQ(a[3].objectName, "Retry Button");
    EXPECT_EQ(a[4].kind, ScriptAction::Kind::Quit);
    EXPECT_TRUE(script->HasQuit());
}

TEST(Script, RefusesABadLineNamingFileAndLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // "0x10", "inf" and "nan" are forms that strtod accepts, and 1e999 is too large for a double.
    // A script's time must be a finite decimal number of 0 or more, so all of them have to be
    // refused.
    const Case cases[] = {
        {"soon key D", "run.txt:2: a line starts with its time in decimal seconds (0 or more), got \"soon\""},
        {"-1 key D", "run.txt:2: a line starts with its time in decimal seconds"},
        {"0x10 key D", "run.txt:2: a line starts with its time in decimal seconds (0 or more), got \"0x10\""},
        {"inf key D", "run.txt:2: a line starts with its time in decimal seconds"},
        {"nan key D", "run.txt:2: a line starts with its time in decimal seconds"},
        {"1e999 key D", "run.txt:2: a line starts with its time in decimal seconds"},
        {"1.0 touch 0x0.8p0 0.5", "run.txt:2: touch takes X Y as fractions"},
        {"1.0 jump", "run.txt:2: unknown action \"jump\" (key, touch, press, background, quit)"},
        {"1.0", "run.txt:2: a time needs an action"},
        {"1.0 key Q", "run.txt:2: unknown key \"Q\""},
        {"1.0 key", "run.txt:2: key takes one key name"},
        {"1.0 touch 1.5 0.5", "run.txt:2: touch takes X Y as fractions"},
        {"1.0 touch 0.5", "run.txt:2: touch takes X Y as fractions"},
        {"1.0 touch 0.5 0.5 0", "run.txt:2: a touch's hold is a number of seconds above 0"},
        {"1.0 press", "run.txt:2: press takes the name of an object"},
        {"1.0 quit now", "run.txt:2: quit takes nothing"},
        {"1.0 background now", "run.txt:2: background takes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Result<Script> script = ReadScript(std::string("0.1 key A\n") + c.line + "\n", "run.txt");
        ASSERT_FALSE(script.IsOk());
        // Only as much of the error as the case gives is compared, so a row may hold just its
        // beginning.
        EXPECT_EQ(script.Error().substr(0, std::string(c.message).size()), c.message) << script.Error();
    }
}

// A bad line of binary or of a megabyte is quoted as a line of text: escaped, cut at 80.
TEST(Script, QuotesABadWordEscapedAndCut) {
    using namespace std::string_literals;
    struct Case {
        std::string line;
        std::string message;
    };
    const Case cases[] = {
        {"1.0 ju\0mp\x1b[2J"s, "run.txt:2: unknown action \"ju\\x00mp\\x1b[2J\" (key"},
        {"1.0 key \xff\xfe", "run.txt:2: unknown key \"\\xff\\xfe\" (A, D"},
        {"1.0 " + std::string(1u << 20, 'z'),
         "run.txt:2: unknown action \"" + std::string(80, 'z') + "\"... (1048576 bytes) (key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result<Script> script = ReadScript("0.1 key A\n" + c.line + "\n", "run.txt");
        ASSERT_FALSE(script.IsOk());
        EXPECT_EQ(script.Error().substr(0, c.message.size()), c.message);
        EXPECT_LT(script.Error().size(), 300u);
    }
}

TEST(Script, FeedsKeysAndTapsInTheFirstFrameAtOrAfterTheirTime) {
    TestScene test;
    // Fractions turn into pixels of this display: 0.75 of 1000 and 0.5 of 500 give "750,250",
    // while 0.1 and 0.2 give "100,100".
    test.GetEngine().Input().SetDisplaySize(1000, 500);
    InputWatcher& watcher = test.Add("Watcher").Attach<InputWatcher>();
    const Result<Script> script =
        ReadScript("0.25 key D\n0.30 touch 0.75 0.5\n0.50 touch 0.1 0.2 0.35\n", "t.txt");
    ASSERT_TRUE(script.IsOk()) << script.Error();
    // Twelve frames reach 1.2 s, which leaves room for an extra event after the last release at
    // 0.9 s to show up.
    Play(test, *script, 12);
    // Frames at 0.1 s: the key at 0.25 goes down in the frame of 0.3; the tap ends in the next
    // frame; the held touch ends in the first frame at or after 0.85 s.
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"30 key D", "30 began 750,250", "40 ended",
                                                      "50 began 100,100", "90 ended"}));
}

TEST(Script, BackgroundNotifiesBeforeItsFrameAndKeyPGoesDownInIt) {
    TestScene test;
    InputWatcher& watcher = test.Add("Watcher").Attach<InputWatcher>();
    const Result<Script> script = ReadScript("0.25 background\n0.25 key p\n", "b.txt");
    ASSERT_TRUE(script.IsOk()) << script.Error();
    // Both actions fall due in the same BeforeFrame call. The notice is delivered inside it, while
    // the clock still shows 0.2 s, and the key is seen by the frame that follows at 0.3 s.
    Play(test, *script, 4);
    // The notice comes before the frame of 0.3 s runs, as a window event would.
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"20 background", "30 key P"}));
}

TEST(Script, PressesAnActiveObjectByNameAndLogsAMissingOne) {
    TestScene test;
    SceneObject& retry = test.Add("Retry");
    Button& button = retry.Attach<Button>();
    int presses = 0;
    button.onPress.push_back(Button::Binding{[&presses] { ++presses; }, "count"});
    SceneObject& hidden = test.Add("Hidden");
    // Adding 100 keeps the two buttons apart in one counter: a wrong press of the hidden one would
    // give 102 instead of 2.
    hidden.Attach<Button>().onPress.push_back(Button::Binding{[&presses] { presses += 100; }, "never"});
    hidden.SetActive(false);
    const Result<Script> script = ReadScript("0.1 press Retry\n0.2 press Hidden\n0.3 press Retry\n", "p.txt");
    ASSERT_TRUE(script.IsOk());
    Play(test, *script, 4);
    // The second press at 0.3 s counts too, so the object that was not found at 0.2 s did not stop
    // the script.
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(
        Log::Contains(LogLevel::Error, "p.txt:2: no active object named \"Hidden\" to press at 0.2 s"));
}

TEST(Script, QuitAsksTheApplicationToQuit) {
    TestScene test;
    const Result<Script> script = ReadScript("0.2 quit\n", "q.txt");
    ASSERT_TRUE(script.IsOk());
    // The request is shared by the whole process, so one left over from earlier would break the
    // first check below.
    App::ClearQuitRequest();
    ScriptPlayer player(*script, test.GetEngine());
    // No engine frame runs here: the time handed to BeforeFrame alone decides that 0.1 is too
    // early and 0.2 is due.
    player.BeforeFrame(0.1);
    EXPECT_FALSE(App::QuitRequested());
    player.BeforeFrame(0.2);
    EXPECT_TRUE(App::QuitRequested());
    EXPECT_TRUE(player.QuitAsked());
    App::ClearQuitRequest();
}
