#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/RunState.h"
#include "hazards/Muralla.h"
#include "level/BlackHeart.h"
#include "level/CheckPoint.h"
#include "level/GameManager.h"
#include "level/UIManager.h"
#include "leveltable/LevelTable.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/render/Assets.h"
#include "platform/ui/TextLabel.h"
#include "player/Collectable.h"
#include "player/Detector.h"
#include "player/MoveAhead.h"
#include "player/PlayerComponent.h"
#include "player/RotateAxisZ.h"
#include "progress/GData.h"
#include "support/TestFolder.h"
#include "support/TestScene.h"

// Every static that outlives a scene goes back to its start value, and each test gets its
// own empty data folder, so no test sees another's progress, flags or save file.
class LevelTest : public testing::Test {
protected:
    void SetUp() override {
        folder = FreshTestFolder("heartrun-level");
        App::SetDataFolder(folder);
        // Remembered because WriteClip redirects the asset root; TearDown puts this value back
        // whether or not the test wrote a clip.
        previousAssets = AssetRoot::Root();
        ResetStatics();
    }
    void TearDown() override {
        // Reset a second time so that a suite without this fixture, run later in the same process,
        // inherits nothing from the test.
        ResetStatics();
        App::SetDataFolder("");
        AssetRoot::SetRoot(previousAssets);
        // The folder goes last, once App and AssetRoot no longer point into it.
        std::filesystem::remove_all(folder);
    }

    // A silent mono clip of the given length under this test's own asset folder.
    void WriteClip(const std::string& relative, double seconds) {
        // The redirect stays in force for the rest of the test, so other assets are looked up
        // under the test folder from here on as well.
        AssetRoot::SetRoot(folder);
        // With one byte per sample, the sample count is also the size of the data in bytes: 0.25
        // seconds gives 250 samples and 250 bytes. The cast below drops any fraction of a sample.
        const std::uint32_t rate = 1000;
        const auto samples = static_cast<std::uint32_t>(seconds * rate);
        std::ofstream out(folder + "/" + relative, std::ios::binary | std::ios::trunc);
        // RIFF numbers are little-endian, so the low byte goes out first whatever the host's byte
        // order: 1000 (0x3E8) in four bytes becomes E8 03 00 00.
        auto bytes = [&out](std::uint32_t value, int count) {
            for (int i = 0; i < count; ++i)
                out.put(static_cast<char>((value >> (8 * i)) & 0xffu));
        };
        out << "RIFF";
        // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format
        // chunk with its header, 8 for the data chunk's header, then the samples. A 250-sample
        // clip stores 286.
        bytes(36 + samples, 4);
        out << "WAVEfmt ";
        // The body of the format chunk is 16 bytes long, the sum of the six fields written next.
        bytes(16, 4);
        bytes(1, 2);  // PCM
        bytes(1, 2);  // mono
        bytes(rate, 4);
        // The byte rate equals the sample rate, since one frame is a single channel of one byte.
        // The block size of 1 that follows has the same ground.
        bytes(rate, 4);
        bytes(1, 2);
        bytes(8, 2);
        out << "data";
        bytes(samples, 4);
        // Eight-bit PCM is unsigned, so silence is the midpoint 0x80; zeros would be the lowest
        // sample value instead.
        for (std::uint32_t i = 0; i < samples; ++i)
            out.put(static_cast<char>(0x80));
    }

    // Static and separate from SetUp so that a test looping over cases can also clear the state
    // between them.
    static void ResetStatics() { ResetRunState(); }

    // Names of the store's fields that hold anything but their zero value.
    [[nodiscard]] static std::vector<std::string> ChangedFields() {
        std::vector<std::string> changed;
        // The report gives each value as text, so zero has to be recognised from its spelling.
        for (const auto& [name, value] : GData::FieldsForReport()) {
            if (value == "false")
                continue;
            // "true" is excluded first because strtod reads any non-numeric text as 0. After that,
            // "0" and "0.000" are both skipped as zero, while "0.5" is kept, and so is text with a
            // capital N even if it parses as 0.
            if (value != "true" && std::strtod(value.c_str(), nullptr) == 0.0 &&
                value.find('N') == std::string::npos) {
                continue;
            }
            changed.push_back(name);
        }
        return changed;
    }

    [[nodiscard]] bool SaveFileExists() const { return std::filesystem::exists(folder + "/Saved.data"); }

    std::string folder;
    std::string previousAssets;
};

