#pragma once

// Only the .cpp files of this folder include this header: it brings in the JSON library,
// which game code never sees.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/JsonValues.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/SceneError.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeRegistry.h"

class Scene;
class SceneObject;

struct ObjectTemplate::Data {
    std::string name;
    std::string file;  // names the template file in errors
    nlohmann::json root;
    TemplateLibrary* library = nullptr;
    mutable bool reportedProblem = false;  // a broken copy logs once, not once per copy
};

// The keys of a type's fields, for suggestions.
[[nodiscard]] std::vector<std::string> FieldNames(const TypeInfo& type);

// Builds object trees from scene or template JSON into a scene, collecting every problem.
// References are recorded while building and resolved by Resolve, once every object exists.
class SceneBuilder {
public:
    enum class Mode {
        Load,           // absolute references must resolve
        CheckTemplate,  // a template alone: references into the scene cannot be checked yet
    };

    SceneBuilder(TemplateLibrary& library, std::vector<SceneError>& errors, Mode mode = Mode::Load);
    ~SceneBuilder();

    // A whole scene file: its settings and its objects.
    void BuildScene(Scene& scene, const nlohmann::json& root, const std::string& file);
    // A copy of a template as `parent`'s child (or a root). `copyPlace` says where the copy
    // was asked for, for errors inside the copy.
    SceneObject* BuildCopy(Scene& scene, const ObjectTemplate::Data& data, SceneObject* parent,
                           const std::string& copyPlace);
    // Resolves the references recorded so far; problems go to the errors.
    void Resolve(Scene& scene);

private:
    struct Context {
        const std::string* file = nullptr;
        SceneObject* base = nullptr;             // the copy's root, inside a template copy
        const std::string* copyPlace = nullptr;  // where that copy was asked for
        const std::string* templateName = nullptr;
    };

    struct Pending {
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

    // Where a value is read: its JSON path and the field it belongs to.
    struct Place {
        const std::string& path;
        const Context& context;
        const Component* owner;
        const FieldInfo* field;
    };

    // Building objects (SceneBuilder.cpp). `path` is one buffer for the whole tree: a child
    // appends its part and takes it off again, so a deep tree costs no copy per level.
    SceneObject* BuildObject(Scene& scene, const nlohmann::json& json, std::string& path, SceneObject* parent,
                             const Context& context);
    SceneObject* BuildTemplateUse(Scene& scene, const nlohmann::json& json, std::string& path,
                                  SceneObject* parent, const Context& context);
    void BuildChildren(Scene& scene, const nlohmann::json& children, std::string& path, SceneObject& parent,
                       const Context& context);
    bool BuildTransform(SceneObject& object, const nlohmann::json& json, const std::string& path,
                        const Context& context);
    void BuildComponent(SceneObject& object, const nlohmann::json& json, const std::string& path,
                        const Context& context);
    void ApplyOverrides(SceneObject& root, const nlohmann::json& set, const std::string& path,
                        const Context& context);
    void WriteField(const nlohmann::json& value, const FieldInfo& field, void* owner, const std::string& path,
                    const Context& context, const Component* component, const FieldInfo* topField);
    void Fail(const Context& context, const std::string& path, std::string message);

    // Reading values, one function per kind of value (SceneBuilderValues.cpp).
    void ReadValue(const nlohmann::json& value, const ValueType& type, FieldRule rule, void* slot,
                   const std::string& path, const Context& context, const Component* owner,
                   const FieldInfo* field);
    void ReadBool(const nlohmann::json& value, void* slot, const Place& place);
    void ReadWholeNumber(const nlohmann::json& value, const ValueType& type, FieldRule rule, void* slot,
                         const Place& place);
    void ReadFloat(const nlohmann::json& value, FieldRule rule, void* slot, const Place& place);
    void ReadString(const nlohmann::json& value, FieldRule rule, void* slot, const Place& place);
    void ReadVectorValue(const nlohmann::json& value, const ValueType& type, void* slot, const Place& place);
    void ReadAsset(const nlohmann::json& value, void* slot, const Place& place);
    void ReadTemplate(const nlohmann::json& value, void* slot, const Place& place);
    void ReadRecordValue(const nlohmann::json& value, const ValueType& type, void* slot, const Place& place);
    void ReadSequence(const nlohmann::json& value, const ValueType& type, FieldRule rule, void* slot,
                      const Place& place);
    void ReadRecord(const nlohmann::json& value, const TypeInfo& type, void* record, const std::string& path,
                    const Context& context, const Component* owner, const FieldInfo* field);
    void ReadReference(const nlohmann::json& value, const ValueType& type, void* slot,
                       const std::string& path, const Context& context, const Component* owner,
                       const FieldInfo* field);
    void ReadBindings(const nlohmann::json& value, void* slot, const std::string& path,
                      const Context& context, const Component* owner, const FieldInfo* field);
    void ReadBinding(const nlohmann::json& entry, Button::Binding& binding, const std::string& entryPath,
                     const Context& context, const Component* owner, const FieldInfo* field);
    [[nodiscard]] bool ReadBindingArgument(const nlohmann::json& entry, const std::string& entryPath,
                                           const std::string& callName, const Context& context,
                                           OperationArgument& argument);
    bool CheckAsset(const std::string& asset, const std::string& path, const Context& context);

    TemplateLibrary& library;
    const TypeRegistry& registry;
    std::vector<SceneError>& errors;
    Mode mode;
    std::vector<std::unique_ptr<Pending>> pending;
    std::vector<std::unique_ptr<std::string>> labels;  // files and copy places that pending entries name
    int depth = 0;      // of the object being built, counting copies' objects too
    int copyDepth = 0;  // template copies inside template copies
    std::size_t objectsBuilt = 0;
    std::size_t componentsBuilt = 0;
    std::size_t problems = 0;
    bool refusedMoreObjects = false;
};
