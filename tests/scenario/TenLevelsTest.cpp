#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunState.h"
#include "app/Script.h"
#include "leveltable/LevelTable.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"
#include "progress/Save.h"
#include "support/Commands.h"
#include "support/GameInProcess.h"
#include "support/TenLevels.h"
#include "support/TestFolder.h"

// A game with a tenth level, as a maintainer adds one: a row in chapter 3 of a ten-row table,
// its scene (level 9's on a new scene index, recording as level 10) and its card in the menu.
// The old save record has no members for it, so all it earns must come back from the progress
// file after a restart.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr double Frame = 1.0 / 60.0;
constexpr int TenthScene = TenthLevelScene;

constexpr std::size_t Tenth = 9;

void ForEachObject(Json& objects, const std::function<void(Json&)>& visit) {
    for (Json& object : objects) {
        visit(object);
        if (object.contains("children"))
            ForEachObject(object["children"], visit);
    }
}

// Every string of a JSON value with `from` replaced by `to`.
Json Renamed(const Json& value, const std::string& from, const std::string& to) {
    std::string text = value.dump();
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return Json::parse(text);
}

void WriteJson(const std::string& path, const Json& value) {
    std::ofstream(path) << value.dump(1);
}

// The source tree's assets with the tenth level added: the scene, the index entry and the card.
std::string TenLevelAssets() {
    const std::string source = HEARTRUN_SOURCE_DIR "/assets";
    const std::string root = FreshTestFolder("heartrun-ten-assets");
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() != "scenes")
            fs::create_directory_symlink(entry.path(), root + "/" + entry.path().filename().string());
    }
    fs::create_directories(root + "/scenes");
    for (const auto& entry : fs::directory_iterator(source + "/scenes"))
        fs::create_symlink(entry.path(), root + "/scenes/" + entry.path().filename().string());

    Json level = ParseJsonOrFail(ReadWholeFile(source + "/scenes/level9.json"), "level9.json");
    ForEachObject(level["objects"], [](Json& object) {
        if (object.contains("set") && object["set"].contains("BlackHeart.id"))
            object["set"]["BlackHeart.id"] = TenLevelRows[Tenth].blackHeart;
        if (!object.contains("components"))
            return;
        for (Json& component : object["components"]) {
            if (!component.contains("onPress"))
                continue;
            for (Json& binding : component["onPress"]) {
                if (binding.value("call", "") == "GuardarLevel")
                    binding["arg"] = TenthScene;
            }
        }
    });
    WriteJson(root + "/scenes/level10.json", level);

    Json index = ParseJsonOrFail(ReadWholeFile(source + "/scenes/index.json"), "index.json");
    index["scenes"].push_back({{"index", TenthScene}, {"file", "level10.json"}});
    fs::remove(root + "/scenes/index.json");
    WriteJson(root + "/scenes/index.json", index);

    Json menu = ParseJsonOrFail(ReadWholeFile(source + "/scenes/menu.json"), "menu.json");
    ForEachObject(menu["objects"], [](Json& object) {
        if (object.contains("children")) {
            Json& children = object["children"];
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (children[i].value("name", "") != "Level9Card")
                    continue;
                Json card = Renamed(children[i], "Level9", "Level10");
                ForEachObject(card["children"], [](Json& inner) {
                    if (!inner.contains("components"))
                        return;
                    for (Json& component : inner["components"]) {
                        if (!component.contains("onPress"))
                            continue;
                        for (Json& binding : component["onPress"]) {
                            if (binding.value("call", "") == "WaitforAnim")
                                binding["arg"] = TenthScene;
                        }
                    }
                });
                children.push_back(card);
                break;
            }
        }
        if (!object.contains("components"))
            return;
        for (Json& component : object["components"]) {
            if (component.value("type", "") != "MainMenuLoadState")
                continue;
            Json& third = component["listaBotones"]["capitulos"][2]["level"];
            third.push_back(Renamed(third.back(), "Level9", "Level10"));
        }
    });
    fs::remove(root + "/scenes/menu.json");
    WriteJson(root + "/scenes/menu.json", menu);
    return root;
}

class TenLevels : public testing::Test {
protected:
    void SetUp() override { assets = TenLevelAssets(); }
    void TearDown() override {
        LevelTable::Use({});
        fs::remove_all(assets);
    }