// A small level built in code with every object the level flow looks up: "GM", "UI Manager"
// with its overlays and screens, the rig "Player" with the character, "MC2", the sounds,
// "FirstSpawn", nine black-heart icons and the level's black heart (id = index − 1).
// Contacts are delivered by calling the character's contact handler, so no test depends on
// where colliders happen to overlap.
class LevelScene {
public:
    explicit LevelScene(int sceneIndex = 1) : scene(EngineSettings{}, sceneIndex) {
        SceneObject& gmObject = scene.Add("GM");
        data = &gmObject.Attach<GData>();
        gm = &gmObject.Attach<GameManager>();
        gm->totalPinkHeartsInLevel = 30;
        gm->maxDeadsForShield = 3;

        SceneObject& uiObject = scene.Add("UI Manager");
        ui = &uiObject.Attach<UIManager>();
        endLevelScreen = &ui->AddScreen("endLevelScreen", Hidden("EndLevelScreen", &uiObject));
        levelLostScreen = &ui->AddScreen("levelLostScreen", Hidden("LevelLostScreen", &uiObject));
        fadeIn = &ui->AddScreen("fadeIn", scene.Add("FadeIn", &uiObject));
        fadeOut = &ui->AddScreen("fadeOut", scene.Add("FadeOut", &uiObject));
        counter = &scene.Add("Counter", &uiObject).Attach<TextLabel>();
        ui->heartsObtained = counter;
        dialogBut = &ui->AddScreen("dialogBut", Hidden("DialogButton", endLevelScreen));
        kissBut = &ui->AddScreen("kissBut", Hidden("KissButton", endLevelScreen));
        nextBut = &ui->AddScreen("nextBut", Hidden("NextButton", endLevelScreen));
        ui->uibut.shield1 = &Hidden("Shield1", &uiObject);
        ui->uibut.shield2 = &Hidden("Shield2", &uiObject);
        for (std::size_t i = 0; i < LevelTable::Rows().size(); ++i)
            gm->corazonesN.push_back(&Hidden("BH icon " + std::to_string(i), &uiObject));
        gm->uI = ui;

        axis = &scene.Add("Axis");
        rig = &scene.Add("Player");
        rig->Attach<Body>();
        move = &rig->Attach<MoveAhead>();
        move->speed = 20.0f;
        rotate = &rig->Attach<RotateAxisZ>();
        rotate->rotSpeed = 200.0f;
        rotate->maxSpeed = 150.0f;
        rotate->center = axis;
        rotate->modificadorDeVel = 10.0f;
        character = &scene.Add("Character", rig);
        character->SetTag("Player");
        character->SetLocalPosition({0.0f, -5.0f, 0.0f});
        capsule = &character->Attach<CapsuleCollider>();
        capsule->isTrigger = true;
        crash = &character->Attach<SoundSource>();
        player = &character->Attach<PlayerComponent>();
        gm->player = player;
        animator = &scene.Add("MC2", character).Attach<Animator>();
        detector = &scene.Add("Input").Attach<Detector>();
        detector->reductor = 2.0f;

        scene.Add("cathheart").Attach<SoundSource>();
        checkpointSound = &scene.Add("CheckPoint").Attach<SoundSource>();
        firstSpawn = &scene.Add("FirstSpawn");
        firstSpawn->SetTag("FirstSpawn");

        psNormal = &scene.Add("Trail", rig).Attach<ParticleEffect>();
        psBoost = &Hidden("BoostTrail", rig).Attach<ParticleEffect>();
        gm->psNormal = psNormal;
        gm->psBoost = psBoost;

        blackHeart = &scene.Add("Black Heart");
        blackHeart->SetTag("Black Heart");
        blackHeart->SetPosition({0.0f, 5.0f, 500.0f});
        scene.Add("Look", blackHeart);
        blackHeart->Attach<SphereCollider>().isTrigger = true;
        blackHeart->Attach<Collectable>();
        blackHeart->Attach<BlackHeart>().id = static_cast<float>(sceneIndex - 1);
        gm->corazonNegro = blackHeart;
    }

    // The object is already inactive when it is returned, so components attached by the caller, as
    // for the boost trail, land on an inactive object.
    SceneObject& Hidden(std::string name, SceneObject* parent) {
        SceneObject& object = scene.Add(std::move(name), parent);
        object.SetActive(false);
        return object;
    }

