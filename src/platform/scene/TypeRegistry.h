#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Result.h"
#include "platform/ui/Button.h"

class SceneObject;
class ObjectTemplate;

// A file under the assets folder, given in scenes by its relative path
// ("sounds/pickup.wav"); the loader refuses a scene whose asset does not exist.
struct AssetPath {
    std::string path;

    [[nodiscard]] bool IsEmpty() const { return path.empty(); }
    // The path to open: the assets folder joined with `path`.
    [[nodiscard]] std::string FullPath() const;
};

enum class FieldRule {
    None,
    NonZero,  // a divisor: a scene that sets it to 0 is refused
    Asset,    // a std::string member that holds an asset path, checked like AssetPath
};

// How a field's value is read from a scene. The loader walks these; game code never
// needs them, it only writes `.Field("key", &Type::member)`.
enum class ValueKind {
    Bool,
    Int,
    UInt,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Asset,      // AssetPath
    Object,     // SceneObject*
    Component,  // T* for a component type or an interface of one
    Template,   // const ObjectTemplate*
    Record,     // a registered record, by value
    List,       // std::vector of any of these
    Array,      // std::array of any of these (a scene must give exactly N values)
    Bindings,   // std::vector<Button::Binding>: controls wired to registered operations
};

struct ValueType {
    ValueKind kind = ValueKind::Bool;
    const ValueType* element = nullptr;                       // List, Array
    std::size_t fixedSize = 0;                                // Array
    const std::type_info* cppType = nullptr;                  // Record: the record; Component: the pointee
    void (*resize)(void* list, std::size_t count) = nullptr;  // List
    void* (*at)(void* list, std::size_t index) = nullptr;     // List, Array
    bool (*assign)(void* slot, ::Component* component) = nullptr;  // Component: false when it does not fit
};

struct FieldInfo {
    std::string key;
    FieldRule rule = FieldRule::None;
    const ValueType* type = nullptr;
    std::function<void*(void*)> address;       // owner (the registered type) -> member
    std::function<void(void*, bool)> setBool;  // instead of `address`: a flag written through a setter
};

enum class ArgKind { None, Int, Bool, Float, String };

struct OperationArgument {
    ArgKind kind = ArgKind::None;
    int intValue = 0;
    bool boolValue = false;
    float floatValue = 0.0f;
    std::string stringValue;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Builds the call once, at load; the result is what a binding invokes.
    std::function<std::function<void()>(::Component&, const OperationArgument&)> bind;
};

// One registered behaviour, engine component or record type.
struct TypeInfo {
    std::string name;
    bool isComponent = false;
    const std::type_info* cppType = nullptr;
    std::unique_ptr<::Component> (*create)() = nullptr;  // components
    void* (*fromComponent)(::Component&) = nullptr;      // component -> the registered type
    bool (*isInstance)(const ::Component&) = nullptr;    // the component is of this type
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    [[nodiscard]] const FieldInfo* FindField(std::string_view key) const;
    [[nodiscard]] const OperationInfo* FindOperation(std::string_view operation) const;
};

// Implementation of the registration templates below.
template <class M>
struct SceneFieldIsVector : std::false_type {};
template <class E, class A>
struct SceneFieldIsVector<std::vector<E, A>> : std::true_type {};

template <class M>
struct SceneFieldIsArray : std::false_type {};
template <class E, std::size_t N>
struct SceneFieldIsArray<std::array<E, N>> : std::true_type {};

template <class M>
const ValueType& SceneValueTypeOf();

