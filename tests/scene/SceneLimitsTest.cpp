#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/SceneLimits.h"
#include "platform/scene/SceneLoader.h"
#include "scene/TestTypes.h"

namespace {

// An assets folder made for one test, removed with it.
struct GeneratedAssets {
    // The folder is named after the running test, so two of these alive at once in one test would
    // share it, and the first to go would delete the files of the other. The loops therefore
    // create one per pass and let it end with the pass.
    std::filesystem::path folder;
    TypeRegistry registry;
    std::unique_ptr<SceneLoader> loader;

    GeneratedAssets() {
        // current_test_info() is null outside a running test, so this type can only be created
        // inside one.
        folder =
            std::filesystem::temp_directory_path() /
            ("heartrun-limits-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that was cut short may have left behind.
        std::filesystem::remove_all(folder);
        // The folders must exist before Write is called, because ofstream does not create them.
        std::filesystem::create_directories(folder / "templates");
        std::filesystem::create_directories(folder / "scenes");
        RegisterTestTypes(registry);
        loader = std::make_unique<SceneLoader>(registry, folder.string());
    }
    ~GeneratedAssets() { std::filesystem::remove_all(folder); }

    void Write(const std::string& relative, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the loader looks for it. Binary mode keeps line ends as they are and the byte count
        // exact.
        std::ofstream(folder / relative, std::ios::binary) << text;
    }
    std::vector<SceneError> Refusal(const std::string& text) {
        std::vector<SceneError> errors;
        const Result<std::unique_ptr<Scene>> scene = loader->LoadText(text, "gen.json", 1, &errors);
        EXPECT_FALSE(scene.IsOk());
        EXPECT_FALSE(errors.empty());
        return errors;
    }
};

// `levels` objects, each the only child of the one before.
std::string NestedScene(int levels) {
    // One level gives {"objects": [{"name": "L", "children": []}]}: the innermost object still has
    // a children list, but an empty one.
    std::string text = "{\"objects\": [";
    for (int i = 0; i < levels; ++i)
        text += "{\"name\": \"L\", \"children\": [";
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text + "]}";
}

std::string PathToLevel(int level) {
    std::string path = "/objects/0";
    // Starts at 1 because "/objects/0" is already level 1. Level 3 gives
    // "/objects/0/children/0/children/0".
    for (int i = 1; i < level; ++i)
        path += "/children/0";
    return path;
}

std::string Repeated(const std::string& item, std::size_t count) {
    std::string text;
    // The separator goes before every item but the first, so ("{}", 3) gives "{}, {}, {}" and a
    // count of 0 gives an empty text.
    for (std::size_t i = 0; i < count; ++i)
        text += (i == 0 ? "" : ", ") + item;
    return text;
}

}  // namespace

TEST(SceneLimits, NestingDeeperThanTheLimitIsRefusedWhereItGoesTooDeep) {
    const int limit = SceneLimits::MaxNestingDepth;
    // 65 levels is the first depth over the limit. The very deep texts show that the refusal does
    // not depend on walking down to the bottom, which could use up the call stack.
    for (const int levels : {limit + 1, 5000, 20000}) {
        SCOPED_TRACE(testing::Message() << levels << " levels");
        GeneratedAssets assets;
        const std::vector<SceneError> errors = assets.Refusal(NestedScene(levels));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "gen.json");
        // The error stands at the children list of level 64, the last object allowed, and not at
        // the object below it.
        EXPECT_EQ(errors[0].jsonPath, PathToLevel(limit) + "/children");
        EXPECT_EQ(errors[0].message, "objects nest more than 64 levels deep (template copies count)");
    }
    GeneratedAssets assets;
    const Result<std::unique_ptr<Scene>> deepest = assets.loader->LoadText(NestedScene(limit), "gen.json", 1);
    ASSERT_TRUE(deepest.IsOk()) << deepest.Error();
    // Exactly 64 levels load, one object per level, so the limit itself is still allowed.
    EXPECT_EQ((*deepest)->Objects().size(), static_cast<std::size_t>(limit));
}

