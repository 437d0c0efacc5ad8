#include "platform/render/Shader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
struct Keywords {
    std::vector<std::string> enabled;
    unsigned version = 0;
};

Keywords& State() {
    static Keywords keywords;
    return keywords;
}
}  // namespace

void Shader::EnableKeyword(std::string_view keyword) {
    Keywords& state = State();
    if (IsKeywordEnabled(keyword))
        return;
    state.enabled.emplace_back(keyword);
    ++state.version;
}

void Shader::DisableKeyword(std::string_view keyword) {
    Keywords& state = State();
    const auto found = std::find(state.enabled.begin(), state.enabled.end(), keyword);
    if (found == state.enabled.end())
        return;
    state.enabled.erase(found);
    ++state.version;
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
    const Keywords& state = State();
    return std::find(state.enabled.begin(), state.enabled.end(), keyword) != state.enabled.end();
}

unsigned Shader::KeywordVersion() {
    return State().version;
}
