#include "platform/scene/SceneBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/core/Files.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

using Json = nlohmann::json;

namespace {

// Records where a syntax error is, which the non-throwing parse does not say.
class SyntaxErrorFinder final : public nlohmann::json_sax<Json> {
public:
    std::size_t position = 0;
    std::string what;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t offset, const std::string&, const nlohmann::detail::exception& ex) override {
        position = offset;
        what = ex.what();
        return false;
    }
};

std::string Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::discarded:
            return "nothing";
        default: {
            std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
            if (text.size() > 40)
                text = text.substr(0, 37) + "...";
            return text;
        }
    }
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// " (did you mean \"speed\"?)" when one known name is a slip of the pen away.
template <class Names>
std::string Suggestion(std::string_view wrong, const Names& names) {
    std::string best;
    std::size_t bestDistance = 3;
    for (const auto& name : names) {
        const std::size_t distance = EditDistance(wrong, name);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best.empty() ? std::string() : " (did you mean " + Quoted(best) + "?)";
}

std::vector<std::string> FieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const FieldInfo& field : type.fields)
        names.push_back(field.key);
    return names;
}

std::vector<std::string> ComponentNames(const TypeRegistry& registry) {
    std::vector<std::string> names;
    for (const auto& type : registry.Types()) {
        if (type->isComponent)
            names.push_back(type->name);
    }
    return names;
}

const char* KindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int:
            return "an int";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a string";
        case ArgKind::None:
            break;
    }
    return "no";
}

SceneObject* FindBelow(SceneObject& root, std::string_view path) {
    if (path == ".")
        return &root;
    if (path.starts_with("./"))
        path.remove_prefix(2);
    return root.FindDescendant(path);
}

bool ReadNumber(const Json& value, double& out) {
    if (!value.is_number())
        return false;
    out = value.get<double>();
    return std::isfinite(out);
}

bool ReadWhole(const Json& value, std::int64_t& out) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return false;
        }
        out = value.get<std::int64_t>();
        return true;
    }
    double d = 0.0;
    // Generators may write 3.0 for 3.
    if (!ReadNumber(value, d) || std::floor(d) != d || std::fabs(d) > 9e15)
        return false;
    out = static_cast<std::int64_t>(d);
    return true;
}

template <int N>
bool ReadVector(const Json& value, float* out) {
    if (!value.is_array() || value.size() != N)
        return false;
    for (int i = 0; i < N; ++i) {
        double d = 0.0;
        if (!ReadNumber(value[static_cast<std::size_t>(i)], d))
            return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string& error) {
    out = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!out.is_discarded())
        return true;
    SyntaxErrorFinder finder;
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &finder);
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t end = std::min(finder.position > 0 ? finder.position - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    error = "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column);
    if (!parsed && !finder.what.empty()) {
        // The library's text begins with its own error code in brackets; the rest says what.
        std::string what = finder.what;
        const std::size_t colon = what.rfind(": ");
        if (colon != std::string::npos)
            what = what.substr(colon + 2);
        error += ": " + what;
    }
    return false;
}