TEST(SceneLimits, NestingCountsTheObjectsOfTemplateCopies) {
    GeneratedAssets assets;
    // 40 levels in the scene, then a copy whose own tree is 40 deep.
    std::string inner = NestedScene(40);
    // Cuts the 13 characters of the scene's opening, and the next line cuts the closing "]}". What
    // remains is one object, the form a template file needs.
    inner = inner.substr(std::string("{\"objects\": [").size());
    inner.resize(inner.size() - 2);
    assets.Write("templates/Tower.json", inner);
    std::string scene = "{\"objects\": [";
    // 39 wrappers put the copy at level 40. Its root takes that level itself, so the tree reaches
    // 40 + 39 = 79 levels, although neither file alone goes beyond 40.
    for (int i = 0; i < 39; ++i)
        scene += "{\"children\": [";
    scene += "{\"template\": \"Tower\"}";
    for (int i = 0; i < 39; ++i)
        scene += "]}";
    const std::vector<SceneError> errors = assets.Refusal(scene + "]}");
    ASSERT_FALSE(errors.empty());
    // The limit is crossed inside the template, so the error names that file, and the message adds
    // which copy in the scene led there.
    EXPECT_EQ(errors[0].file, (assets.folder / "templates/Tower.json").string());
    EXPECT_NE(errors[0].message.find("objects nest more than 64 levels deep"), std::string::npos)
        << errors[0].Text();
    EXPECT_NE(errors[0].message.find("in the copy of template Tower made at gen.json " + PathToLevel(40)),
              std::string::npos)
        << errors[0].Text();
}

TEST(SceneLimits, ALongChainOfTemplatesIsRefusedAndItsLinksStillLoadAlone) {
    GeneratedAssets assets;
    constexpr int Links = 1000;
    // T0 names T1, T1 names T2 and so on up to T999, which names T1000, the one template with an
    // object of its own.
    for (int i = 0; i < Links; ++i)
        assets.Write("templates/T" + std::to_string(i) + ".json",
                     "{\"template\": \"T" + std::to_string(i + 1) + "\"}");
    assets.Write("templates/T" + std::to_string(Links) + ".json", "{\"name\": \"End\"}");

    const std::vector<SceneError> errors = assets.Refusal("{\"objects\": [{\"template\": \"T0\"}]}");
    EXPECT_EQ(errors[0].jsonPath, "/objects/0/template");
    EXPECT_NE(errors[0].message.find("template \"T0\" is refused"), std::string::npos) << errors[0].Text();
    EXPECT_NE(errors[0].message.find("templates are copied inside one another more than 16 deep"),
              std::string::npos)
        << errors[0].Text();

    // Ten links from the end: short enough, and not spoilt by the refused chain above.
    const Result<const ObjectTemplate*> tail = assets.loader->Templates().Get("T990");
    ASSERT_TRUE(tail.IsOk()) << tail.Error();
    Scene scene;
    // No link sets a name, so "End" must have come through all ten copies.
    EXPECT_EQ((*tail)->Instantiate(scene, nullptr, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)).Name(), "End");
}

