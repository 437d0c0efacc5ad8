#pragma once

#include <cstddef>

// What a scene or template file may ask for. Past these a file is refused like any other
// problem, with its file and JSON path: the builder recurses on nesting, and a file may
// come from anywhere.
struct SceneLimits {
    static constexpr int MaxNestingDepth = 64;        // levels of "children", template copies included
    static constexpr int MaxTemplateChain = 16;       // templates copied inside templates
    static constexpr std::size_t MaxObjects = 10000;  // objects one scene file (or one copy) builds
    static constexpr int MaxCollidersPerObject = 16;
    // Problems listed for one file; a file with more is broken as a whole.
    static constexpr std::size_t MaxProblems = 1000;

    static constexpr std::size_t MaxSceneFileBytes = 4u * 1024u * 1024u;
    static constexpr std::size_t MaxTemplateFileBytes = 1024u * 1024u;
    static constexpr std::size_t MaxIndexFileBytes = 64u * 1024u;
};
