#pragma once

// Only the .cpp files of this folder include this header: it brings in the JSON library,
// which game code never sees.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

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

// Parses JSON text without throwing; on a syntax error, says where.
[[nodiscard]] bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);

// "~" and "/" escaped, as a JSON pointer needs.
[[nodiscard]] std::string PointerKey(std::string_view key);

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
    struct Context;
    struct Pending;

    SceneObject* BuildObject(Scene& scene, const nlohmann::json& json, const std::string& path,
                             SceneObject* parent, const Context& context);
    SceneObject* BuildTemplateUse(Scene& scene, const nlohmann::json& json, const std::string& path,
                                  SceneObject* parent, const Context& context);
    bool BuildTransform(SceneObject& object, const nlohmann::json& json, const std::string& path,
                        const Context& context);
    void BuildComponent(SceneObject& object, const nlohmann::json& json, const std::string& path,
                        const Context& context);
    void ApplyOverrides(SceneObject& root, const nlohmann::json& set, const std::string& path,
                        const Context& context);
    void WriteField(const nlohmann::json& value, const FieldInfo& field, void* owner, const std::string& path,
                    const Context& context, const Component* component, const FieldInfo* topField);
    void ReadValue(const nlohmann::json& value, const ValueType& type, FieldRule rule, void* slot,
                   const std::string& path, const Context& context, const Component* owner,
                   const FieldInfo* field);
    void ReadRecord(const nlohmann::json& value, const TypeInfo& type, void* record, const std::string& path,
                    const Context& context, const Component* owner, const FieldInfo* field);
    void ReadReference(const nlohmann::json& value, const ValueType& type, void* slot,
                       const std::string& path, const Context& context, const Component* owner,
                       const FieldInfo* field);
    void ReadBindings(const nlohmann::json& value, void* slot, const std::string& path,
                      const Context& context, const Component* owner, const FieldInfo* field);
    bool CheckAsset(const std::string& asset, const std::string& path, const Context& context);
    void Fail(const Context& context, const std::string& path, std::string message);

    TemplateLibrary& library;
    const TypeRegistry& registry;
    std::vector<SceneError>& errors;
    Mode mode;
    std::vector<std::unique_ptr<Pending>> pending;
    std::vector<std::unique_ptr<std::string>> labels;  // files and copy places that pending entries name
};
