#pragma once

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/RunState.h"
#include "menu/MainMenuLoadState.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"
#include "progress/Save.h"
#include "support/TestFolder.h"
#include "support/TestScene.h"

// Each test gets its own empty data folder, a zeroed store and no pending quit, so no test sees
// another's save file.
class MenuTest : public testing::Test {
protected:
    void SetUp() override {
        folder = FreshTestFolder("heartrun-menu");
        App::SetDataFolder(folder);
        App::ClearQuitRequest();
        ResetRunState();
    }
    void TearDown() override {
        App::ClearQuitRequest();
        App::SetDataFolder("");
        ResetRunState();
        std::filesystem::remove_all(folder);
    }

    [[nodiscard]] bool SaveFileExists() const { return std::filesystem::exists(folder + "/Saved.data"); }

    std::string folder;
};

// Scene indices a game lists: builds an empty scene for a listed index and remembers which
// were asked for.
class ListedScenes : public ISceneSource {
public:
    Result<std::unique_ptr<Scene>> Build(int sceneIndex) override {
        if (std::find(refused.begin(), refused.end(), sceneIndex) != refused.end()) {
            return Result<std::unique_ptr<Scene>>::Fail("level" + std::to_string(sceneIndex) +
                                                        ".json: /objects/0: refused");
        }
        built.push_back(sceneIndex);
        return std::make_unique<Scene>(sceneIndex, "built");
    }
    [[nodiscard]] bool Has(int sceneIndex) const override {
        return std::find(listed.begin(), listed.end(), sceneIndex) != listed.end();
    }

    std::vector<int> listed = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<int> built;
    std::vector<int> refused;  // these fail to build, as a bad scene file does
};

// One level's button set as the scene shows it at load: locked look shown, playable button and
// badges hidden.
struct LevelLooks {
    SceneObject* locked = nullptr;
    SceneObject* unlocked = nullptr;
    SceneObject* allHearts = nullptr;
    SceneObject* blackHeart = nullptr;
    SceneObject* timeTrial = nullptr;
};

struct ChapterLooks {
    LevelLooks levels[3];
    SceneObject* secret = nullptr;
    SceneObject* secretFullClear = nullptr;
    SceneObject* secretTimeTrial = nullptr;
};

// The main menu built in code, with the initial looks a menu scene gives: chapter 2 and 3 locked,
// level 1 of every chapter playable, the other levels locked, no badge, the shop showing nothing
// held or switched on and both price tags.
class MenuScene {
public:
    // Every level is listed unless the test says otherwise.
    explicit MenuScene(std::vector<int> listedScenes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})
        : scene(EngineSettings{}, 0) {
        scenes.listed = std::move(listedScenes);
        scene.GetEngine().SetSceneSource(&scenes);
        SceneObject& gm = scene.Add("GM");
        gm.Attach<GData>();
        menu = &gm.Attach<MainMenuLoadState>();
        hearts = &scene.Add("Hearts").Attach<TextLabel>();
        hearts->SetText("scene text");
        menu->hearts = hearts;

        BotonesList& list = menu->listaBotones;
        for (int c = 0; c < 3; ++c) {
            Level chapter;
            ChapterLooks& chapterLooks = chapters[c];
            const std::string prefix = "Chapter" + std::to_string(c + 1);
            for (int n = 0; n < 3; ++n) {
                const std::string name = prefix + "Level" + std::to_string(n + 1);
                LevelLooks& level = chapterLooks.levels[n];
                level.locked = &Look(name + "Locked", n != 0);
                level.unlocked = &Look(name + "Unlocked", n == 0);
                level.allHearts = &Look(name + "AllHearts", false);
                level.blackHeart = &Look(name + "BlackHeart", false);
                level.timeTrial = &Look(name + "TimeTrial", false);
                chapter.level.push_back(Botones{level.locked, level.unlocked, level.allHearts,
                                                level.blackHeart, level.timeTrial});
            }
            chapterLooks.secret = &Look(prefix + "Secret", false);
            chapterLooks.secretFullClear = &Look(prefix + "SecretFullClear", false);
            chapterLooks.secretTimeTrial = &Look(prefix + "SecretTimeTrial", false);
            chapter.secretLevel = chapterLooks.secret;
            chapter.secretLevelFullClear = chapterLooks.secretFullClear;
            chapter.secretLevelCronometro = chapterLooks.secretTimeTrial;
            list.capitulos.push_back(chapter);
        }
        list.capitulos[1].lockedEntry = chapter2Locked = &Look("Chapter2Locked", true);
        list.capitulos[1].openEntry = chapter2Unlocked = &Look("Chapter2Unlocked", false);
        list.capitulos[2].lockedEntry = chapter3Locked = &Look("Chapter3Locked", true);
        list.capitulos[2].openEntry = chapter3Unlocked = &Look("Chapter3Unlocked", false);

        menu->shopshield =
            ShopShield{&Look("ShieldNone", true), &Look("ShieldOne", false), &Look("ShieldTwo", false)};
        menu->shopMagnet =
            ShopMagnet{&Look("MagnetOff", true), &Look("MagnetOn", false), &Look("MagnetPrice", true)};
        menu->shopBoost =
            ShopBoost{&Look("BoostOff", true), &Look("BoostOn", false), &Look("BoostPrice", true)};
    }

    // Runs the first frame: the store is loaded and the hearts and shop are shown.
    void Open() { scene.Frames(1); }

    // Which objects show, in creation order: two equal snapshots mean nothing was switched.
    [[nodiscard]] std::vector<bool> Looks() const {
        std::vector<bool> shown;
        for (const SceneObject* object : looks)
            shown.push_back(object->IsActiveSelf());
        return shown;
    }

    ListedScenes scenes;  // outlives the engine that points to it
    TestScene scene;
    MainMenuLoadState* menu = nullptr;
    TextLabel* hearts = nullptr;
    ChapterLooks chapters[3];
    SceneObject* chapter2Locked = nullptr;
    SceneObject* chapter2Unlocked = nullptr;
    SceneObject* chapter3Locked = nullptr;
    SceneObject* chapter3Unlocked = nullptr;

private:
    SceneObject& Look(const std::string& name, bool shown) {
        SceneObject& object = scene.Add(name);
        object.SetActive(shown);
        looks.push_back(&object);
        return object;
    }

    std::vector<SceneObject*> looks;
};
