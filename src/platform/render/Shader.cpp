/*
 * Keeps one engine's set of enabled shader keywords, with a version number that tells renderers
 * when to look again; the static Shader calls forward to the current engine's pipeline, so an
 * engine must be running.
 */
#include "platform/render/Shader.h"

#include <algorithm>

#include "platform/core/Engine.h"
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
    Engine::Current().Pipeline().Keywords().Enable(keyword);
}

void Shader::DisableKeyword(std::string_view keyword) {
    Engine::Current().Pipeline().Keywords().Disable(keyword);
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
    return Engine::Current().Pipeline().Keywords().IsEnabled(keyword);
}

unsigned Shader::KeywordVersion() {
    return Engine::Current().Pipeline().Keywords().Version();
}
