#include "platform/scene/SceneBuilder.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLimits.h"

using Json = nlohmann::json;

namespace {

// Leaves records out, so that a misspelled component type is not matched against types
// BuildComponent would refuse.
std::vector<std::string> ComponentNames(const TypeRegistry& registry) {
    std::vector<std::string> names;
    for (const auto& type : registry.Types()) {
        if (type->isComponent)
            names.push_back(type->name);
    }
    return names;
}

// Gives "." and a leading "./" their meaning before the search: "." is the root itself, and
// "./Visual" is looked up as "Visual". Callers check for null, since a path may match nothing.
SceneObject* FindBelow(SceneObject& root, std::string_view path) {
    if (path == ".")
        return &root;
    if (path.starts_with("./"))
        path.remove_prefix(2);
    return root.FindDescendant(path);
}

}  // namespace

std::vector<std::string> FieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const FieldInfo& field : type.fields)
        names.push_back(field.key);
    return names;
}

// Keeps references to the library, its registry and the caller's error list, so these must outlive
// the builder. New problems are appended to whatever the list already holds. The object and
// problem counters are not reset between calls, so one builder shares one allowance among the
// scenes and copies it makes.
SceneBuilder::SceneBuilder(TemplateLibrary& templateLibrary, std::vector<SceneError>& errorList,
                           Mode buildMode)
    : library(templateLibrary), registry(templateLibrary.Registry()), errors(errorList), mode(buildMode) {}

SceneBuilder::~SceneBuilder() = default;

// Records a problem and returns; the caller decides how much to skip, from one value to a whole
// object. Inside a copy the file and path point into the template, which many uses may share, so
// the suffix adds which use was being built.
void SceneBuilder::Fail(const Context& context, const std::string& path, std::string message) {
    // A file broken everywhere would otherwise cost memory in proportion to its size.
    if (problems >= SceneLimits::MaxProblems) {
        // With a limit of, say, 100, problems 1 to 100 are listed and number 101 adds the closing
        // notice. The increment inside the test moves the counter past the limit, so number 102 no
        // longer matches and the notice appears once.
        if (problems++ == SceneLimits::MaxProblems) {
            errors.push_back(SceneError{*context.file, "",
                                        "more than " + std::to_string(SceneLimits::MaxProblems) +
                                            " problems; the rest are not listed"});
        }
        return;
    }
    ++problems;
    if (context.copyPlace != nullptr)
        message +=
            " (in the copy of template " + *context.templateName + " made at " + *context.copyPlace + ")";
    errors.push_back(SceneError{*context.file, path, std::move(message)});
}

// Reads the settings, then builds the objects in array order. An object that cannot be built is
// reported and its siblings still are tried, so the scene may be left partly filled; the error
// list tells whether that happened.
void SceneBuilder::BuildScene(Scene& scene, const Json& root, const std::string& file) {
    // Contexts hold bare pointers to this text, and pending entries keep copies of those contexts
    // until Resolve. Each label has its own allocation, so its address stays the same when the
    // vector grows.
    labels.push_back(std::make_unique<std::string>(file));
    Context context;
    context.file = labels.back().get();
    if (!root.is_object()) {
        Fail(context, "", "expected an object with \"objects\", got " + Describe(root));
        return;
    }
    // An unknown key is reported without stopping, so the rest of the file is still checked in the
    // same run.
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
                // The scene keeps its present value for this setting when the key is absent or is
                // not a boolean.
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
    // The key is required even for a scene without objects; an empty array is accepted and builds
    // nothing.
    const auto objects = root.find("objects");
    if (objects == root.end()) {
        Fail(context, "", "a scene needs \"objects\", an array of objects");
        return;
    }
    if (!objects->is_array()) {
        Fail(context, "/objects", "expected an array of objects, got " + Describe(*objects));
        return;
    }
    std::string path;
    for (std::size_t i = 0; i < objects->size(); ++i) {
        // Top-level objects have a path such as "/objects/3", which is not empty. That matters
        // because an empty path, together with a template name, marks the root of a template copy.
        path = "/objects/" + std::to_string(i);
        BuildObject(scene, (*objects)[i], path, nullptr, context);
    }
}