    // Far ahead of the run, so only the contacts a test delivers reach the character.
    SceneObject& AddPinkHeart(glm::vec3 position = {0.0f, 5.0f, 900.0f}) {
        // Numbered by the current count, so names stay distinct: "Heart 0", "Heart 1" and so on.
        SceneObject& heart = scene.Add("Heart " + std::to_string(pinkHearts.size()));
        heart.SetTag("PinkHeart");
        heart.SetPosition(position);
        // This has to stay the first child, because VisiblePinkHearts reads Child(0).
        scene.Add("Look", &heart);
        heart.Attach<SphereCollider>().isTrigger = true;
        heart.Attach<Collectable>();
        pinkHearts.push_back(&heart);
        return heart;
    }

    CheckPoint& AddCheckPoint(float z) {
        // The respawn point lies two units past the checkpoint and is turned 90 degrees about z,
        // so a test can tell a respawn here from one at an unrotated spot. A checkpoint at z = 100
        // respawns at z = 102.
        SceneObject& respawn = scene.Add("ResPoint " + std::to_string(z));
        respawn.SetPosition({0.0f, 0.0f, z + 2.0f});
        respawn.SetEulerAngles({0.0f, 0.0f, 90.0f});
        SceneObject& object = scene.Add("Checkpoint " + std::to_string(z));
        object.SetPosition({0.0f, 50.0f, z});
        object.Attach<BoxCollider>().isTrigger = true;
        CheckPoint& checkpoint = object.Attach<CheckPoint>();
        checkpoint.resPoint = &respawn;
        // Objects added to a scene that has already started are awakened by hand. This comes after
        // resPoint is assigned, so the checkpoint has its target by then.
        if (scene.GetScene().IsStarted()) {
            scene.GetScene().Awaken(respawn);
            scene.GetScene().Awaken(object);
        }
        return checkpoint;
    }

    SceneObject& AddWall(std::string name = "Wall") {
        SceneObject& wall = scene.Add(std::move(name));
        wall.SetTag("Muralla");
        wall.SetPosition({0.0f, 50.0f, 800.0f});
        // Left as a solid collider, unlike the hearts and checkpoints, which are triggers.
        wall.Attach<BoxCollider>();
        wall.Attach<Muralla>();
        return wall;
    }

    // The contact handler as the physics world calls it.
    void Touch(SceneObject& object) {
        // A failed ASSERT returns from Touch only, so the test itself carries on. Touch has to
        // return void for the macro to compile.
        Collider* collider = object.GetComponent<Collider>();
        ASSERT_NE(collider, nullptr) << object.Name() << " has no collider";
        player->OnTriggerContact(*collider);
    }

    // Past the opening fade: the character runs.
    void RunToStart() { scene.Run(1.1); }

    // Dies at a wall and sits on the level-lost screen.
    void DieAndWait(SceneObject& wall) {
        Touch(wall);
        // Long enough for the delayed level-lost step to have happened before the test looks at
        // the screen.
        scene.Run(1.6);
    }

    void Respawn() {
        // The call only begins the respawn; the time run after it lets the sequence finish.
        gm->RespawnPlayer();
        scene.Run(1.1);
    }

    [[nodiscard]] int VisiblePinkHearts() const {
        int visible = 0;
        for (SceneObject* heart : pinkHearts) {
            // Both the heart and its look must be active, so a heart counts as gone whichever of
            // the two was switched off.
            if (heart->IsActive() && heart->Child(0)->IsActive())
                ++visible;
        }
        return visible;
    }

    // Declared first, so it is destroyed after the other members. The raw pointers below refer to
    // objects made through it and own nothing.
    TestScene scene;
    GData* data = nullptr;
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    // The interface's screens, as the level flow names them.
    SceneObject* endLevelScreen = nullptr;
    SceneObject* levelLostScreen = nullptr;
    SceneObject* fadeIn = nullptr;
    SceneObject* fadeOut = nullptr;
    SceneObject* dialogBut = nullptr;
    SceneObject* kissBut = nullptr;
    SceneObject* nextBut = nullptr;
    TextLabel* counter = nullptr;
    SceneObject* axis = nullptr;
    SceneObject* rig = nullptr;
    SceneObject* character = nullptr;
    CapsuleCollider* capsule = nullptr;
    SoundSource* crash = nullptr;
    PlayerComponent* player = nullptr;
    MoveAhead* move = nullptr;
    RotateAxisZ* rotate = nullptr;
    Animator* animator = nullptr;
    Detector* detector = nullptr;
    SoundSource* checkpointSound = nullptr;
    SceneObject* firstSpawn = nullptr;
    ParticleEffect* psNormal = nullptr;
    ParticleEffect* psBoost = nullptr;
    SceneObject* blackHeart = nullptr;
    std::vector<SceneObject*> pinkHearts;
};
