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
    // Components are counted before any is built, so an object or a template that asks for
    // tens of thousands costs nothing; the game's own objects have at most a few.
    static constexpr std::size_t MaxComponentsPerObject = 64;
    static constexpr std::size_t MaxComponents = 20000;  // in one file, template copies included

    // Transforms a level can use: far beyond the game's own (2000 m, 180 degrees, scales of
    // 0.04 to 100), short of what turns a float into infinity or a matrix into nothing.
    static constexpr double MaxCoordinate = 1.0e6;  // metres from the parent, each axis
    static constexpr double MaxAngle = 36000.0;     // degrees, each axis
    static constexpr double MinScale = 1.0e-4;      // each axis; 0 or less would flatten or mirror
    static constexpr double MaxScale = 1.0e4;
    // Problems listed for one file; a file with more is broken as a whole.
    static constexpr std::size_t MaxProblems = 1000;

    static constexpr std::size_t MaxSceneFileBytes = 4u * 1024u * 1024u;
    static constexpr std::size_t MaxTemplateFileBytes = 1024u * 1024u;
    static constexpr std::size_t MaxIndexFileBytes = 64u * 1024u;
};