// Builds one copy and returns its root, or null if the root could not be made. References inside
// the copy are only recorded here, so a caller that starts with this method must still call
// Resolve. The nesting depth is left alone, since the copy's root stands at the level of the use
// it replaces.
SceneObject* SceneBuilder::BuildCopy(Scene& scene, const ObjectTemplate::Data& data, SceneObject* parent,
                                     const std::string& copyPlace) {
    labels.push_back(std::make_unique<std::string>(copyPlace));
    Context context;
    // File and name are pointed at, not copied, so the template data must stay in place until
    // Resolve has reported its problems. The copy place is stored as a label because the caller's
    // string may be a local.
    context.file = &data.file;
    context.copyPlace = labels.back().get();
    context.templateName = &data.name;
    // Without a known place Fail adds no suffix, and its messages then name just the template
    // file.
    if (copyPlace.empty())
        context.copyPlace = nullptr;
    // The root is made here so that everything inside the copy can resolve against it.
    const Json& json = data.root;
    // The empty path is the root of the template's JSON. BuildObject and BuildTemplateUse
    // recognise the copy's root by it and set the base for relative references.
    std::string path;
    if (json.is_object() && json.contains("template"))
        return BuildTemplateUse(scene, json, path, parent, context);
    return BuildObject(scene, json, path, parent, context);
}

SceneObject* SceneBuilder::BuildObject(Scene& scene, const Json& json, std::string& path, SceneObject* parent,
                                       const Context& outer) {
    if (refusedMoreObjects)
        return nullptr;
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
    if (objectsBuilt >= SceneLimits::MaxObjects) {
        refusedMoreObjects = true;
        Fail(outer, path,
             "more than " + std::to_string(SceneLimits::MaxObjects) +
                 " objects, the most one file may build (template copies count)");
        return nullptr;
    }
    ++objectsBuilt;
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
        } else if (it->size() > SceneLimits::MaxComponentsPerObject) {
            Fail(context, path + "/components",
                 std::to_string(it->size()) + " components; an object has at most " +
                     std::to_string(SceneLimits::MaxComponentsPerObject));
        } else if (componentsBuilt + it->size() > SceneLimits::MaxComponents) {
            refusedMoreObjects = true;
            Fail(context, path + "/components",
                 "more than " + std::to_string(SceneLimits::MaxComponents) +
                     " components, the most one file may build (template copies count)");
        } else {
            componentsBuilt += it->size();
            for (std::size_t i = 0; i < it->size(); ++i) {
                BuildComponent(object, (*it)[i], path + "/components/" + std::to_string(i), context);
            }
        }
    }
    if (auto it = json.find("children"); it != json.end())
        BuildChildren(scene, *it, path, object, context);
    return &object;
}