TEST(SceneLimits, CountsAreRefusedOnceWithTheirPlace) {
    struct Case {
        const char* what;
        std::string scene;
        // Compared exactly, so a limit that reports again for each further item fails the test.
        std::size_t problems;
        std::string jsonPath;
        std::string message;
    };
    const std::string collider = "{\"type\": \"BoxCollider\"}";
    const int colliders = SceneLimits::MaxCollidersPerObject;
    // Five objects too many give one error, at index 10000, the first beyond the limit. Two
    // colliders too many give two, at indices 16 and 17. The 3000 numbers are a fault each, but
    // the list stops after 1000 and one closing entry, 1001 in all.
    const Case cases[] = {
        {"too many objects", "{\"objects\": [" + Repeated("{}", SceneLimits::MaxObjects + 5) + "]}", 1,
         "/objects/10000", "more than 10000 objects, the most one file may build (template copies count)"},
        {"too many colliders",
         "{\"objects\": [{\"components\": [" + Repeated(collider, colliders + 2) + "]}]}", 2,
         "/objects/0/components/16/type", "an object has at most 16 colliders"},
        {"too many problems", "{\"objects\": [" + Repeated("1", 3000) + "]}", SceneLimits::MaxProblems + 1,
         "", "more than 1000 problems; the rest are not listed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratedAssets assets;
        const std::vector<SceneError> errors = assets.Refusal(c.scene);
        ASSERT_EQ(errors.size(), c.problems);
        // The note that the list was cut short is its last entry; in the other cases the first
        // error is the one to check.
        const SceneError& first = c.problems == SceneLimits::MaxProblems + 1 ? errors.back() : errors.front();
        EXPECT_EQ(first.jsonPath, c.jsonPath);
        EXPECT_EQ(first.message, c.message);
    }
    GeneratedAssets assets;
    // Exactly 16 colliders must still load.
    const Result<std::unique_ptr<Scene>> full = assets.loader->LoadText(
        "{\"objects\": [{\"components\": [" + Repeated(collider, colliders) + "]}]}", "gen.json", 1);
    EXPECT_TRUE(full.IsOk()) << full.Error();
}

// Components are counted before any is made: an object (or a template, in every copy) that
// asks for tens of thousands is refused at its components array, at no cost.
TEST(SceneLimits, ComponentsAreCappedPerObjectAndPerFileBeforeBuilding) {
    const std::string other = "{\"type\": \"Other\"}";
    const std::size_t perObject = SceneLimits::MaxComponentsPerObject;
    GeneratedAssets assets;
    const std::vector<SceneError> wide =
        assets.Refusal("{\"objects\": [{\"components\": [" + Repeated(other, 45000) + "]}]}");
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].jsonPath, "/objects/0/components");
    EXPECT_EQ(wide[0].message, "45000 components; an object has at most 64");

    // Under the cap per object, over it per file: refused where the total passes it.
    const std::string full = "{\"components\": [" + Repeated(other, perObject) + "]}";
    const std::size_t fits = SceneLimits::MaxComponents / perObject;
    const std::vector<SceneError> many = assets.Refusal("{\"objects\": [" + Repeated(full, fits + 3) + "]}");
    ASSERT_EQ(many.size(), 1u);
    EXPECT_EQ(many[0].jsonPath, "/objects/" + std::to_string(fits) + "/components");
    EXPECT_EQ(many[0].message,
              "more than 20000 components, the most one file may build (template copies count)");

    // The template's own components count in each copy.
    assets.Write("templates/Wide.json", "{\"components\": [" + Repeated(other, 2000) + "]}");
    const std::vector<SceneError> copied = assets.Refusal("{\"objects\": [{\"template\": \"Wide\"}]}");
    ASSERT_FALSE(copied.empty());
    EXPECT_NE(copied[0].Text().find("Wide"), std::string::npos) << copied[0].Text();
    EXPECT_NE(copied[0].Text().find("/components: 2000 components; an object has at most 64"),
              std::string::npos)
        << copied[0].Text();
    assets.Write("templates/Full.json", full);
    const std::vector<SceneError> copies =
        assets.Refusal("{\"objects\": [" + Repeated("{\"template\": \"Full\"}", fits + 1) + "]}");
    ASSERT_FALSE(copies.empty());
    EXPECT_NE(copies[0].message.find("more than 20000 components"), std::string::npos) << copies[0].Text();

    const Result<std::unique_ptr<Scene>> most =
        assets.loader->LoadText("{\"objects\": [" + Repeated(full, fits) + "]}", "gen.json", 1);
    EXPECT_TRUE(most.IsOk()) << most.Error();
}

