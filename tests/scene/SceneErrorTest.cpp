#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "scene/TestTypes.h"
#include "support/TestScene.h"

namespace {

// One object "Hub" with a Probe, plus whatever the case adds.
std::string WithProbe(const std::string& probeFields) {
    // The fields are pasted straight after the type, so a non-empty argument must start with a
    // comma: ', "count": 1.5' gives {"type": "Probe", "count": 1.5}. The probe therefore sits at
    // /objects/0/components/0 in these cases. "Plain" has no components, which gives a reference
    // something to find that still lacks a Probe.
    return R"({"objects": [{"name": "Hub", "components": [{"type": "Probe")" + probeFields +
           R"(}]}, {"name": "Plain"}]})";
}

}  // namespace

// Runs the table through one loader and compares the first error of each case with the expected
// place and wording.
TEST(SceneErrors, NameTheFileAndTheJsonPath) {
    struct Case {
        // Used just for the trace, so that a failure inside the loop tells which case it belongs
        // to.
        const char* what;
        std::string json;
        // Compared in full. It is empty when the fault belongs to the whole text, as with broken
        // JSON or a missing "objects" list.
        const char* path;
        // Looked up as a part of the real message, so a case may leave out an ending that depends
        // on the machine, such as the folder after "no asset ... in ".
        const char* message;
    };
    const Case cases[] = {
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0/type", "unknown component type \"Nope\""},
        {"a misspelt type", R"({"objects": [{"name": "A", "components": [{"type": "Probo"}]}]})",
         "/objects/0/components/0/type", "unknown component type \"Probo\" (did you mean \"Probe\"?)"},
        {"a record named as a component", R"({"objects": [{"components": [{"type": "Tuning"}]}]})",
         "/objects/0/components/0/type", "\"Tuning\" is a record, not a component"},
        {"unknown field", WithProbe(R"(, "speeed": 1)"), "/objects/0/components/0/speeed",
         "unknown field \"speeed\" of Probe (did you mean \"speed\"?)"},
        {"a string for a number", WithProbe(R"(, "speed": "fast")"), "/objects/0/components/0/speed",
         "expected a number, got \"fast\""},
        {"a fraction for a whole number", WithProbe(R"(, "count": 1.5)"), "/objects/0/components/0/count",
         "expected a whole number, got 1.5"},
        {"a negative unsigned", WithProbe(R"(, "mask": -1)"), "/objects/0/components/0/mask",
         "expected a whole number from 0 to 4294967295, got -1"},
        {"a number for a bool", WithProbe(R"(, "flag": 1)"), "/objects/0/components/0/flag",
         "expected true or false, got 1"},
        {"a divisor set to 0", WithProbe(R"(, "divisor": 0)"), "/objects/0/components/0/divisor",
         "must not be 0 (it divides)"},
        {"a divisor in a record set to 0", WithProbe(R"(, "tunings": [{"laps": 2}, {"laps": 0}])"),
         "/objects/0/components/0/tunings/1/laps", "must not be 0 (it divides)"},
        {"a short vector", WithProbe(R"(, "v3": [1, 2])"), "/objects/0/components/0/v3",
         "expected an array of 3 numbers, got an array"},
        {"a wrong element in a list", WithProbe(R"(, "weights": [1, "x"])"),
         "/objects/0/components/0/weights/1", "expected a number, got \"x\""},
        {"a fixed array of the wrong length", WithProbe(R"(, "triple": [1, 2])"),
         "/objects/0/components/0/triple", "expected 3 values, got 2"},
        {"an unknown record field", WithProbe(R"(, "tuning": {"lapz": 1})"),
         "/objects/0/components/0/tuning/lapz", "unknown field \"lapz\" of Tuning"},
        {"a record that is not an object", WithProbe(R"(, "tuning": 3)"), "/objects/0/components/0/tuning",
         "expected an object (a Tuning record), got 3"},
        {"a missing asset", WithProbe(R"(, "sound": "clips/none.wav")"), "/objects/0/components/0/sound",
         "no asset \"clips/none.wav\" in "},
        {"an asset outside the folder", WithProbe(R"(, "clip": "../scenes/index.json")"),
         "/objects/0/components/0/clip",
         "an asset path is relative to the assets folder and stays inside it"},
        {"an absolute asset path", WithProbe(R"(, "sound": "/etc/passwd")"), "/objects/0/components/0/sound",
         "an asset path is relative to the assets folder and stays inside it"},
        {"a path to nothing", WithProbe(R"(, "target": {"ref": "Hub/Nowhere"})"),
         "/objects/0/components/0/target/ref", "no object at \"Hub/Nowhere\""},
        {"an object without the component", WithProbe(R"(, "partner": {"ref": "Plain#Probe"})"),
         "/objects/0/components/0/partner/ref", "\"Plain\" has no Probe"},
        {"a component that does not fit", R"({"objects": [{"name": "Hub", "components": [{"type": "Other"},
            {"type": "Probe", "partner": {"ref": "Hub#Other"}}]}]})",
         "/objects/0/components/1/partner/ref",
         "the Other on \"Hub\" does not fit this field (it holds a Probe)"},
        {"a component for an object field", WithProbe(R"(, "target": {"ref": "Hub#Probe"})"),
         "/objects/0/components/0/target/ref",
         "\"Hub#Probe\" names a component, but this field holds an object"},
        {"a bare name for a reference", WithProbe(R"(, "target": "Hub")"), "/objects/0/components/0/target",
         "expected {\"ref\": \"path\"} or null, got \"Hub\""},
        {"an unknown component in a reference", WithProbe(R"(, "partner": {"ref": "Hub#Probo"})"),
         "/objects/0/components/0/partner/ref", "unknown component type \"Probo\""},
        {"an unknown template", R"({"objects": [{"template": "Ghost"}]})", "/objects/0/template",
         "no template \"Ghost\""},
        {"an unknown template in a field", WithProbe(R"(, "spawn": "Ghost")"),
         "/objects/0/components/0/spawn", "no template \"Ghost\""},
        {"a template name that leaves the folder", R"({"objects": [{"template": "../scenes/first"}]})",
         "/objects/0/template", "no template \"../scenes/first\""},
        {"a refused template", R"({"objects": [{"template": "Broken"}]})", "/objects/0/template",
         "template \"Broken\" is refused: "},
        {"a template that contains itself", R"({"objects": [{"template": "Loop"}]})", "/objects/0/template",
         "template \"Loop\" is refused: "},
        {"an override of an unknown field",
         R"({"objects": [{"template": "Spark", "set": {"Probe.nope": 1}}]})", "/objects/0/set/Probe.nope",
         "unknown field \"nope\" of Probe"},
        {"an override of a wrong value",
         R"({"objects": [{"template": "Spark", "set": {"Glow#Probe.count": "x"}}]})",
         "/objects/0/set/Glow#Probe.count", "expected a whole number, got \"x\""},
        {"an override on a missing object",
         R"({"objects": [{"template": "Spark", "set": {"Gone#Probe.count": 1}}]})",
         "/objects/0/set/Gone#Probe.count", "no object at \"Gone\" in the copy"},
        {"an override without a field", R"({"objects": [{"template": "Spark", "set": {"Probe": 1}}]})",
         "/objects/0/set/Probe", "an override is named \"Type.field\" or \"path#Type.field\""},
        {"a relative reference in an override", R"({"objects": [{"name": "Hub"},
            {"template": "Spark", "set": {"Probe.target": {"ref": "Hub"}}}]})",
         "/objects/1/set/Probe.target/ref",
         "no object at \"Hub\" in the copy (a path starting with / names an object in the scene)"},
        {"an unknown operation", R"({"objects": [{"name": "Hub", "components": [{"type": "Probe"},
            {"type": "Button", "onPress": [{"target": "Hub#Probe", "call": "Explode"}]}]}]})",
         "/objects/0/components/1/onPress/0/call",
         "Probe has no operation \"Explode\" (it has Bump, Add, Toggle, Scale, Say)"},
        {"a wrong argument", R"({"objects": [{"name": "Hub", "components": [{"type": "Probe"},
            {"type": "Button", "onPress": [{"target": "Hub#Probe", "call": "Add", "arg": "one"}]}]}]})",
         "/objects/0/components/1/onPress/0/arg", "expected a whole number, got \"one\""},
        {"a missing argument", R"({"objects": [{"name": "Hub", "components": [{"type": "Probe"},
            {"type": "Button", "onPress": [{"target": "Hub#Probe", "call": "Add"}]}]}]})",
         "/objects/0/components/1/onPress/0", "Add needs an int argument (\"arg\")"},
        {"an argument for none", R"({"objects": [{"name": "Hub", "components": [{"type": "Probe"},
            {"type": "Button", "onPress": [{"target": "Hub#Probe", "call": "Bump", "arg": 1}]}]}]})",
         "/objects/0/components/1/onPress/0/arg", "Bump takes no argument"},
        {"a binding to a missing object", R"({"objects": [{"name": "Hub", "components": [
            {"type": "Button", "onPress": [{"target": "Gone#Probe", "call": "Bump"}]}]}]})",
         "/objects/0/components/0/onPress/0/target", "no object at \"Gone\""},
        {"an unknown object key", R"({"objects": [{"name": "A", "colour": "red"}]})", "/objects/0/colour",
         "unknown key \"colour\""},
        {"a deep child",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [0, "up", 0]}]}]})",
         "/objects/0/children/0/position", "expected an array of 3 numbers, got an array"},
        {"an unknown setting", R"({"settings": {"gravity": 1}, "objects": []})", "/settings/gravity",
         "unknown setting \"gravity\""},
        {"no objects", R"({"settings": {}})", "", "a scene needs \"objects\", an array of objects"},
        {"not JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "", "not valid JSON at line 2, column 16"},
    };
    TypeRegistry registry;
    RegisterTestTypes(registry);
    // One loader serves the whole table, so a refused text must leave it fit to judge the next
    // one. It gets the real test assets because some cases name the templates Spark, Broken and
    // Loop.
    SceneLoader loader(registry, SceneAssets());
    // The scene text comes from the case itself; this name is the label that the errors must
    // carry.
    const std::string file = "assets/scenes/level3.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each case keeps errors of an earlier one from being taken for the first
        // error here.
        std::vector<SceneError> errors;
        const Result<std::unique_ptr<Scene>> scene = loader.LoadText(c.json, file, 3, &errors);
        // An ASSERT leaves the whole test, so a text that is wrongly accepted also ends the loop
        // and the cases after it do not run.
        ASSERT_FALSE(scene.IsOk());
        // Has to come before the checks below, since front() of an empty vector is undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().file, file);
        EXPECT_EQ(errors.front().jsonPath, c.path);
        // Only the first error is examined; a case may produce more without failing.
        EXPECT_NE(errors.front().message.find(c.message), std::string::npos) << errors.front().message;
        // The refusal is one line naming the file and the path.
        const std::string expectedStart =
            std::string(file) + ": " + (std::string(c.path).empty() ? "" : std::string(c.path) + ": ");
        // Only the start is compared, for example "assets/scenes/level3.json: /objects/0/colour:
        // ". With an empty path the text goes from the file name straight to the message, without
        // a second separator.
        EXPECT_EQ(scene.Error().substr(0, expectedStart.size()), expectedStart) << scene.Error();
    }
}

