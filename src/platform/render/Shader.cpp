#include "platform/render/Shader.h"

#include <algorithm>

#include "platform/core/Lent.h"
#include "platform/render/RenderPipeline.h"

void ShaderKeywords::Enable(std::string_view keyword) {
    // Enabling twice stores one entry and leaves the version alone, so a single Disable turns the
    // keyword off.
    if (IsEnabled(keyword))
        return;
    enabled.emplace_back(keyword);
    ++version;
}

void ShaderKeywords::Disable(std::string_view keyword) {
    const auto found = std::find(enabled.begin(), enabled.end(), keyword);
    if (found == enabled.end())
        return;
    enabled.erase(found);
    ++version;
}

bool ShaderKeywords::IsEnabled(std::string_view keyword) const {
    return std::find(enabled.begin(), enabled.end(), keyword) != enabled.end();
}

void Shader::EnableKeyword(std::string_view keyword) {
    Lent<RenderPipeline>::Current().Keywords().Enable(keyword);
}

void Shader::DisableKeyword(std::string_view keyword) {
    Lent<RenderPipeline>::Current().Keywords().Disable(keyword);
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
    return Lent<RenderPipeline>::Current().Keywords().IsEnabled(keyword);
}

unsigned Shader::KeywordVersion() {
    return Lent<RenderPipeline>::Current().Keywords().Version();
}
