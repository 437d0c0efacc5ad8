#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "platform/input/Input.h"

class Engine;

// One line of a script: "0.50 key D", "1.20 touch 0.75 0.5 [HOLD]", "4.00 press Name",
// "6.00 background", "9.00 quit".
struct ScriptAction {
    enum class Kind { Key, Touch, Press, Background, Quit };
    double time = 0.0;
    Kind kind = Kind::Quit;
    Key key = Key::A;
    glm::vec2 place{0.0f};     // touch: fractions of the display's width and height
    double holdSeconds = 0.0;  // touch: 0 for a tap (it ends in the next frame)
    std::string objectName;    // press
    int line = 0;
};

struct Script {
    std::string file;
    std::vector<ScriptAction> actions;  // by time; lines of the same time keep their order

    [[nodiscard]] bool HasQuit() const;
};

// A longer script file is refused unread: a device or a huge file must not fill memory.
constexpr std::size_t MaxScriptFileBytes = 1024u * 1024u;

// A bad line is refused with "file:line: what is wrong".
[[nodiscard]] Result<Script> ReadScript(std::string_view text, const std::string& file);
[[nodiscard]] Result<Script> ReadScriptFile(const std::string& path);
// No path gives an empty script: a run driven by --seconds alone.
[[nodiscard]] Result<Script> ReadOptionalScriptFile(const std::string& path);

// Feeds a script to an engine, frame by frame. An action is due in the first frame whose run
// time (game time plus any pauses) is at or after the action's time.
class ScriptPlayer {
public:
    ScriptPlayer(const Script& script, Engine& engine);

    // Call before each frame with the run time that frame will have.
    void BeforeFrame(double frameTime);
    [[nodiscard]] bool QuitAsked() const { return quitAsked; }

private:
    struct Release {
        int id = 0;
        glm::vec2 position{0.0f};
        double due = 0.0;
    };

    void ReleaseDueTouches(double frameTime);
    void Perform(const ScriptAction& action, double frameTime);
    void BeginTouch(const ScriptAction& action, double frameTime);

    const Script& script;
    Engine& engine;
    std::size_t next = 0;
    int nextTouchId = 1;
    std::vector<Release> releases;
    bool quitAsked = false;
};