// A transform a float cannot hold, or a scale that flattens or mirrors an object, is refused
// at the number, not turned silently into infinity or a matrix that undoes nothing.
TEST(SceneLimits, TransformsOutOfRangeAreRefusedAtTheNumber) {
    struct Case {
        std::string object;
        std::string jsonPath;
        std::string message;
    };
    const Case cases[] = {
        {"\"position\": [0, 1e308, 0]", "/objects/0/position/1",
         "1e+308 is out of range: from -1000000.0 to 1000000.0 (metres)"},
        {"\"position\": [-2000000, 0, 0]", "/objects/0/position/0",
         "-2000000 is out of range: from -1000000.0 to 1000000.0 (metres)"},
        {"\"rotation\": [0, 0, 1e30]", "/objects/0/rotation/2",
         "1e+30 is out of range: from -36000.0 to 36000.0 (degrees)"},
        {"\"scale\": [1, 0, 1]", "/objects/0/scale/1",
         "0 is out of range: from 0.0001 to 10000.0 (0 or less would flatten or mirror)"},
        {"\"scale\": [-1, 1, 1]", "/objects/0/scale/0",
         "-1 is out of range: from 0.0001 to 10000.0 (0 or less would flatten or mirror)"},
        {"\"scale\": [1, 1, 1e6]", "/objects/0/scale/2",
         "1000000.0 is out of range: from 0.0001 to 10000.0 (0 or less would flatten or mirror)"},
        {"\"scale\": [1, 1]", "/objects/0/scale", "expected an array of 3 numbers, got an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        GeneratedAssets assets;
        const std::vector<SceneError> errors = assets.Refusal("{\"objects\": [{" + c.object + "}]}");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].jsonPath, c.jsonPath);
        EXPECT_EQ(errors[0].message.substr(0, c.message.size()), c.message) << errors[0].message;
    }
    GeneratedAssets assets;
    const Result<std::unique_ptr<Scene>> edge = assets.loader->LoadText(
        R"({"objects": [{"position": [1000000, -1000000, 0], "rotation": [36000, 0, -180],
                         "scale": [0.0001, 10000, 1]}]})",
        "gen.json", 1);
    EXPECT_TRUE(edge.IsOk()) << edge.Error();
}

// A name from the file that is refused is shown escaped and cut, never as raw bytes.
TEST(SceneLimits, RefusedNamesAreQuotedEscapedAndCut) {
    GeneratedAssets assets;
    const std::vector<SceneError> binary = assets.Refusal(R"({"objects": [{"na\u0000me\u001b[2J": 1}]})");
    ASSERT_EQ(binary.size(), 1u);
    EXPECT_EQ(binary[0].message.substr(0, 31), "unknown key \"na\\x00me\\x1b[2J\" (");
    const std::vector<SceneError> longName = assets.Refusal("{\"objects\": [{\"components\": [{\"type\": \"" +
                                                            std::string(100000, 'T') + "\"}]}]}");
    ASSERT_EQ(longName.size(), 1u);
    EXPECT_EQ(longName[0].message.rfind(
                  "unknown component type \"" + std::string(80, 'T') + "\"... (100000 bytes)", 0),
              0u)
        << longName[0].message.substr(0, 200);
    EXPECT_LT(longName[0].message.size(), 300u);
}

TEST(SceneLimits, FilesLongerThanTheirCapAreRefusedUnread) {
    struct Case {
        const char* file;
        std::size_t cap;
        const char* message;
    };
    const Case cases[] = {
        {"scenes/big.json", SceneLimits::MaxSceneFileBytes, "cannot read the scene: "},
        {"templates/Big.json", SceneLimits::MaxTemplateFileBytes, "cannot read the template: "},
        {"scenes/index.json", SceneLimits::MaxIndexFileBytes, "cannot read the scene index: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GeneratedAssets assets;
        // Valid JSON: only the size is wrong with it.
        assets.Write("scenes/index.json", "{\"scenes\": [{\"index\": 1, \"file\": \"big.json\"}]}");
        // The index lists this scene and the scene uses the template, so CheckAll has a reason to
        // open all three files.
        assets.Write("scenes/big.json", "{\"objects\": [{\"template\": \"Big\"}]}");
        assets.Write("templates/Big.json", "{}");
        // Replaces one of the three files with "{}" and as many spaces as the cap allows bytes,
        // which makes it two bytes too long.
        assets.Write(c.file, "{}" + std::string(c.cap, ' '));
        const std::vector<SceneError> errors = assets.loader->CheckAll();
        const std::string path = (assets.folder / c.file).string();
        const std::string expected = path + ": " + c.message + path + " is longer than the " +
                                     std::to_string(c.cap) + " bytes allowed";
        bool found = false;
        // One oversized file can cause further errors in the files that depend on it, so the
        // expected text may stand anywhere in the list.
        for (const SceneError& error : errors)
            found = found || error.Text() == expected;
        EXPECT_TRUE(found) << expected << "\nfirst: " << (errors.empty() ? "none" : errors[0].Text());
    }
}
