#pragma once

#include <string>
#include <string_view>

// Where asset files live (the assets/ folder or --assets DIR). Everything that opens an
// asset by its path under that folder asks here.
class AssetRoot {
public:
    static void SetRoot(std::string folder);
    // "assets" (relative to the working directory) until something sets it.
    [[nodiscard]] static const std::string& Root();
    // Root() + "/" + relative.
    [[nodiscard]] static std::string PathOf(std::string_view relative);
};