// Extends the shared path buffer for each child and restores it before returning. With
// "/objects/2" the buffer becomes "/objects/2/children", then "/objects/2/children/0" for the
// first child, and ends as "/objects/2" again.
void SceneBuilder::BuildChildren(Scene& scene, const Json& children, std::string& path, SceneObject& parent,
                                 const Context& context) {
    const std::size_t length = path.size();
    path += "/children";
    if (!children.is_array()) {
        Fail(context, path, "expected an array of objects, got " + Describe(children));
    } else if (!children.empty() && depth + 1 >= SceneLimits::MaxNestingDepth) {
        // Checked before going deeper: the stack, not the file, would give out first.
        Fail(context, path,
             "objects nest more than " + std::to_string(SceneLimits::MaxNestingDepth) +
                 " levels deep (template copies count)");
    } else {
        // A top-level object has depth 0, so with a limit of 3 the levels 0, 1 and 2 may exist and
        // the children of level 2 are refused. Increment and decrement must stay paired, or later
        // siblings would be measured from the wrong level.
        ++depth;
        for (std::size_t i = 0; i < children.size(); ++i) {
            path += "/" + std::to_string(i);
            BuildObject(scene, children[i], path, &parent, context);
            // The 9 is the length of "/children"; cutting back to it removes the index just used.
            // Changing the key's text means changing this number too.
            path.resize(length + 9);
        }
        --depth;
    }
    path.resize(length);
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
SceneObject* SceneBuilder::BuildTemplateUse(Scene& scene, const Json& json, std::string& path,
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
    // The key must be present, because indexing a const JSON object with a missing key is
    // undefined. Both callers test for "template" first.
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
    // A template whose root is itself a template use calls back into this method without adding
    // nesting depth, so the check in BuildChildren would not stop a long chain. This separate
    // counter does.
    if (copyDepth >= SceneLimits::MaxTemplateChain) {
        Fail(context, path + "/template",
             "templates are copied inside one another more than " +
                 std::to_string(SceneLimits::MaxTemplateChain) + " deep");
        return nullptr;
    }
    // Joins file and path into text such as "level.json /objects/3", with "/" standing for the
    // root of a template file. Errors inside the copy quote it.
    const std::string place = *context.file + " " + (path.empty() ? "/" : path);
    ++copyDepth;
    SceneObject* root = BuildCopy(scene, *(*found)->data, parent, place);
    --copyDepth;
    // The reason is already recorded, for example a template root that is not an object or the
    // object limit. Without a root there is nothing to apply the rest of the use to.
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
    // Runs after the copy is complete, so the given values replace the template's, while a key
    // left out keeps what the template set.
    BuildTransform(*root, json, path, context);
    // A template file whose root is itself a template use: the copy's root is this one.
    Context outer = context;
    if (context.templateName != nullptr && path.empty())
        outer.base = root;
    if (auto it = json.find("set"); it != json.end()) {
        // Values in "set" are written in the using file but belong to the copy, so relative
        // references start at the copy's root even when the use stands in a scene. Clearing the
        // place drops the suffix from their errors, since file and path already name the "set"
        // entry.
        Context inside = context;
        inside.base = root;
        inside.copyPlace = nullptr;
        ApplyOverrides(*root, *it, path + "/set", inside);
    }
    // Children are added after the overrides, so a "set" path cannot reach them. Their references
    // follow the surrounding context: in a scene file they are scene paths, and in a template they
    // start at the root of the enclosing copy.
    if (auto it = json.find("children"); it != json.end())
        BuildChildren(scene, *it, path, *root, outer);
    return root;
}

namespace {

struct TransformPart {
    const char* key;
    const char* what;  // for "expected an array of 3 ..."
    double least;
    double most;
    const char* range;  // the allowed values, in words
};

// Three numbers, each inside the part's range. The message names the first one outside it.
std::optional<std::string> CheckTransformPart(const nlohmann::json& value, const TransformPart& part,
                                              glm::vec3& out, std::string& where) {
    if (!ReadVector<3>(value, &out.x))
        return std::string("expected an array of 3 ") + part.what + ", got " + Describe(value);
    for (std::size_t i = 0; i < 3; ++i) {
        const double number = value[i].get<double>();
        if (!(number >= part.least && number <= part.most)) {
            where = "/" + std::to_string(i);
            return value[i].dump() + " is out of range: " + part.range;
        }
    }
    return std::nullopt;
}

}  // namespace

bool SceneBuilder::BuildTransform(SceneObject& object, const Json& json, const std::string& path,
                                  const Context& context) {
    static const std::string coordinates = "from -" + Json(SceneLimits::MaxCoordinate).dump() + " to " +
                                           Json(SceneLimits::MaxCoordinate).dump() + " (metres)";
    static const std::string angles = "from -" + Json(SceneLimits::MaxAngle).dump() + " to " +
                                      Json(SceneLimits::MaxAngle).dump() + " (degrees)";
    static const std::string scales = "from " + Json(SceneLimits::MinScale).dump() + " to " +
                                      Json(SceneLimits::MaxScale).dump() +
                                      " (0 or less would flatten or mirror)";
    const TransformPart parts[] = {
        {"position", "numbers", -SceneLimits::MaxCoordinate, SceneLimits::MaxCoordinate, coordinates.c_str()},
        {"rotation", "angles in degrees", -SceneLimits::MaxAngle, SceneLimits::MaxAngle, angles.c_str()},
        {"scale", "numbers", SceneLimits::MinScale, SceneLimits::MaxScale, scales.c_str()},
    };
    bool ok = true;
    for (std::size_t index = 0; index < 3; ++index) {
        const TransformPart& part = parts[index];
        const auto it = json.find(part.key);
        if (it == json.end())
            continue;
        glm::vec3 v{0.0f};
        std::string where;
        if (const std::optional<std::string> problem = CheckTransformPart(*it, part, v, where)) {
            Fail(context, path + "/" + part.key + where, *problem);
            ok = false;
        } else if (index == 0) {
            object.SetLocalPosition(v);
        } else if (index == 1) {
            object.SetLocalEulerAngles(v);
        } else {
            object.SetLocalScale(v);
        }
    }
    return ok;
}

// Creates the component, attaches it, then writes the fields named in the JSON. Fields not named
// keep the values the component was created with, and a bad field is reported while the others are
// still written.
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
    std::unique_ptr<Component> created = type->create();
    // Colliders are recognised by base class, so different collider types count towards one limit.
    // The check comes before attaching; a refused component is destroyed with its unique_ptr and
    // the object stays unchanged.
    if (dynamic_cast<const Collider*>(created.get()) != nullptr) {
        const auto& components = object.Components();
        const auto colliders = std::count_if(components.begin(), components.end(), [](const auto& c) {
            return dynamic_cast<const Collider*>(c.get()) != nullptr;
        });
        if (colliders >= SceneLimits::MaxCollidersPerObject) {
            Fail(
                context, path + "/type",
                "an object has at most " + std::to_string(SceneLimits::MaxCollidersPerObject) + " colliders");
            return;
        }
    }
    Component& component = object.AttachComponent(std::move(created));
    // Field accessors take an untyped pointer to the object that declares them. The type's own
    // conversion supplies it, since the address of the Component base need not be the address of
    // the whole object.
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
        // The component and field are passed along as the identity of the value. References found
        // inside it are recorded under that pair, which is how ApplyOverrides finds them again.
        WriteField(*it, *field, owner, fieldPath, context, &component, field);
    }
}

