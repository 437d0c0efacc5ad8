#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Result.h"

// progress.json, beside the save: what the old save record has no room for, per level by the
// level's key. The record stays authoritative for the members it has: of those this file
// repeats only "complete" (a load never takes it from here for such a level).
//
//   {"version": 1, "levels": {"c1l1": {"bestTime": 41.5, "mostHearts": 30, "finishes": 2,
//    "deaths": 5, "timePlayed": 230.4, "complete": true}, "c3l4": {..., "blackHeart": true,
//    "allHearts": false, "timeTrial": true, "trialTime": 52.25}}}
//
// Members it does not know, at any level, are kept as they were when it is written back.
class ProgressFile {
public:
    static constexpr int Version = 1;
    // Room for the results and longest ghosts of some sixty levels; a load reads no more.
    static constexpr std::size_t MaxReadBytes = 4u * 1024u * 1024u;

    // Reads the file's levels into the store (a level it lacks reads as nothing stored) and
    // keeps the document for the next write. An error, saying why, when it is not such a
    // file; the store and the kept document are then untouched.
    [[nodiscard]] static Status Decode(std::span<const std::uint8_t> bytes);
    // The kept document with the store's values written over it.
    [[nodiscard]] static std::vector<std::uint8_t> Encode();
    // Drops the kept document (a fresh run, tests).
    static void Forget();
};