// Compares the whole text, where the table above checks only its start and a part of the message.
TEST(SceneErrors, TheExampleMessageReadsInFull) {
    TypeRegistry registry;
    RegisterTestTypes(registry);
    SceneLoader loader(registry, SceneAssets());
    std::string objects;
    // Twelve fillers take the indices 0 to 11, which puts Runner at /objects/12 and shows that an
    // index of two digits is written out properly. Each filler ends with a comma, so the list is
    // valid JSON only because Runner follows.
    for (int i = 0; i < 12; ++i)
        objects += R"({"name": "Filler"},)";
    const std::string json = R"({"objects": [)" + objects +
                             R"({"name": "Runner", "components": [{"type": "Probe", "speed": "fast"}]}]})";
    // The error list is left out here, so the text of the result has to tell the fault by itself.
    const Result<std::unique_ptr<Scene>> scene = loader.LoadText(json, "assets/scenes/level3.json", 3);
    ASSERT_FALSE(scene.IsOk());
    EXPECT_EQ(scene.Error(),
              "assets/scenes/level3.json: /objects/12/components/0/speed: expected a number, got \"fast\"");
}

// Loading must go on after the first fault to collect the rest, and must still leave no trace of
// the objects that were fine.
TEST(SceneErrors, ListsEveryProblemAndRunsNothingOfARefusedScene) {
    TypeRegistry registry;
    RegisterTestTypes(registry);
    SceneLoader loader(registry, SceneAssets());
    // The journal is shared between tests, so entries of earlier ones have to go before it can
    // prove that nothing ran.
    Journal().clear();
    std::vector<SceneError> errors;
    const Result<std::unique_ptr<Scene>> scene = loader.LoadText(
        R"({"objects": [{"name": "Good", "components": [{"type": "Probe"}]},
                        {"name": "Bad", "components": [{"type": "Probe", "count": "x", "speed": "y"}]},
                        {"name": "Worse", "components": [{"type": "Nope"}]}]})",
        "bad.json", 1, &errors);
    ASSERT_FALSE(scene.IsOk());
    // Two bad fields in "Bad" and one unknown type in "Worse" make three; "Good" adds none.
    ASSERT_EQ(errors.size(), 3u);
    // Errors keep the order of the text: object 1 before object 2, and within "Bad" count before
    // speed, as they are written there.
    EXPECT_EQ(errors[0].jsonPath, "/objects/1/components/0/count");
    EXPECT_EQ(errors[1].jsonPath, "/objects/1/components/0/speed");
    EXPECT_EQ(errors[2].jsonPath, "/objects/2/components/0/type");
    // The one-line text spells out the first error and only counts the others: 3 - 1 = 2.
    EXPECT_NE(scene.Error().find("(and 2 more)"), std::string::npos);
    EXPECT_TRUE(Journal().empty());  // no creation hook of the good object ran
}

// Asks the template library directly, so the errors are those of the template file and not the
// shorter "is refused" note that a scene using it gets.
TEST(SceneErrors, ARefusedTemplateNamesItsOwnFileAndPath) {
    TypeRegistry registry;
    RegisterTestTypes(registry);
    SceneLoader loader(registry, SceneAssets());
    const std::vector<SceneError>& errors = loader.Templates().ErrorsOf("Broken");
    ASSERT_EQ(errors.size(), 1u);
    // A template file holds a single object, so its path starts at /components/0 with no
    // /objects/0 in front.
    EXPECT_EQ(
        errors[0].Text(),
        SceneAssets() + "/templates/Broken.json: /components/0/count: expected a whole number, got \"many\"");
    const std::vector<SceneError>& loop = loader.Templates().ErrorsOf("Loop");
    ASSERT_FALSE(loop.empty());
    // The loop is reported at the child that names the template again, which is where the file has
    // to be edited.
    EXPECT_EQ(loop[0].jsonPath, "/children/0/template");
    EXPECT_EQ(loop[0].message, "template \"Loop\" contains itself");
}
