/*
 * Stores the types a scene may name and looks them up by name or by C++ type. Registration goes
 * through Add, which notes duplicates in `problems` instead of failing, so a chain of
 * registrations runs on to its end. Check then joins those notes with the faults it finds in
 * fields and operations into one message, a line each. It has to run after all registrations,
 * because a record may be registered later than the type whose field holds it.
 */
#include "platform/scene/TypeRegistry.h"

#include "platform/render/Assets.h"

std::string AssetPath::FullPath() const {
    return AssetRoot::PathOf(path);
}

const FieldInfo* TypeInfo::FindField(std::string_view key) const {
    for (const FieldInfo& field : fields) {
        if (field.key == key)
            return &field;
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const {
    for (const OperationInfo& op : operations) {
        if (op.name == operation)
            return &op;
    }
    return nullptr;
}

TypeRegistry::TypeRegistry() {
    types.reserve(128);
}

TypeRegistry::~TypeRegistry() = default;

TypeInfo& TypeRegistry::Add(std::string name, bool isComponent, const std::type_info& type) {
    // A duplicate is still added, so the caller's chain has an entry to fill, but Find returns the
    // first match and keeps giving the earlier one.
    if (Find(name) != nullptr)
        problems.push_back("type \"" + name + "\" is registered twice");
    if (const TypeInfo* same = FindByType(type)) {
        problems.push_back("\"" + name + "\" is the same C++ type as \"" + same->name + "\"");
    }
    // Each entry has its own heap allocation, so the reference returned here, which a TypeBuilder
    // keeps as a pointer, survives growth of the vector.
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->isComponent = isComponent;
    info->cppType = &type;
    types.push_back(std::move(info));
    return *types.back();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (const auto& type : types) {
        if (type->name == name)
            return type.get();
    }
    return nullptr;
}

const TypeInfo* TypeRegistry::FindComponent(std::string_view name) const {
    const TypeInfo* type = Find(name);
    return type != nullptr && type->isComponent ? type : nullptr;
}

const TypeInfo* TypeRegistry::FindByType(const std::type_info& type) const {
    for (const auto& registered : types) {
        // Compares the type_info objects, not their addresses, as one type may have several of
        // them.
        if (*registered->cppType == type)
            return registered.get();
    }
    return nullptr;
}

namespace {

// The record type a value needs, looking through lists and arrays.
const std::type_info* RecordTypeOf(const ValueType& type) {
    const ValueType* v = &type;
    // A vector of arrays of R takes two steps down to R; a list of floats ends at Float and gives
    // null.
    while (v->kind == ValueKind::List || v->kind == ValueKind::Array)
        v = v->element;
    return v->kind == ValueKind::Record ? v->cppType : nullptr;
}

}  // namespace

Status TypeRegistry::Check() const {
    std::string message;
    for (const std::string& problem : problems)
        message += (message.empty() ? "" : "\n") + problem;
    for (const auto& type : types) {
        for (std::size_t i = 0; i < type->fields.size(); ++i) {
            const FieldInfo& field = type->fields[i];
            // Compares with earlier fields only, so each pair is reported once: a key used twice
            // gives one line, used three times gives three.
            for (std::size_t j = 0; j < i; ++j) {
                if (type->fields[j].key == field.key) {
                    message +=
                        (message.empty() ? "" : "\n") + type->name + "." + field.key + " is registered twice";
                }
            }
            const std::type_info* record = RecordTypeOf(*field.type);
            if (record == nullptr)
                continue;
            const TypeInfo* found = FindByType(*record);
            // A component type is no match here, since a Record field holds its value directly.
            if (found == nullptr || found->isComponent) {
                message += (message.empty() ? "" : "\n") + type->name + "." + field.key +
                           " holds a record type that is not registered (registry.Record<R>(\"Name\"))";
            }
        }
        for (std::size_t i = 0; i < type->operations.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (type->operations[j].name == type->operations[i].name) {
                    message += (message.empty() ? "" : "\n") + type->name + "." + type->operations[i].name +
                               " is registered twice";
                }
            }
        }
    }
    return message.empty() ? Status::Ok() : Status::Fail(message);
}