std::string PointerKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (const char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string SceneError::Text() const {
    return jsonPath.empty() ? file + ": " + message : file + ": " + jsonPath + ": " + message;
}

std::string SummaryOf(const std::vector<SceneError>& errors) {
    if (errors.empty())
        return {};
    std::string text = errors.front().Text();
    if (errors.size() > 1)
        text += " (and " + std::to_string(errors.size() - 1) + " more)";
    return text;
}

struct SceneBuilder::Context {
    const std::string* file = nullptr;
    SceneObject* base = nullptr;             // the copy's root, inside a template copy
    const std::string* copyPlace = nullptr;  // where that copy was asked for
    const std::string* templateName = nullptr;
};

struct SceneBuilder::Pending {
    enum class What { Object, Component, Binding };
    What what = What::Object;
    void* slot = nullptr;
    const ValueType* type = nullptr;
    std::string objectPath;
    const TypeInfo* componentType = nullptr;   // after '#', if any
    const OperationInfo* operation = nullptr;  // bindings to a component
    OperationArgument argument;                // bindings
    Context context;
    std::string jsonPath;
    const Component* owner = nullptr;  // the component whose field this is, for overrides
    const FieldInfo* field = nullptr;
};

SceneBuilder::SceneBuilder(TemplateLibrary& templateLibrary, std::vector<SceneError>& errorList,
                           Mode buildMode)
    : library(templateLibrary), registry(templateLibrary.Registry()), errors(errorList), mode(buildMode) {}

SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::Fail(const Context& context, const std::string& path, std::string message) {
    if (context.copyPlace != nullptr)
        message +=
            " (in the copy of template " + *context.templateName + " made at " + *context.copyPlace + ")";
    errors.push_back(SceneError{*context.file, path, std::move(message)});
}

void SceneBuilder::BuildScene(Scene& scene, const Json& root, const std::string& file) {
    labels.push_back(std::make_unique<std::string>(file));
    Context context;
    context.file = labels.back().get();
    if (!root.is_object()) {
        Fail(context, "", "expected an object with \"objects\", got " + Describe(root));
        return;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "settings" && it.key() != "objects") {
            Fail(context, "/" + PointerKey(it.key()),
                 "unknown key " + Quoted(it.key()) + " (a scene has \"settings\" and \"objects\")");
        }
    }
    if (auto settings = root.find("settings"); settings != root.end()) {
        if (!settings->is_object()) {
            Fail(context, "/settings", "expected an object, got " + Describe(*settings));
        } else {
            for (auto it = settings->begin(); it != settings->end(); ++it) {
                const std::string path = "/settings/" + PointerKey(it.key());
                if (it.key() == "queriesHitTriggers") {
                    if (it->is_boolean()) {
                        scene.queriesHitTriggers = it->get<bool>();
                    } else {
                        Fail(context, path, "expected true or false, got " + Describe(*it));
                    }
                } else {
                    Fail(context, path,
                         "unknown setting " + Quoted(it.key()) + " (settings: queriesHitTriggers)");
                }
            }
        }
    }
    const auto objects = root.find("objects");
    if (objects == root.end()) {
        Fail(context, "", "a scene needs \"objects\", an array of objects");
        return;
    }
    if (!objects->is_array()) {
        Fail(context, "/objects", "expected an array of objects, got " + Describe(*objects));
        return;
    }
    for (std::size_t i = 0; i < objects->size(); ++i) {
        BuildObject(scene, (*objects)[i], "/objects/" + std::to_string(i), nullptr, context);
    }
}

SceneObject* SceneBuilder::BuildCopy(Scene& scene, const ObjectTemplate::Data& data, SceneObject* parent,
                                     const std::string& copyPlace) {
    labels.push_back(std::make_unique<std::string>(copyPlace));
    Context context;
    context.file = &data.file;
    context.copyPlace = labels.back().get();
    context.templateName = &data.name;
    if (copyPlace.empty())
        context.copyPlace = nullptr;
    // The root is made here so that everything inside the copy can resolve against it.
    const Json& json = data.root;
    SceneObject* root = nullptr;
    if (json.contains("template")) {
        root = BuildTemplateUse(scene, json, "", parent, context);
    } else {
        root = BuildObject(scene, json, "", parent, context);
    }
    return root;
}

SceneObject* SceneBuilder::BuildObject(Scene& scene, const Json& json, const std::string& path,
                                       SceneObject* parent, const Context& outer) {
    if (!json.is_object()) {
        Fail(outer, path, "expected an object (a scene object), got " + Describe(json));
        return nullptr;
    }
    if (json.contains("template"))
        return BuildTemplateUse(scene, json, path, parent, outer);

    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key != "name" && key != "tag" && key != "active" && key != "position" && key != "rotation" &&
            key != "scale" && key != "components" && key != "children") {
            Fail(outer, path + "/" + PointerKey(key),
                 "unknown key " + Quoted(key) +
                     " (an object has name, tag, active, position, rotation, scale, components, children)");
        }
    }
    std::string name = "Object";
    if (auto it = json.find("name"); it != json.end()) {
        if (it->is_string()) {
            name = it->get<std::string>();
        } else {
            Fail(outer, path + "/name", "expected a string, got " + Describe(*it));
        }
    }
    SceneObject& object = scene.CreateObject(name, parent);
    Context context = outer;
    // The root of a template file is the copy's root: paths inside resolve against it.
    if (outer.templateName != nullptr && path.empty())
        context.base = &object;

    if (auto it = json.find("tag"); it != json.end()) {
        if (it->is_string()) {
            object.SetTag(it->get<std::string>());
        } else {
            Fail(context, path + "/tag", "expected a string, got " + Describe(*it));
        }
    }
    if (auto it = json.find("active"); it != json.end()) {
        if (it->is_boolean()) {
            object.SetActive(it->get<bool>());
        } else {
            Fail(context, path + "/active", "expected true or false, got " + Describe(*it));
        }
    }
    BuildTransform(object, json, path, context);
    if (auto it = json.find("components"); it != json.end()) {
        if (!it->is_array()) {
            Fail(context, path + "/components", "expected an array of components, got " + Describe(*it));
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                BuildComponent(object, (*it)[i], path + "/components/" + std::to_string(i), context);
            }
        }
    }
    if (auto it = json.find("children"); it != json.end()) {
        if (!it->is_array()) {
            Fail(context, path + "/children", "expected an array of objects, got " + Describe(*it));
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                BuildObject(scene, (*it)[i], path + "/children/" + std::to_string(i), &object, context);
            }
        }
    }
    return &object;
}

