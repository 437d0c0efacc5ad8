#pragma once

#include <string_view>

// Global shader keywords: every shader that knows a keyword renders its variant while the
// keyword is enabled, in every scene, until something disables it.
class Shader {
public:
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    [[nodiscard]] static bool IsKeywordEnabled(std::string_view keyword);
    // Bumped on every change, so a renderer rebuilds its variant choice only then.
    [[nodiscard]] static unsigned KeywordVersion();
};
