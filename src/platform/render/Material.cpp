/*
 * Keeps named floats in a short list searched from the front, by name or once for an index that
 * later writes can reuse.
 */
#include "platform/render/Material.h"

void Material::SetFloat(std::string_view name, float value) {
    for (Property& p : properties) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    // Reached only when the name is new, so names stay unique and an index handed out earlier
    // still means the same property.
    properties.push_back({std::string(name), value});
}

float Material::GetFloat(std::string_view name, float fallback) const {
    for (const Property& p : properties) {
        if (p.name == name)
            return p.value;
    }
    return fallback;
}

int Material::FloatIndex(std::string_view name) const {
    for (std::size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool Material::HasFloat(std::string_view name) const {
    for (const Property& p : properties) {
        if (p.name == name)
            return true;
    }
    return false;
}