// A template use:
//   {"template": "PinkHeart", "name": "Heart 1", "tag": "...", "active": true,
//    "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z],
//    "set": {"Pickup.speed": 3, "Visual#MeshRenderer.color": [1, 0, 0, 1]},
//    "children": [...]}
// builds a copy of assets/templates/PinkHeart.json, then applies what the use gives: name,
// tag, active flag and transform replace the template root's; each "set" entry replaces one
// field of one component of the copy ("Type.field" on the copy's root, "path#Type.field" on
// the object at that path inside the copy), with the value written as in a component; a
// record value changes only the record fields it names. References in "set" values resolve
// like the template's own: relative to the copy's root ("." is the root), or absolute in the
// scene with a leading "/". "children" are added under the copy's root.
SceneObject* SceneBuilder::BuildTemplateUse(Scene& scene, const Json& json, const std::string& path,
                                            SceneObject* parent, const Context& context) {
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key != "template" && key != "name" && key != "tag" && key != "active" && key != "position" &&
            key != "rotation" && key != "scale" && key != "set" && key != "children") {
            Fail(context, path + "/" + PointerKey(key),
                 "unknown key " + Quoted(key) +
                     " (a template use has template, name, tag, active, position, rotation, scale, set, "
                     "children)");
        }
    }
    const Json& nameJson = json["template"];
    if (!nameJson.is_string()) {
        Fail(context, path + "/template", "expected a template name, got " + Describe(nameJson));
        return nullptr;
    }
    const std::string templateName = nameJson.get<std::string>();
    Result<const ObjectTemplate*> found = library.Get(templateName);
    if (!found) {
        Fail(context, path + "/template", found.Error());
        return nullptr;
    }
    const std::string place = *context.file + " " + (path.empty() ? "/" : path);
    SceneObject* root = BuildCopy(scene, *(*found)->data, parent, place);
    if (root == nullptr)
        return nullptr;

    if (auto it = json.find("name"); it != json.end()) {
        if (it->is_string()) {
            root->SetName(it->get<std::string>());
        } else {
            Fail(context, path + "/name", "expected a string, got " + Describe(*it));
        }
    }
    if (auto it = json.find("tag"); it != json.end()) {
        if (it->is_string()) {
            root->SetTag(it->get<std::string>());
        } else {
            Fail(context, path + "/tag", "expected a string, got " + Describe(*it));
        }
    }
    if (auto it = json.find("active"); it != json.end()) {
        if (it->is_boolean()) {
            root->SetActive(it->get<bool>());
        } else {
            Fail(context, path + "/active", "expected true or false, got " + Describe(*it));
        }
    }
    BuildTransform(*root, json, path, context);
    // A template file whose root is itself a template use: the copy's root is this one.
    Context outer = context;
    if (context.templateName != nullptr && path.empty())
        outer.base = root;
    if (auto it = json.find("set"); it != json.end()) {
        Context inside = context;
        inside.base = root;
        inside.copyPlace = nullptr;
        ApplyOverrides(*root, *it, path + "/set", inside);
    }
    if (auto it = json.find("children"); it != json.end()) {
        if (!it->is_array()) {
            Fail(context, path + "/children", "expected an array of objects, got " + Describe(*it));
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                BuildObject(scene, (*it)[i], path + "/children/" + std::to_string(i), root, outer);
            }
        }
    }
    return root;
}

