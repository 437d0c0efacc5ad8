/*
 * Holds one process-wide asset folder and joins relative paths to it.
 */
#include "platform/render/Assets.h"

namespace {
std::string& RootFolder() {
    static std::string folder = "assets";
    return folder;
}
}  // namespace

void AssetRoot::SetRoot(std::string folder) {
    // "data//" becomes "data"; a lone "/" stays, since stripping it would lose the filesystem
    // root.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    RootFolder() = std::move(folder);
}

const std::string& AssetRoot::Root() {
    return RootFolder();
}

std::string AssetRoot::PathOf(std::string_view relative) {
    std::string path = RootFolder();
    path += '/';
    path += relative;
    return path;
}