// Writes one field of a component or record. A field with a setter gets its boolean through that
// call instead of through memory; the others are read straight into their address. For a record
// member, topField remains the component's own field that contains the record.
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

// Applies each "set" entry separately, so a bad one is reported and the rest still take effect. It
// works on the finished copy before its references are resolved, which is what allows pending ones
// to be withdrawn.
void SceneBuilder::ApplyOverrides(SceneObject& root, const Json& set, const std::string& path,
                                  const Context& context) {
    if (!set.is_object()) {
        Fail(context, path, "expected an object of \"Type.field\": value, got " + Describe(set));
        return;
    }
    for (auto it = set.begin(); it != set.end(); ++it) {
        const std::string& key = it.key();
        const std::string entryPath = path + "/" + PointerKey(key);
        // "Visual#MeshRenderer.color" splits at the '#' into the object path "Visual" and the
        // rest, then at the first dot into "MeshRenderer" and "color". Without a '#', as in
        // "Pickup.speed", the object path is empty and the copy's root is the target.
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
        // The first matching component wins, so if an object has two of the same type an override
        // cannot name the second.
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
            // This must happen before WriteField, which may record new references under the same
            // component and field; erasing afterwards would drop those as well.
            return p->owner == component && p->field == field;
        });
        WriteField(*it, *field, type->fromComponent(*component), entryPath, context, component, field);
    }
}
// Follows each recorded reference and writes the result into its slot. The slots are bare
// addresses inside components, so nothing may move or destroy that storage between reading and
// this call. A reference that fails is reported and its slot is left without the object it named.
void SceneBuilder::Resolve(Scene& scene) {
    // Resolving creates no objects, so the roots are gathered once, not once per reference.
    const std::vector<SceneObject*> roots = pending.empty() ? std::vector<SceneObject*>() : scene.Roots();
    for (const auto& entryPointer : pending) {
        const Pending& entry = *entryPointer;
        const Context& context = entry.context;
        std::string_view path = entry.objectPath;
        // Outside a copy there is no base, so "Player/Gun" and "/Player/Gun" both search from the
        // scene's roots. Inside a copy the first searches below the copy's root and just the
        // second searches the scene.
        const bool absolute = path.starts_with('/') || context.base == nullptr;
        if (path.starts_with('/'))
            path.remove_prefix(1);
        if (absolute && mode == Mode::CheckTemplate)
            continue;  // names the scene a copy will join
        SceneObject* object = nullptr;
        if (absolute) {
            // "." has a meaning relative to a base and none among the scene's roots, so it is
            // refused here and explained by the hint below.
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
        // A binding without a component type targets the object itself, and ReadBinding admits
        // just SetActive for it. The closure keeps a handle instead of a pointer, so a click after
        // the object is gone does nothing.
        if (entry.what == Pending::What::Binding && entry.componentType == nullptr) {
            const ObjectHandle handle = object->Handle();
            const bool active = entry.argument.boolValue;
            static_cast<Button::Binding*>(entry.slot)->invoke = [handle, active] {
                if (SceneObject* target = handle.Get())
                    target->SetActive(active);
            };
            continue;
        }
        // With a type after the '#' the first instance of it is chosen. Without one, assign is
        // tried on each component in turn and the first it accepts is already stored when the loop
        // ends. Bindings that get this far have a component type, so their null value type is not
        // used.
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
        // The named type exists on the object but may still differ from what the field holds, so
        // assign decides. In the case without a name the loop above has done the assignment.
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
    // Emptying the list lets the builder build and resolve again without writing to old slots.
    pending.clear();
}