    // Plays a committed script from the scene's start until it quits.
    static void PlayScript(GameInProcess& game, int scene, const std::string& name) {
        Engine& engine = game.engine;
        ASSERT_TRUE(game.Load(scene).IsOk());
        const Result<Script> script = ReadScriptFile(game.source + "/tests/scenario/" + name);
        ASSERT_TRUE(script.IsOk()) << script.Error();
        ScriptPlayer player(*script, engine);
        const double start = engine.Now();
        while (!player.QuitAsked() && !App::QuitRequested() && engine.Now() - start < 200.0) {
            player.BeforeFrame(engine.Now() - start + Frame);
            engine.Frame(Frame);
        }
        App::ClearQuitRequest();
    }

    std::string assets;
};

std::string TextOf(Engine& engine, const std::string& name) {
    SceneObject* object = engine.ActiveScene().Find(name);
    TextLabel* label = object != nullptr ? object->GetComponent<TextLabel>() : nullptr;
    return label != nullptr ? label->Text() : "<no label " + name + ">";
}

bool Shown(Engine& engine, const std::string& name) {
    const SceneObject* object = engine.ActiveScene().Find(name);
    return object != nullptr && object->IsActive();
}

bool Press(Engine& engine, const std::string& name) {
    SceneObject* object = engine.ActiveScene().Find(name);
    if (object == nullptr || !object->IsActive())
        return false;
    engine.QueuePress(*object);
    engine.Frame(Frame);
    return true;
}

}  // namespace

TEST_F(TenLevels, TheTenthLevelsResultsComeBackAfterARestartAndItsCardShowsThem) {
    GameInProcess game("heartrun-ten", assets);
    LevelTable::Use(TenLevelRows);
    // Chapter 3 open, as after its first two chapters.
    GData::Level(2).complete = true;
    GData::Level(5).complete = true;

    PlayScript(game, TenthScene, "level9_hearts.script");
    ASSERT_EQ(EventLog::Count("finish"), 1u);
    ASSERT_EQ(EventLog::Count("black_heart"), 1u);
    PlayScript(game, TenthScene, "level9_timetrial.script");
    ASSERT_EQ(EventLog::Count("finish"), 2u);
    const LevelProgress played = GData::Level(Tenth);
    ASSERT_TRUE(played.complete);
    ASSERT_TRUE(played.timeTrial);
    ASSERT_GT(played.time, 0.0f);
    ASSERT_GT(played.bestTime, 0.0f);
    ASSERT_GT(played.mostHearts, 0);

    // A restart: nothing is left but the files.
    ResetRunState();
    LevelTable::Use(TenLevelRows);
    ASSERT_TRUE(game.Load(0).IsOk());
    game.engine.Frame(Frame);

    const LevelProgress& back = GData::Level(Tenth);
    EXPECT_TRUE(back.complete);
    EXPECT_TRUE(back.blackHeart);
    EXPECT_EQ(back.allHearts, played.allHearts);
    EXPECT_TRUE(back.timeTrial);
    EXPECT_EQ(back.time, played.time);
    EXPECT_EQ(back.bestTime, played.bestTime);
    EXPECT_EQ(back.mostHearts, played.mostHearts);
    EXPECT_EQ(back.finishes, 2);
    EXPECT_FALSE(GData::Level(Tenth - 1).complete) << "level 9 itself was never played";

    Engine& engine = game.engine;
    ASSERT_TRUE(Press(engine, "PlayButton"));
    ASSERT_TRUE(Press(engine, "Chapter3Button"));
    EXPECT_TRUE(Shown(engine, "Level10BlackHeart"));
    EXPECT_TRUE(Shown(engine, "Level10TimeTrial"));
    EXPECT_EQ(Shown(engine, "Level10AllHearts"), played.allHearts);
    EXPECT_FALSE(Shown(engine, "Level9BlackHeart"));
    EXPECT_EQ(TextOf(engine, "Level10BestTime"),
              "Best " + std::to_string(static_cast<int>(played.bestTime) / 60) + ":" +
                  std::to_string(static_cast<int>(played.bestTime) % 60));
    EXPECT_EQ(TextOf(engine, "Level10MostHearts"), "Hearts " + std::to_string(played.mostHearts));
    EXPECT_EQ(TextOf(engine, "Level9BestTime"), "");
}