bool SceneBuilder::BuildTransform(SceneObject& object, const Json& json, const std::string& path,
                                  const Context& context) {
    bool ok = true;
    glm::vec3 v{0.0f};
    if (auto it = json.find("position"); it != json.end()) {
        if (ReadVector<3>(*it, &v.x)) {
            object.SetLocalPosition(v);
        } else {
            Fail(context, path + "/position", "expected an array of 3 numbers, got " + Describe(*it));
            ok = false;
        }
    }
    if (auto it = json.find("rotation"); it != json.end()) {
        if (ReadVector<3>(*it, &v.x)) {
            object.SetLocalEulerAngles(v);
        } else {
            Fail(context, path + "/rotation",
                 "expected an array of 3 angles in degrees, got " + Describe(*it));
            ok = false;
        }
    }
    if (auto it = json.find("scale"); it != json.end()) {
        if (ReadVector<3>(*it, &v.x)) {
            object.SetLocalScale(v);
        } else {
            Fail(context, path + "/scale", "expected an array of 3 numbers, got " + Describe(*it));
            ok = false;
        }
    }
    return ok;
}

void SceneBuilder::BuildComponent(SceneObject& object, const Json& json, const std::string& path,
                                  const Context& context) {
    if (!json.is_object()) {
        Fail(context, path, "expected an object with \"type\", got " + Describe(json));
        return;
    }
    const auto typeJson = json.find("type");
    if (typeJson == json.end() || !typeJson->is_string()) {
        Fail(context, typeJson == json.end() ? path : path + "/type",
             typeJson == json.end() ? "a component needs \"type\""
                                    : "expected a type name, got " + Describe(*typeJson));
        return;
    }
    const std::string typeName = typeJson->get<std::string>();
    const TypeInfo* type = registry.FindComponent(typeName);
    if (type == nullptr) {
        Fail(context, path + "/type",
             registry.Find(typeName) != nullptr ? Quoted(typeName) + " is a record, not a component"
                                                : "unknown component type " + Quoted(typeName) +
                                                      Suggestion(typeName, ComponentNames(registry)));
        return;
    }
    Component& component = object.AttachComponent(type->create());
    void* owner = type->fromComponent(component);
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "type")
            continue;
        const std::string fieldPath = path + "/" + PointerKey(it.key());
        const FieldInfo* field = type->FindField(it.key());
        if (field == nullptr) {
            Fail(context, fieldPath,
                 "unknown field " + Quoted(it.key()) + " of " + typeName +
                     Suggestion(it.key(), FieldNames(*type)));
            continue;
        }
        WriteField(*it, *field, owner, fieldPath, context, &component, field);
    }
}

void SceneBuilder::WriteField(const Json& value, const FieldInfo& field, void* owner, const std::string& path,
                              const Context& context, const Component* component, const FieldInfo* topField) {
    if (field.setBool) {
        if (!value.is_boolean()) {
            Fail(context, path, "expected true or false, got " + Describe(value));
            return;
        }
        field.setBool(owner, value.get<bool>());
        return;
    }
    ReadValue(value, *field.type, field.rule, field.address(owner), path, context, component, topField);
}

void SceneBuilder::ApplyOverrides(SceneObject& root, const Json& set, const std::string& path,
                                  const Context& context) {
    if (!set.is_object()) {
        Fail(context, path, "expected an object of \"Type.field\": value, got " + Describe(set));
        return;
    }
    for (auto it = set.begin(); it != set.end(); ++it) {
        const std::string& key = it.key();
        const std::string entryPath = path + "/" + PointerKey(key);
        const std::size_t hash = key.find('#');
        const std::string objectPath = hash == std::string::npos ? std::string() : key.substr(0, hash);
        const std::string rest = hash == std::string::npos ? key : key.substr(hash + 1);
        const std::size_t dot = rest.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
            Fail(context, entryPath, "an override is named \"Type.field\" or \"path#Type.field\"");
            continue;
        }
        const std::string typeName = rest.substr(0, dot);
        const std::string fieldName = rest.substr(dot + 1);
        SceneObject* target = objectPath.empty() ? &root : FindBelow(root, objectPath);
        if (target == nullptr) {
            Fail(context, entryPath, "no object at " + Quoted(objectPath) + " in the copy");
            continue;
        }
        const TypeInfo* type = registry.FindComponent(typeName);
        if (type == nullptr) {
            Fail(context, entryPath, "unknown component type " + Quoted(typeName));
            continue;
        }
        Component* component = nullptr;
        for (const auto& c : target->Components()) {
            if (type->isInstance(*c)) {
                component = c.get();
                break;
            }
        }
        if (component == nullptr) {
            Fail(context, entryPath,
                 Quoted(objectPath.empty() ? "." : objectPath) + " in the copy has no " + typeName);
            continue;
        }
        const FieldInfo* field = type->FindField(fieldName);
        if (field == nullptr) {
            Fail(context, entryPath,
                 "unknown field " + Quoted(fieldName) + " of " + typeName +
                     Suggestion(fieldName, FieldNames(*type)));
            continue;
        }
        // The template's own references for this field would write into storage the new value replaces.
        std::erase_if(pending, [&](const std::unique_ptr<Pending>& p) {
            return p->owner == component && p->field == field;
        });
        WriteField(*it, *field, type->fromComponent(*component), entryPath, context, component, field);
    }
}

