#pragma once

#include <string>
#include <string_view>
#include <vector>

// Global shader keywords of one engine: every shader that knows a keyword renders its
// variant while the keyword is enabled, in every scene, until something disables it.
class ShaderKeywords {
public:
    void Enable(std::string_view keyword);
    void Disable(std::string_view keyword);
    [[nodiscard]] bool IsEnabled(std::string_view keyword) const;
    // Bumped on every change, so a renderer rebuilds its variant choice only then.
    [[nodiscard]] unsigned Version() const { return version; }

private:
    std::vector<std::string> enabled;
    unsigned version = 0;
};

// The running engine's keywords, for behaviours that switch a look on and off.
class Shader {
public:
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    [[nodiscard]] static bool IsKeywordEnabled(std::string_view keyword);
    [[nodiscard]] static unsigned KeywordVersion();
};