template <class M>
ValueType SceneMakeValueType() {
    ValueType v;
    if constexpr (std::is_same_v<M, bool>) {
        v.kind = ValueKind::Bool;
    } else if constexpr (std::is_same_v<M, int>) {
        v.kind = ValueKind::Int;
    } else if constexpr (std::is_same_v<M, std::uint32_t>) {
        v.kind = ValueKind::UInt;
    } else if constexpr (std::is_same_v<M, float>) {
        v.kind = ValueKind::Float;
    } else if constexpr (std::is_same_v<M, std::string>) {
        v.kind = ValueKind::String;
    } else if constexpr (std::is_same_v<M, glm::vec2>) {
        v.kind = ValueKind::Vec2;
    } else if constexpr (std::is_same_v<M, glm::vec3>) {
        v.kind = ValueKind::Vec3;
    } else if constexpr (std::is_same_v<M, glm::vec4>) {
        v.kind = ValueKind::Vec4;
    } else if constexpr (std::is_same_v<M, AssetPath>) {
        v.kind = ValueKind::Asset;
    } else if constexpr (std::is_same_v<M, SceneObject*>) {
        v.kind = ValueKind::Object;
    } else if constexpr (std::is_same_v<M, const ObjectTemplate*>) {
        v.kind = ValueKind::Template;
    } else if constexpr (std::is_same_v<M, ObjectTemplate*>) {
        static_assert(!std::is_same_v<M, M>, "a template field is `const ObjectTemplate*`");
    } else if constexpr (std::is_pointer_v<M>) {
        using T = std::remove_pointer_t<M>;
        static_assert(std::is_class_v<T> && !std::is_const_v<T>,
                      "a reference field is SceneObject*, const ObjectTemplate* or T* for a component type");
        static_assert(std::is_polymorphic_v<T>,
                      "a component reference needs a complete polymorphic type: "
                      "include the component's header in the registration file");
        v.kind = ValueKind::Component;
        v.cppType = &typeid(T);
        v.assign = [](void* slot, ::Component* component) {
            T* typed = component != nullptr ? dynamic_cast<T*>(component) : nullptr;
            if (component != nullptr && typed == nullptr)
                return false;
            *static_cast<T**>(slot) = typed;
            return true;
        };
    } else if constexpr (std::is_same_v<M, std::vector<Button::Binding>>) {
        v.kind = ValueKind::Bindings;
    } else if constexpr (SceneFieldIsVector<M>::value) {
        using E = typename M::value_type;
        static_assert(!std::is_same_v<E, bool>,
                      "std::vector<bool> has no addressable elements: use std::array<bool, N>");
        v.kind = ValueKind::List;
        v.element = &SceneValueTypeOf<E>();
        v.resize = [](void* list, std::size_t count) { static_cast<M*>(list)->resize(count); };
        v.at = [](void* list, std::size_t index) -> void* { return &(*static_cast<M*>(list))[index]; };
    } else if constexpr (SceneFieldIsArray<M>::value) {
        using E = typename M::value_type;
        v.kind = ValueKind::Array;
        v.element = &SceneValueTypeOf<E>();
        v.fixedSize = std::tuple_size_v<M>;
        v.at = [](void* list, std::size_t index) -> void* { return &(*static_cast<M*>(list))[index]; };
    } else {
        static_assert(std::is_class_v<M> && std::is_default_constructible_v<M>,
                      "unsupported field type: use bool, int, float, std::string, glm vectors, AssetPath, "
                      "references, a registered record, or std::vector/std::array of those");
        v.kind = ValueKind::Record;
        v.cppType = &typeid(M);
    }
    return v;
}

template <class M>
const ValueType& SceneValueTypeOf() {
    static const ValueType type = SceneMakeValueType<M>();
    return type;
}

template <class Fn>
struct SceneOperationTraits {
    static constexpr bool supported = false;
};
template <>
struct SceneOperationTraits<void()> {
    static constexpr bool supported = true;
    using Arg = void;
};
template <>
struct SceneOperationTraits<void() noexcept> : SceneOperationTraits<void()> {};
template <class A>
struct SceneOperationTraits<void(A)> {
    static constexpr bool supported = true;
    using Arg = A;
};
template <class A>
struct SceneOperationTraits<void(A) noexcept> : SceneOperationTraits<void(A)> {};

template <class A>
constexpr ArgKind SceneArgKindOf() {
    using Plain = std::remove_cvref_t<A>;
    if constexpr (std::is_void_v<A>) {
        return ArgKind::None;
    } else if constexpr (std::is_same_v<Plain, int>) {
        return ArgKind::Int;
    } else if constexpr (std::is_same_v<Plain, bool>) {
        return ArgKind::Bool;
    } else if constexpr (std::is_same_v<Plain, float>) {
        return ArgKind::Float;
    } else if constexpr (std::is_same_v<Plain, std::string> || std::is_same_v<Plain, std::string_view>) {
        return ArgKind::String;
    } else {
        static_assert(!std::is_same_v<A, A>,
                      "a bindable operation takes nothing, int, bool, float or a string");
        return ArgKind::None;
    }
}

template <class A, class Call>
std::function<void()> SceneBindCall(Call call, const OperationArgument& argument) {
    if constexpr (std::is_void_v<A>) {
        return [call] { call(); };
    } else {
        constexpr ArgKind kind = SceneArgKindOf<A>();
        if constexpr (kind == ArgKind::Int) {
            return [call, value = argument.intValue] { call(value); };
        } else if constexpr (kind == ArgKind::Bool) {
            return [call, value = argument.boolValue] { call(value); };
        } else if constexpr (kind == ArgKind::Float) {
            return [call, value = argument.floatValue] { call(value); };
        } else {
            return [call, value = argument.stringValue] { call(value); };
        }
    }
}

class TypeRegistry;