bool SceneBuilder::CheckAsset(const std::string& asset, const std::string& path, const Context& context) {
    if (asset.empty())
        return true;
    bool safe = asset.front() != '/' && asset.find('\\') == std::string::npos &&
                asset.find('\0') == std::string::npos;
    for (std::size_t start = 0; safe && start <= asset.size();) {
        const std::size_t slash = std::min(asset.find('/', start), asset.size());
        if (asset.compare(start, slash - start, "..") == 0 && slash - start == 2)
            safe = false;
        start = slash + 1;
    }
    if (!safe) {
        Fail(context, path,
             "an asset path is relative to the assets folder and stays inside it, got " + Quoted(asset));
        return false;
    }
    if (!Files::Exists(library.AssetsFolder() + "/" + asset)) {
        Fail(context, path, "no asset " + Quoted(asset) + " in " + library.AssetsFolder());
        return false;
    }
    return true;
}

void SceneBuilder::ReadValue(const Json& value, const ValueType& type, FieldRule rule, void* slot,
                             const std::string& path, const Context& context, const Component* owner,
                             const FieldInfo* field) {
    switch (type.kind) {
        case ValueKind::Bool:
            if (!value.is_boolean()) {
                Fail(context, path, "expected true or false, got " + Describe(value));
                return;
            }
            *static_cast<bool*>(slot) = value.get<bool>();
            return;
        case ValueKind::Int:
        case ValueKind::UInt: {
            std::int64_t whole = 0;
            if (!ReadWhole(value, whole)) {
                Fail(context, path, "expected a whole number, got " + Describe(value));
                return;
            }
            if (type.kind == ValueKind::Int) {
                if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) {
                    Fail(context, path, "the number " + std::to_string(whole) + " is out of range");
                    return;
                }
            } else if (whole < 0 || whole > static_cast<std::int64_t>(UINT32_MAX)) {
                Fail(context, path,
                     "expected a whole number from 0 to " + std::to_string(UINT32_MAX) + ", got " +
                         Describe(value));
                return;
            }
            if (rule == FieldRule::NonZero && whole == 0) {
                Fail(context, path, "must not be 0 (it divides)");
                return;
            }
            if (type.kind == ValueKind::Int) {
                *static_cast<int*>(slot) = static_cast<int>(whole);
            } else {
                *static_cast<std::uint32_t*>(slot) = static_cast<std::uint32_t>(whole);
            }
            return;
        }
        case ValueKind::Float: {
            double d = 0.0;
            if (!ReadNumber(value, d)) {
                Fail(context, path, "expected a number, got " + Describe(value));
                return;
            }
            if (std::fabs(d) > std::numeric_limits<float>::max()) {
                Fail(context, path, "the number " + Describe(value) + " is out of range");
                return;
            }
            if (rule == FieldRule::NonZero && static_cast<float>(d) == 0.0f) {
                Fail(context, path, "must not be 0 (it divides)");
                return;
            }
            *static_cast<float*>(slot) = static_cast<float>(d);
            return;
        }
        case ValueKind::String:
            if (!value.is_string()) {
                Fail(context, path,
                     std::string(rule == FieldRule::Asset ? "expected an asset path" : "expected a string") +
                         ", got " + Describe(value));
                return;
            }
            if (rule == FieldRule::Asset && !CheckAsset(value.get<std::string>(), path, context))
                return;
            *static_cast<std::string*>(slot) = value.get<std::string>();
            return;
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Vec4: {
            const int n = type.kind == ValueKind::Vec2 ? 2 : type.kind == ValueKind::Vec3 ? 3 : 4;
            float v[4] = {0, 0, 0, 0};
            const bool ok = n == 2   ? ReadVector<2>(value, v)
                            : n == 3 ? ReadVector<3>(value, v)
                                     : ReadVector<4>(value, v);
            if (!ok) {
                Fail(context, path,
                     "expected an array of " + std::to_string(n) + " numbers, got " + Describe(value));
                return;
            }
            if (n == 2)
                *static_cast<glm::vec2*>(slot) = glm::vec2(v[0], v[1]);
            if (n == 3)
                *static_cast<glm::vec3*>(slot) = glm::vec3(v[0], v[1], v[2]);
            if (n == 4)
                *static_cast<glm::vec4*>(slot) = glm::vec4(v[0], v[1], v[2], v[3]);
            return;
        }
        case ValueKind::Asset:
            if (value.is_null()) {
                static_cast<AssetPath*>(slot)->path.clear();
                return;
            }
            if (!value.is_string()) {
                Fail(context, path, "expected an asset path, got " + Describe(value));
                return;
            }
            if (!CheckAsset(value.get<std::string>(), path, context))
                return;
            static_cast<AssetPath*>(slot)->path = value.get<std::string>();
            return;
        case ValueKind::Object:
        case ValueKind::Component:
            ReadReference(value, type, slot, path, context, owner, field);
            return;
        case ValueKind::Template: {
            if (value.is_null()) {
                *static_cast<const ObjectTemplate**>(slot) = nullptr;
                return;
            }
            const Json* name = &value;
            if (value.is_object() && value.size() == 1 && value.contains("template"))
                name = &value["template"];
            if (!name->is_string()) {
                Fail(context, path, "expected a template name, got " + Describe(value));
                return;
            }
            Result<const ObjectTemplate*> found = library.Reference(name->get<std::string>());
            if (!found) {
                Fail(context, path, found.Error());
                return;
            }
            *static_cast<const ObjectTemplate**>(slot) = *found;
            return;
        }
        case ValueKind::Record: {
            const TypeInfo* record = registry.FindByType(*type.cppType);
            if (record == nullptr || record->isComponent) {
                Fail(context, path, "this field's record type is not registered");
                return;
            }
            ReadRecord(value, *record, slot, path, context, owner, field);
            return;
        }
        case ValueKind::List:
        case ValueKind::Array: {
            if (!value.is_array()) {
                Fail(context, path, "expected an array, got " + Describe(value));
                return;
            }
            if (type.kind == ValueKind::Array && value.size() != type.fixedSize) {
                Fail(context, path,
                     "expected " + std::to_string(type.fixedSize) + " values, got " +
                         std::to_string(value.size()));
                return;
            }
            if (type.kind == ValueKind::List)
                type.resize(slot, value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                ReadValue(value[i], *type.element, rule, type.at(slot, i), path + "/" + std::to_string(i),
                          context, owner, field);
            }
            return;
        }
        case ValueKind::Bindings:
            ReadBindings(value, slot, path, context, owner, field);
            return;
    }
}

