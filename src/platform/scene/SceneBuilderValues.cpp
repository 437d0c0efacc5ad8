/*
 * Checks JSON values against the registered field types and stores them through untyped slots.
 * ReadValue picks the reader by kind; sequences and records lead back to it for their parts, so
 * nested values take the same path as simple ones. A value of the wrong shape is reported through
 * Fail and its slot is not written. References and button bindings are checked for form here and
 * added to the pending list, which Resolve turns into pointers and calls later. Each slot must
 * really have the C++ type that its kind stands for, since the casts cannot check it.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Files.h"
#include "platform/scene/SceneBuilder.h"

using Json = nlohmann::json;

namespace {

// The words carry their article to fit the message in ReadBindingArgument, as in "SetActive needs
// a bool argument". The final return covers None.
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

}  // namespace

// Accepts a path if it stays below the assets folder by its text and the file exists. An empty
// path passes without a lookup and stands for no asset. The text is checked first, so a path that
// leads outside is refused before the disk is asked about it.
bool SceneBuilder::CheckAsset(const std::string& asset, const std::string& path, const Context& context) {
    if (asset.empty())
        return true;
    // A backslash separates folders on Windows, where the split at '/' below would miss it. A null
    // character can sit inside a std::string but ends the name for C file functions, so the name
    // checked and the name opened could differ.
    bool safe = asset.front() != '/' && asset.find('\\') == std::string::npos &&
                asset.find('\0') == std::string::npos;
    // Looks at one segment at a time: "a/../b" gives "a", then "..", and is refused, while "a..b"
    // is a single segment and passes. Without a further slash the segment runs to the end, and
    // start then becomes size + 1, which ends the loop.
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

// Sends the value to the reader for its kind. The rule goes on just to whole numbers, floats,
// strings and sequences; for the other kinds it has no effect. Owner and field are not needed to
// store a value, but references found at any depth are recorded under them.
void SceneBuilder::ReadValue(const Json& value, const ValueType& type, FieldRule rule, void* slot,
                             const std::string& path, const Context& context, const Component* owner,
                             const FieldInfo* field) {
    // Place holds references to the caller's path and context, so it is good for the duration of
    // this call and must not be stored. Pending entries take their own copies.
    const Place place{path, context, owner, field};
    switch (type.kind) {
        case ValueKind::Bool:
            ReadBool(value, slot, place);
            return;
        case ValueKind::Int:
        case ValueKind::UInt:
            ReadWholeNumber(value, type, rule, slot, place);
            return;
        case ValueKind::Float:
            ReadFloat(value, rule, slot, place);
            return;
        case ValueKind::String:
            ReadString(value, rule, slot, place);
            return;
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Vec4:
            ReadVectorValue(value, type, slot, place);
            return;
        case ValueKind::Asset:
            ReadAsset(value, slot, place);
            return;
        case ValueKind::Object:
        case ValueKind::Component:
            ReadReference(value, type, slot, path, context, owner, field);
            return;
        case ValueKind::Template:
            ReadTemplate(value, slot, place);
            return;
        case ValueKind::Record:
            ReadRecordValue(value, type, slot, place);
            return;
        case ValueKind::List:
        case ValueKind::Array:
            ReadSequence(value, type, rule, slot, place);
            return;
        case ValueKind::Bindings:
            ReadBindings(value, slot, path, context, owner, field);
            return;
    }
}

void SceneBuilder::ReadBool(const Json& value, void* slot, const Place& place) {
    if (!value.is_boolean()) {
        Fail(place.context, place.path, "expected true or false, got " + Describe(value));
        return;
    }
    *static_cast<bool*>(slot) = value.get<bool>();
}

// Reads into 64 bits first so that both ranges can be tested before narrowing. 3000000000 is
// refused for an int but fits an unsigned field, and -1 is refused for an unsigned field instead
// of wrapping to 4294967295.
void SceneBuilder::ReadWholeNumber(const Json& value, const ValueType& type, FieldRule rule, void* slot,
                                   const Place& place) {
    std::int64_t whole = 0;
    if (!ReadWhole(value, whole)) {
        Fail(place.context, place.path, "expected a whole number, got " + Describe(value));
        return;
    }
    if (type.kind == ValueKind::Int) {
        if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) {
            Fail(place.context, place.path, "the number " + std::to_string(whole) + " is out of range");
            return;
        }
    } else if (whole < 0 || whole > static_cast<std::int64_t>(UINT32_MAX)) {
        Fail(place.context, place.path,
             "expected a whole number from 0 to " + std::to_string(UINT32_MAX) + ", got " + Describe(value));
        return;
    }
    // Every check stands before the write, so a refused number leaves the slot's earlier value in
    // place.
    if (rule == FieldRule::NonZero && whole == 0) {
        Fail(place.context, place.path, "must not be 0 (it divides)");
        return;
    }
    if (type.kind == ValueKind::Int) {
        *static_cast<int*>(slot) = static_cast<int>(whole);
    } else {
        *static_cast<std::uint32_t*>(slot) = static_cast<std::uint32_t>(whole);
    }
}

void SceneBuilder::ReadFloat(const Json& value, FieldRule rule, void* slot, const Place& place) {
    double d = 0.0;
    if (!ReadNumber(value, d)) {
        Fail(place.context, place.path, "expected a number, got " + Describe(value));
        return;
    }
    // A double such as 1e39 is beyond the largest float, about 3.4e38, and converting it would be
    // undefined behaviour, so the range is tested on the double.
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        Fail(place.context, place.path, "the number " + Describe(value) + " is out of range");
        return;
    }
    // The test is made on the converted value: 1e-60 is not zero as a double but becomes 0 as a
    // float, and the float is what the component would divide by.
    if (rule == FieldRule::NonZero && static_cast<float>(d) == 0.0f) {
        Fail(place.context, place.path, "must not be 0 (it divides)");
        return;
    }
    *static_cast<float*>(slot) = static_cast<float>(d);
}

// Serves plain strings and strings that hold an asset path; the rule selects the wording and
// whether CheckAsset runs. Unlike an AssetPath field, a string field does not accept null.
void SceneBuilder::ReadString(const Json& value, FieldRule rule, void* slot, const Place& place) {
    if (!value.is_string()) {
        Fail(place.context, place.path,
             std::string(rule == FieldRule::Asset ? "expected an asset path" : "expected a string") +
                 ", got " + Describe(value));
        return;
    }
    if (rule == FieldRule::Asset && !CheckAsset(value.get<std::string>(), place.path, place.context))
        return;
    *static_cast<std::string*>(slot) = value.get<std::string>();
}

void SceneBuilder::ReadVectorValue(const Json& value, const ValueType& type, void* slot, const Place& place) {
    // ReadValue sends just the three vector kinds here, so what is neither Vec2 nor Vec3 has four
    // parts.
    const int n = type.kind == ValueKind::Vec2 ? 2 : type.kind == ValueKind::Vec3 ? 3 : 4;
    // The numbers go through a local array large enough for the longest vector, so a failure
    // halfway, such as [1, "x", 3], does not leave the slot partly changed.
    float v[4] = {0, 0, 0, 0};
    const bool ok = n == 2   ? ReadVector<2>(value, v)
                    : n == 3 ? ReadVector<3>(value, v)
                             : ReadVector<4>(value, v);
    if (!ok) {
        Fail(place.context, place.path,
             "expected an array of " + std::to_string(n) + " numbers, got " + Describe(value));
        return;
    }
    if (n == 2)
        *static_cast<glm::vec2*>(slot) = glm::vec2(v[0], v[1]);
    if (n == 3)
        *static_cast<glm::vec3*>(slot) = glm::vec3(v[0], v[1], v[2]);
    if (n == 4)
        *static_cast<glm::vec4*>(slot) = glm::vec4(v[0], v[1], v[2], v[3]);
}

// Null clears the path, which lets a template use take away an asset that the template set. A path
// that CheckAsset refuses leaves the earlier one in place.
void SceneBuilder::ReadAsset(const Json& value, void* slot, const Place& place) {
    if (value.is_null()) {
        static_cast<AssetPath*>(slot)->path.clear();
        return;
    }
    if (!value.is_string()) {
        Fail(place.context, place.path, "expected an asset path, got " + Describe(value));
        return;
    }
    if (!CheckAsset(value.get<std::string>(), place.path, place.context))
        return;
    static_cast<AssetPath*>(slot)->path = value.get<std::string>();
}

// Stores a pointer to a template without building a copy of it. The slot does not own the
// template, so the template must live as long as the component may use it.
void SceneBuilder::ReadTemplate(const Json& value, void* slot, const Place& place) {
    if (value.is_null()) {
        *static_cast<const ObjectTemplate**>(slot) = nullptr;
        return;
    }
    // Both "PinkHeart" and {"template": "PinkHeart"} are accepted. An object with a further key
    // keeps name pointing at the whole value, which is not a string, so it is refused below.
    const Json* name = &value;
    if (value.is_object() && value.size() == 1 && value.contains("template"))
        name = &value["template"];
    if (!name->is_string()) {
        Fail(place.context, place.path, "expected a template name, got " + Describe(value));
        return;
    }
    Result<const ObjectTemplate*> found = library.Reference(name->get<std::string>());
    if (!found) {
        Fail(place.context, place.path, found.Error());
        return;
    }
    *static_cast<const ObjectTemplate**>(slot) = *found;
}

// Finds the record's description by its C++ type, since the field knows the type and not its
// registered name. A component type is refused here because ReadRecord fills plain members in
// place, inside the slot.
void SceneBuilder::ReadRecordValue(const Json& value, const ValueType& type, void* slot, const Place& place) {
    const TypeInfo* record = registry.FindByType(*type.cppType);
    if (record == nullptr || record->isComponent) {
        Fail(place.context, place.path, "this field's record type is not registered");
        return;
    }
    ReadRecord(value, *record, slot, place.path, place.context, place.owner, place.field);
}

// Reads each element with the same rule, so a NonZero list refuses a 0 at any index. A bad element
// is reported with its index in the path, and the remaining ones are still read.
void SceneBuilder::ReadSequence(const Json& value, const ValueType& type, FieldRule rule, void* slot,
                                const Place& place) {
    if (!value.is_array()) {
        Fail(place.context, place.path, "expected an array, got " + Describe(value));
        return;
    }
    // A fixed array must match in length exactly: for three elements, both two and four values are
    // refused before anything is written.
    if (type.kind == ValueKind::Array && value.size() != type.fixedSize) {
        Fail(place.context, place.path,
             "expected " + std::to_string(type.fixedSize) + " values, got " + std::to_string(value.size()));
        return;
    }
    // The list gets its final size before the first element is read. Elements that hold references
    // record their own addresses for Resolve, and growing the list afterwards could move them and
    // leave those addresses dangling.
    if (type.kind == ValueKind::List)
        type.resize(slot, value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        ReadValue(value[i], *type.element, rule, type.at(slot, i), place.path + "/" + std::to_string(i),
                  place.context, place.owner, place.field);
    }
}

// Writes the members that the JSON names and leaves the others as they are, which is what lets an
// override change one part of a record. Unknown members are reported and skipped.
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
        // Passes on the outer field instead of the member. A reference deep inside the record is
        // then recorded under the component's field, the level at which ApplyOverrides compares.
        WriteField(*it, *member, record, fieldPath, context, owner, field);
    }
}

// Checks a reference and records it; the object it names may come later in the file, so the search
// waits for Resolve. A problem with the form is reported at once, and the unfinished entry is
// dropped without reaching the list.
void SceneBuilder::ReadReference(const Json& value, const ValueType& type, void* slot,
                                 const std::string& path, const Context& context, const Component* owner,
                                 const FieldInfo* field) {
    const bool isObject = type.kind == ValueKind::Object;
    // Null takes effect immediately and records nothing. In an override it stays null, because
    // ApplyOverrides has already removed the template's pending entry for the field.
    if (value.is_null()) {
        if (isObject) {
            *static_cast<SceneObject**>(slot) = nullptr;
        } else {
            static_cast<void>(type.assign(slot, nullptr));
        }
        return;
    }
    const char* shape = isObject ? "{\"ref\": \"path\"}" : "{\"ref\": \"path#Type\"}";
    // The tests depend on their order: the key is indexed after contains has confirmed it.
    // Requiring exactly one key means that a misspelled extra key is reported instead of ignored.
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
    // In "Visual#MeshRenderer" the '#' is at 6, so the object path is "Visual" and the type is
    // "MeshRenderer". Without a '#' the position is npos and substr returns the whole text.
    entry->objectPath = ref.substr(0, hash);
    entry->context = context;
    entry->jsonPath = path + "/ref";
    entry->owner = owner;
    entry->field = field;
    // "#MeshRenderer" also ends up here, since nothing stands before the '#'. Inside a template
    // the copy's own root is written as ".", as in ".#MeshRenderer".
    if (entry->objectPath.empty() || entry->objectPath == "/") {
        Fail(context, entry->jsonPath, "a reference needs the path of an object");
        return;
    }
    // A component field may leave the type out; componentType then stays null and Resolve takes
    // the first component on the object that fits the field.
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

// Replaces the whole list of bindings, but just once the value is known to be an array; otherwise
// the old list stays.
void SceneBuilder::ReadBindings(const Json& value, void* slot, const std::string& path,
                                const Context& context, const Component* owner, const FieldInfo* field) {
    auto& bindings = *static_cast<std::vector<Button::Binding>*>(slot);
    if (!value.is_array()) {
        Fail(context, path,
             "expected an array of {\"target\": \"path#Type\", \"call\": \"Operation\"}, got " +
                 Describe(value));
        return;
    }
    // Clearing first gives new bindings instead of reusing old ones with their calls still set.
    // The size is final before ReadBinding records the address of each element, so the addresses
    // hold until Resolve. A bad entry keeps its place as an unfilled binding.
    bindings.clear();
    bindings.resize(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
        ReadBinding(value[i], bindings[i], path + "/" + std::to_string(i), context, owner, field);
}

// Checks one binding as far as the type registry allows and records it; Resolve finds the target
// and sets the call. For {"target": "Panel", "call": "SetActive", "arg": false} there is no '#',
// so type and operation stay null and the argument must be a boolean.
void SceneBuilder::ReadBinding(const Json& entry, Button::Binding& binding, const std::string& entryPath,
                               const Context& context, const Component* owner, const FieldInfo* field) {
    if (!entry.is_object()) {
        Fail(context, entryPath,
             "expected {\"target\": \"path#Type\", \"call\": \"Operation\"}, got " + Describe(entry));
        return;
    }
    // An unknown key does not end the check at once, so problems with target, call and argument
    // are reported in the same run. The flag is tested further down, before anything is stored.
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
        return;
    }
    if (call == entry.end() || !call->is_string()) {
        Fail(context, call == entry.end() ? entryPath : entryPath + "/call",
             call == entry.end() ? "a binding needs \"call\""
                                 : "expected an operation name, got " + Describe(*call));
        return;
    }
    const std::string targetText = target->get<std::string>();
    const std::string callName = call->get<std::string>();
    const std::size_t hash = targetText.find('#');
    auto pendingEntry = std::make_unique<Pending>();
    pendingEntry->what = Pending::What::Binding;
    pendingEntry->slot = &binding;
    pendingEntry->objectPath = targetText.substr(0, hash);
    pendingEntry->context = context;
    pendingEntry->jsonPath = entryPath + "/target";
    pendingEntry->owner = owner;
    pendingEntry->field = field;
    if (pendingEntry->objectPath.empty()) {
        Fail(context, entryPath + "/target", "a binding target needs the path of an object");
        return;
    }
    ArgKind wanted = ArgKind::Bool;  // an object's own operation: SetActive(bool)
    if (hash != std::string::npos) {
        const std::string typeName = targetText.substr(hash + 1);
        const TypeInfo* type = registry.FindComponent(typeName);
        if (type == nullptr) {
            Fail(context, entryPath + "/target", "unknown component type " + Quoted(typeName));
            return;
        }
        // Operations are looked up now and not when the button is used, so a misspelled call shows
        // up at load. The message lists the names the type does have.
        const OperationInfo* operation = type->FindOperation(callName);
        if (operation == nullptr) {
            std::string known;
            for (const OperationInfo& op : type->operations)
                known += (known.empty() ? "" : ", ") + op.name;
            Fail(context, entryPath + "/call",
                 typeName + " has no operation " + Quoted(callName) +
                     (known.empty() ? " (it has none)" : " (it has " + known + ")"));
            return;
        }
        pendingEntry->componentType = type;
        pendingEntry->operation = operation;
        wanted = operation->arg;
    } else if (callName != "SetActive") {
        Fail(context, entryPath + "/call",
             "an object target has only SetActive; name a component with \"path#Type\"");
        return;
    }
    // The kind goes in before the call, because ReadBindingArgument reads there which kind to
    // expect and fills in the matching value.
    pendingEntry->argument.kind = wanted;
    if (!ReadBindingArgument(entry, entryPath, callName, context, pendingEntry->argument))
        return;
    if (!ok)
        return;
    // The description reads like a call, for example "Panel.SetActive(false)". The replace handler
    // matters for strings with invalid UTF-8: by default dump throws on them, here the bad bytes
    // are substituted.
    const auto arg = entry.find("arg");
    std::string description = targetText + "." + callName;
    if (arg != entry.end())
        description += "(" + arg->dump(-1, ' ', false, Json::error_handler_t::replace) + ")";
    binding.description = std::move(description);
    pending.push_back(std::move(pendingEntry));
}

// Checks "arg" against the kind already set in argument and fills the one value that belongs to
// it. Returns false after reporting a problem, and the caller then drops the binding.
bool SceneBuilder::ReadBindingArgument(const Json& entry, const std::string& entryPath,
                                       const std::string& callName, const Context& context,
                                       OperationArgument& argument) {
    const ArgKind wanted = argument.kind;
    const auto arg = entry.find("arg");
    const std::string argPath = entryPath + "/arg";
    if (wanted == ArgKind::None) {
        // An argument given to an operation without one is refused even if it is null, since the
        // test is whether the key is present.
        if (arg != entry.end()) {
            Fail(context, argPath, callName + " takes no argument");
            return false;
        }
    } else if (arg == entry.end()) {
        Fail(context, entryPath, callName + " needs " + KindName(wanted) + " argument (\"arg\")");
        return false;
    } else if (wanted == ArgKind::Int) {
        std::int64_t whole = 0;
        // The range is tested while the number still has 64 bits, so 3000000000 is refused instead
        // of being changed by the cast to int.
        if (!ReadWhole(*arg, whole) || whole < std::numeric_limits<int>::min() ||
            whole > std::numeric_limits<int>::max()) {
            Fail(context, argPath, "expected a whole number, got " + Describe(*arg));
            return false;
        }
        argument.intValue = static_cast<int>(whole);
    } else if (wanted == ArgKind::Bool) {
        if (!arg->is_boolean()) {
            Fail(context, argPath, "expected true or false, got " + Describe(*arg));
            return false;
        }
        argument.boolValue = arg->get<bool>();
    } else if (wanted == ArgKind::Float) {
        double d = 0.0;
        if (!ReadNumber(*arg, d)) {
            Fail(context, argPath, "expected a number, got " + Describe(*arg));
            return false;
        }
        argument.floatValue = static_cast<float>(d);
    } else {
        // Just String is left at this point, as None and the other three kinds have branches
        // above. A new kind would need its own branch here and a name in KindName.
        if (!arg->is_string()) {
            Fail(context, argPath, "expected a string, got " + Describe(*arg));
            return false;
        }
        argument.stringValue = arg->get<std::string>();
    }
    return true;
}
