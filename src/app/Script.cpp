#include "app/Script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/ParseNumber.h"
#include "platform/core/App.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/QuotedInput.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"

namespace {

// A frame whose time is this close to an action's counts as at it, despite summed frame times.
constexpr double TimeSlack = 1e-6;

struct KeyName {
    const char* name;
    Key key;
};

// Names match in any letter case. The two error messages in ReadScript list the keys by hand, so a
// key added here must be added there as well.
constexpr KeyName KeyNames[] = {
    {"A", Key::A},           {"D", Key::D},       {"Left", Key::Left},   {"Right", Key::Right},
    {"Up", Key::Up},         {"Down", Key::Down}, {"Space", Key::Space}, {"Enter", Key::Enter},
    {"Escape", Key::Escape}, {"P", Key::P},
};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded, so the result doesn't depend on the locale.
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

std::string Trim(std::string_view text) {
    // Stripping the carriage return lets files with Windows line ends read the same.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

constexpr const char* KeyList = "(A, D, Left, Right, Up, Down, Space, Enter, Escape, P)";

Status ReadKey(const std::vector<std::string>& words, ScriptAction& entry) {
    entry.kind = ScriptAction::Kind::Key;
    if (words.size() != 1)
        return Status::Fail(std::string("key takes one key name ") + KeyList);
    bool found = false;
    for (const KeyName& k : KeyNames) {
        if (SameLetters(words[0], k.name)) {
            entry.key = k.key;
            found = true;
        }
    }
    if (!found)
        return Status::Fail("unknown key " + QuotedInput::Of(words[0]) + " " + KeyList);
    return Status::Ok();
}

Status ReadTouch(const std::vector<std::string>& words, ScriptAction& entry) {
    entry.kind = ScriptAction::Kind::Touch;
    double x = 0.0;
    double y = 0.0;
    if (words.size() < 2 || words.size() > 3 || !ParseFiniteNumber(words[0], x) ||
        !ParseFiniteNumber(words[1], y) || x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0) {
        return Status::Fail(
            "touch takes X Y as fractions of the width and height (0 to 1), and optionally HOLD_SECONDS");
    }
    entry.place = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    if (words.size() == 3 && (!ParseFiniteNumber(words[2], entry.holdSeconds) || entry.holdSeconds <= 0.0))
        return Status::Fail("a touch's hold is a number of seconds above 0, got " +
                            QuotedInput::Of(words[2]));
    return Status::Ok();
}

// One line without its comment, trimmed and not empty.
Result<ScriptAction> ReadAction(const std::string& line) {
    std::istringstream words(line);
    std::string timeText;
    std::string action;
    words >> timeText >> action;
    ScriptAction entry;
    if (!ParseFiniteNumber(timeText, entry.time) || entry.time < 0.0) {
        return Result<ScriptAction>::Fail("a line starts with its time in decimal seconds (0 or more), got " +
                                          QuotedInput::Of(timeText));
    }
    std::vector<std::string> rest;
    for (std::string word; words >> word;)
        rest.push_back(word);
    Status read = Status::Ok();
    if (action == "key") {
        read = ReadKey(rest, entry);
    } else if (action == "touch") {
        read = ReadTouch(rest, entry);
    } else if (action == "press") {
        entry.kind = ScriptAction::Kind::Press;
        // The name is the rest of the line, so names with spaces work.
        const std::size_t at = line.find("press");
        entry.objectName = Trim(std::string_view(line).substr(at + 5));
        if (entry.objectName.empty())
            read = Status::Fail("press takes the name of an object");
    } else if (action == "background" || action == "quit") {
        entry.kind = action == "quit" ? ScriptAction::Kind::Quit : ScriptAction::Kind::Background;
        if (!rest.empty())
            read = Status::Fail(action + " takes nothing");
    } else if (action.empty()) {
        read = Status::Fail("a time needs an action (key, touch, press, background, quit)");
    } else {
        read = Status::Fail("unknown action " + QuotedInput::Of(action) +
                            " (key, touch, press, background, quit)");
    }
    if (!read)
        return Result<ScriptAction>::Fail(read.Error());
    return entry;
}

}  // namespace

bool Script::HasQuit() const {
    return std::any_of(actions.begin(), actions.end(),
                       [](const ScriptAction& a) { return a.kind == ScriptAction::Kind::Quit; });
}

Result<Script> ReadScript(std::string_view text, const std::string& file) {
    Script script;
    script.file = file;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const std::size_t hash = raw.find('#'); hash != std::string_view::npos)
            raw = raw.substr(0, hash);
        const std::string line = Trim(raw);
        if (line.empty())
            continue;
        Result<ScriptAction> entry = ReadAction(line);
        if (!entry)
            return Result<Script>::Fail(file + ":" + std::to_string(lineNumber) + ": " + entry.Error());
        entry->line = lineNumber;
        script.actions.push_back(std::move(*entry));
    }
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
    return script;
}

Result<Script> ReadScriptFile(const std::string& path) {
    const Result<std::string> text = Files::ReadText(path, MaxScriptFileBytes);
    if (!text)
        return Result<Script>::Fail(path + ": cannot read the script: " + text.Error());
    return ReadScript(*text, path);
}

// Script and engine are kept by reference and must outlive the player. The reserve is only a
// starting size; more touches than 8 at once still fit.
ScriptPlayer::ScriptPlayer(const Script& s, Engine& e) : script(s), engine(e) {
    releases.reserve(8);
}

void ScriptPlayer::BeforeFrame(double frameTime) {
    ReleaseDueTouches(frameTime);
    while (next < script.actions.size() && script.actions[next].time <= frameTime + TimeSlack)
        Perform(script.actions[next++], frameTime);
}

void ScriptPlayer::ReleaseDueTouches(double frameTime) {
    InputState& input = engine.Input();
    for (std::size_t i = 0; i < releases.size();) {
        if (frameTime + TimeSlack >= releases[i].due) {
            input.TouchUp(releases[i].id, releases[i].position);
            releases.erase(releases.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void ScriptPlayer::Perform(const ScriptAction& action, double frameTime) {
    switch (action.kind) {
        case ScriptAction::Kind::Key:
            engine.Input().KeyPressed(action.key);
            break;
        case ScriptAction::Kind::Touch:
            BeginTouch(action, frameTime);
            break;
        case ScriptAction::Kind::Press:
            if (SceneObject* object = engine.ActiveScene().Find(action.objectName)) {
                engine.QueuePress(*object);
            } else {
                Log::Error("script", script.file, ":", action.line, ": no active object named ",
                           QuotedInput::Of(action.objectName), " to press at ", frameTime, " s");
            }
            break;
        case ScriptAction::Kind::Background:
            // As a window losing its focus would: before the frame, with its events.
            engine.NotifyBackground();
            break;
        case ScriptAction::Kind::Quit:
            App::Quit();
            quitAsked = true;
            break;
    }
}

void ScriptPlayer::BeginTouch(const ScriptAction& action, double frameTime) {
    InputState& input = engine.Input();
    const glm::vec2 position(action.place.x * static_cast<float>(input.DisplayWidth()),
                             action.place.y * static_cast<float>(input.DisplayHeight()));
    const int id = nextTouchId++;
    input.TouchDown(id, position);
    // A tap ends in the next frame; a hold when its time is up, but never in this frame.
    const double due = std::max(action.time + action.holdSeconds, frameTime + 2 * TimeSlack);
    releases.push_back(Release{id, position, due});
}

Result<Script> ReadOptionalScriptFile(const std::string& path) {
    if (path.empty())
        return Script{};
    return ReadScriptFile(path);
}