void SceneBuilder::ReadRecord(const Json& value, const TypeInfo& type, void* record, const std::string& path,
                              const Context& context, const Component* owner, const FieldInfo* field) {
    if (!value.is_object()) {
        Fail(context, path, "expected an object (a " + type.name + " record), got " + Describe(value));
        return;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string fieldPath = path + "/" + PointerKey(it.key());
        const FieldInfo* member = type.FindField(it.key());
        if (member == nullptr) {
            Fail(context, fieldPath,
                 "unknown field " + Quoted(it.key()) + " of " + type.name +
                     Suggestion(it.key(), FieldNames(type)));
            continue;
        }
        WriteField(*it, *member, record, fieldPath, context, owner, field);
    }
}

void SceneBuilder::ReadReference(const Json& value, const ValueType& type, void* slot,
                                 const std::string& path, const Context& context, const Component* owner,
                                 const FieldInfo* field) {
    const bool isObject = type.kind == ValueKind::Object;
    if (value.is_null()) {
        if (isObject) {
            *static_cast<SceneObject**>(slot) = nullptr;
        } else {
            static_cast<void>(type.assign(slot, nullptr));
        }
        return;
    }
    const char* shape = isObject ? "{\"ref\": \"path\"}" : "{\"ref\": \"path#Type\"}";
    if (!value.is_object() || value.size() != 1 || !value.contains("ref") || !value["ref"].is_string()) {
        Fail(context, path, std::string("expected ") + shape + " or null, got " + Describe(value));
        return;
    }
    const std::string ref = value["ref"].get<std::string>();
    const std::size_t hash = ref.find('#');
    auto entry = std::make_unique<Pending>();
    entry->what = isObject ? Pending::What::Object : Pending::What::Component;
    entry->slot = slot;
    entry->type = &type;
    entry->objectPath = ref.substr(0, hash);
    entry->context = context;
    entry->jsonPath = path + "/ref";
    entry->owner = owner;
    entry->field = field;
    if (entry->objectPath.empty() || entry->objectPath == "/") {
        Fail(context, entry->jsonPath, "a reference needs the path of an object");
        return;
    }
    if (hash != std::string::npos) {
        if (isObject) {
            Fail(context, entry->jsonPath,
                 Quoted(ref) + " names a component, but this field holds an object");
            return;
        }
        const std::string typeName = ref.substr(hash + 1);
        entry->componentType = registry.FindComponent(typeName);
        if (entry->componentType == nullptr) {
            Fail(context, entry->jsonPath, "unknown component type " + Quoted(typeName));
            return;
        }
    }
    pending.push_back(std::move(entry));
}