// Chained registration of one type's fields (and, for components, operations).
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& registered) : info(&registered) {}

    // A scene-configured field; its JSON key is `key`, which is the member's C++ name.
    template <class C, class M>
    TypeBuilder& Field(std::string key, M C::*member, FieldRule rule = FieldRule::None) {
        static_assert(!std::is_function_v<M>, "Field takes a data member; operations go to Operation");
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
        FieldInfo field;
        field.key = std::move(key);
        field.rule = rule;
        field.type = &SceneValueTypeOf<M>();
        field.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        info->fields.push_back(std::move(field));
        return *this;
    }

    // A scene-configured flag kept behind a setter (a collider's enabled flag, say).
    template <class C>
    TypeBuilder& Setter(std::string key, void (C::*setter)(bool)) {
        static_assert(std::is_base_of_v<C, T>, "the setter belongs to another type");
        FieldInfo field;
        field.key = std::move(key);
        field.type = &SceneValueTypeOf<bool>();
        field.setBool = [setter](void* owner, bool value) { (static_cast<T*>(owner)->*setter)(value); };
        info->fields.push_back(std::move(field));
        return *this;
    }

    // A bindable operation: void(), void(int), void(bool), void(float) or void(std::string).
    template <class C, class Fn>
    TypeBuilder& Operation(std::string name, Fn C::*operation) {
        static_assert(std::is_function_v<Fn> && SceneOperationTraits<Fn>::supported,
                      "a bindable operation returns void and takes nothing, int, bool, float or a string");
        static_assert(std::is_base_of_v<C, T>, "the operation belongs to another type");
        static_assert(std::is_base_of_v<::Component, T>, "only components have operations");
        using A = typename SceneOperationTraits<Fn>::Arg;
        OperationInfo op;
        op.name = std::move(name);
        op.arg = SceneArgKindOf<A>();
        op.bind = [operation](::Component& target, const OperationArgument& argument) {
            T* self = static_cast<T*>(&target);
            if constexpr (std::is_void_v<A>) {
                return SceneBindCall<A>([self, operation] { (self->*operation)(); }, argument);
            } else {
                return SceneBindCall<A>([self, operation](auto value) { (self->*operation)(value); },
                                        argument);
            }
        };
        info->operations.push_back(std::move(op));
        return *this;
    }

    // A bindable operation written as a free function, for engine types whose members do
    // not have a bindable signature: `void(T&)` or `void(T&, A)`.
    TypeBuilder& Operation(std::string name, void (*operation)(T&)) {
        OperationInfo op;
        op.name = std::move(name);
        op.arg = ArgKind::None;
        op.bind = [operation](::Component& target, const OperationArgument&) -> std::function<void()> {
            T* self = static_cast<T*>(&target);
            return [self, operation] { operation(*self); };
        };
        info->operations.push_back(std::move(op));
        return *this;
    }
    template <class A>
    TypeBuilder& Operation(std::string name, void (*operation)(T&, A)) {
        OperationInfo op;
        op.name = std::move(name);
        op.arg = SceneArgKindOf<A>();
        op.bind = [operation](::Component& target, const OperationArgument& argument) {
            T* self = static_cast<T*>(&target);
            return SceneBindCall<A>([self, operation](auto value) { operation(*self, value); }, argument);
        };
        info->operations.push_back(std::move(op));
        return *this;
    }

private:
    TypeInfo* info;
};

// Every type a scene may name: behaviours and engine components with their
// scene-configured fields and bindable operations, and the records those fields hold.
// One instance for the game (RegisterAllTypes fills it); tests build their own.
//
//     registry.Component<Spinner>("Spinner")
//         .Field("turnsPerSecond", &Spinner::turnsPerSecond)
//         .Field("target", &Spinner::target)           // Lamp*: {"ref": "Room/Lamp"}
//         .Field("divisor", &X::divisor, FieldRule::NonZero)
//         .Operation("SetSpeed", &Spinner::SetSpeed);  // void(int)
//     registry.Record<Colours>("Colours").Field("first", &Colours::first);
//
// Records may be registered before or after the types whose fields hold them.
class TypeRegistry {
public:
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    template <class T>
    TypeBuilder<T> Component(std::string name) {
        static_assert(std::is_base_of_v<::Component, T>, "Component<T>: T must derive from Component");
        static_assert(std::is_default_constructible_v<T>,
                      "a scene creates components with their default constructor");
        TypeInfo& info = Add(std::move(name), true, typeid(T));
        info.create = []() -> std::unique_ptr<::Component> { return MakeComponent<T>(); };
        info.fromComponent = [](::Component& c) -> void* { return static_cast<T*>(&c); };
        info.isInstance = [](const ::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        return TypeBuilder<T>(info);
    }

    template <class R>
    TypeBuilder<R> Record(std::string name) {
        static_assert(std::is_class_v<R> && std::is_default_constructible_v<R>,
                      "a record is a default-constructible struct");
        return TypeBuilder<R>(Add(std::move(name), false, typeid(R)));
    }

    [[nodiscard]] const TypeInfo* Find(std::string_view name) const;
    [[nodiscard]] const TypeInfo* FindComponent(std::string_view name) const;
    [[nodiscard]] const TypeInfo* FindByType(const std::type_info& type) const;
    [[nodiscard]] const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return types; }

    // Mistakes in the registrations themselves: a name or a type registered twice, a field
    // key used twice, a record field whose record type was never registered.
    [[nodiscard]] Status Check() const;

private:
    TypeInfo& Add(std::string name, bool isComponent, const std::type_info& type);

    std::vector<std::unique_ptr<TypeInfo>> types;
    std::vector<std::string> problems;
};