void SceneBuilder::ReadBindings(const Json& value, void* slot, const std::string& path,
                                const Context& context, const Component* owner, const FieldInfo* field) {
    auto& bindings = *static_cast<std::vector<Button::Binding>*>(slot);
    if (!value.is_array()) {
        Fail(context, path,
             "expected an array of {\"target\": \"path#Type\", \"call\": \"Operation\"}, got " +
                 Describe(value));
        return;
    }
    bindings.clear();
    bindings.resize(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& entry = value[i];
        const std::string entryPath = path + "/" + std::to_string(i);
        if (!entry.is_object()) {
            Fail(context, entryPath,
                 "expected {\"target\": \"path#Type\", \"call\": \"Operation\"}, got " + Describe(entry));
            continue;
        }
        bool ok = true;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg") {
                Fail(context, entryPath + "/" + PointerKey(it.key()),
                     "unknown key " + Quoted(it.key()) + " (a binding has target, call, arg)");
                ok = false;
            }
        }
        const auto target = entry.find("target");
        const auto call = entry.find("call");
        if (target == entry.end() || !target->is_string()) {
            Fail(context, target == entry.end() ? entryPath : entryPath + "/target",
                 target == entry.end() ? "a binding needs \"target\""
                                       : "expected \"path#Type\", got " + Describe(*target));
            continue;
        }
        if (call == entry.end() || !call->is_string()) {
            Fail(context, call == entry.end() ? entryPath : entryPath + "/call",
                 call == entry.end() ? "a binding needs \"call\""
                                     : "expected an operation name, got " + Describe(*call));
            continue;
        }
        const std::string targetText = target->get<std::string>();
        const std::string callName = call->get<std::string>();
        const std::size_t hash = targetText.find('#');
        auto pendingEntry = std::make_unique<Pending>();
        pendingEntry->what = Pending::What::Binding;
        pendingEntry->slot = &bindings[i];
        pendingEntry->objectPath = targetText.substr(0, hash);
        pendingEntry->context = context;
        pendingEntry->jsonPath = entryPath + "/target";
        pendingEntry->owner = owner;
        pendingEntry->field = field;
        if (pendingEntry->objectPath.empty()) {
            Fail(context, entryPath + "/target", "a binding target needs the path of an object");
            continue;
        }
        ArgKind wanted = ArgKind::Bool;  // an object's own operation: SetActive(bool)
        if (hash != std::string::npos) {
            const std::string typeName = targetText.substr(hash + 1);
            const TypeInfo* type = registry.FindComponent(typeName);
            if (type == nullptr) {
                Fail(context, entryPath + "/target", "unknown component type " + Quoted(typeName));
                continue;
            }
            const OperationInfo* operation = type->FindOperation(callName);
            if (operation == nullptr) {
                std::string known;
                for (const OperationInfo& op : type->operations)
                    known += (known.empty() ? "" : ", ") + op.name;
                Fail(context, entryPath + "/call",
                     typeName + " has no operation " + Quoted(callName) +
                         (known.empty() ? " (it has none)" : " (it has " + known + ")"));
                continue;
            }
            pendingEntry->componentType = type;
            pendingEntry->operation = operation;
            wanted = operation->arg;
        } else if (callName != "SetActive") {
            Fail(context, entryPath + "/call",
                 "an object target has only SetActive; name a component with \"path#Type\"");
            continue;
        }
        OperationArgument& argument = pendingEntry->argument;
        argument.kind = wanted;
        const auto arg = entry.find("arg");
        const std::string argPath = entryPath + "/arg";
        if (wanted == ArgKind::None) {
            if (arg != entry.end()) {
                Fail(context, argPath, callName + " takes no argument");
                continue;
            }
        } else if (arg == entry.end()) {
            Fail(context, entryPath, callName + " needs " + KindName(wanted) + " argument (\"arg\")");
            continue;
        } else if (wanted == ArgKind::Int) {
            std::int64_t whole = 0;
            if (!ReadWhole(*arg, whole) || whole < std::numeric_limits<int>::min() ||
                whole > std::numeric_limits<int>::max()) {
                Fail(context, argPath, "expected a whole number, got " + Describe(*arg));
                continue;
            }
            argument.intValue = static_cast<int>(whole);
        } else if (wanted == ArgKind::Bool) {
            if (!arg->is_boolean()) {
                Fail(context, argPath, "expected true or false, got " + Describe(*arg));
                continue;
            }
            argument.boolValue = arg->get<bool>();
        } else if (wanted == ArgKind::Float) {
            double d = 0.0;
            if (!ReadNumber(*arg, d)) {
                Fail(context, argPath, "expected a number, got " + Describe(*arg));
                continue;
            }
            argument.floatValue = static_cast<float>(d);
        } else {
            if (!arg->is_string()) {
                Fail(context, argPath, "expected a string, got " + Describe(*arg));
                continue;
            }
            argument.stringValue = arg->get<std::string>();
        }
        if (!ok)
            continue;
        std::string description = targetText + "." + callName;
        if (arg != entry.end())
            description += "(" + arg->dump(-1, ' ', false, Json::error_handler_t::replace) + ")";
        bindings[i].description = std::move(description);
        pending.push_back(std::move(pendingEntry));
    }
}

void SceneBuilder::Resolve(Scene& scene) {
    // Resolving creates no objects, so the roots are gathered once, not once per reference.
    const std::vector<SceneObject*> roots = pending.empty() ? std::vector<SceneObject*>() : scene.Roots();
    for (const auto& entryPointer : pending) {
        const Pending& entry = *entryPointer;
        const Context& context = entry.context;
        std::string_view path = entry.objectPath;
        const bool absolute = path.starts_with('/') || context.base == nullptr;
        if (path.starts_with('/'))
            path.remove_prefix(1);
        if (absolute && mode == Mode::CheckTemplate)
            continue;  // names the scene a copy will join
        SceneObject* object = nullptr;
        if (absolute) {
            object = path == "." ? nullptr : SceneObject::FindAmong(roots, path);
        } else {
            object = FindBelow(*context.base, path);
        }
        if (object == nullptr) {
            const std::string where =
                absolute ? (context.base != nullptr ? " in the scene" : "") : " in the copy";
            std::string hint;
            if (!absolute)
                hint = " (a path starting with / names an object in the scene)";
            if (absolute && path == ".")
                hint = " (\".\" names a template copy's root, inside a template)";
            Fail(context, entry.jsonPath, "no object at " + Quoted(entry.objectPath) + where + hint);
            continue;
        }
        if (entry.what == Pending::What::Object) {
            *static_cast<SceneObject**>(entry.slot) = object;
            continue;
        }
        if (entry.what == Pending::What::Binding && entry.componentType == nullptr) {
            const ObjectHandle handle = object->Handle();
            const bool active = entry.argument.boolValue;
            static_cast<Button::Binding*>(entry.slot)->invoke = [handle, active] {
                if (SceneObject* target = handle.Get())
                    target->SetActive(active);
            };
            continue;
        }
        Component* component = nullptr;
        for (const auto& c : object->Components()) {
            if (entry.componentType != nullptr ? entry.componentType->isInstance(*c)
                                               : entry.type->assign(entry.slot, c.get())) {
                component = c.get();
                break;
            }
        }
        if (component == nullptr) {
            Fail(context, entry.jsonPath,
                 Quoted(entry.objectPath) + " has no " +
                     (entry.componentType != nullptr ? entry.componentType->name
                                                     : "component that fits this field"));
            continue;
        }
        if (entry.what == Pending::What::Component) {
            if (entry.componentType != nullptr && !entry.type->assign(entry.slot, component)) {
                const TypeInfo* wanted = registry.FindByType(*entry.type->cppType);
                Fail(context, entry.jsonPath,
                     "the " + entry.componentType->name + " on " + Quoted(entry.objectPath) +
                         " does not fit this field" +
                         (wanted != nullptr ? " (it holds a " + wanted->name + ")" : ""));
            }
            continue;
        }
        const ObjectHandle handle = object->Handle();
        std::function<void()> call = entry.operation->bind(*component, entry.argument);
        // A binding must not call into an object that has been destroyed since the load.
        static_cast<Button::Binding*>(entry.slot)->invoke = [handle, call = std::move(call)] {
            if (handle.IsAlive())
                call();
        };
    }
    pending.clear();
}
