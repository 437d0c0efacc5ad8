#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/core/Result.h"
#include "progress/SaveData.h"

// The one save file: written whole on every save, read on every load as far as a record goes.
// No save ever destroys progress it could not read: what the latest load found decides what
// the next save may do with the file that is there.
class Save {
public:
    // The data folder as the platform reports it, then "/Saved.data".
    [[nodiscard]] static std::string Path();
    // The data folder, then "/progress.json".
    [[nodiscard]] static std::string ProgressPath();
    // Far above the 727 bytes and library name of any save, low enough that a huge file costs
    // nothing: a load reads no more.
    static constexpr std::size_t MaxReadBytes = 64u * 1024u;
    // Appended, with the time in UTC, to the name of a save that could not be read when it is
    // moved aside.
    static constexpr const char* UnreadableSuffix = ".unreadable-";

    // Writes the store (GData's members and levels). Replaces the file atomically: if anything
    // fails, the previous file stays as it was and an error naming the path and the reason is
    // logged; the reason is the status's error.
    // After a load that could not read the file, the file is first moved aside (never over an
    // earlier one); after a load that was not allowed to read it, nothing replaces it.
    // The progress file is written the same way right after the record, only once the record
    // has landed, and with the same care for a file that could not be read.
    [[nodiscard]] static Status SaveAll();

    // No file: logs "Save file not found in " and the path, as information. A file that does not decode: logs
    // why and leaves the file alone. A stream of another class: no error. All give none. Any
    // case but the missing file tells the player once, through SaveNotices.
    [[nodiscard]] static std::optional<SaveData> LoadData();
    // Reads the progress file into the store: no file leaves the store as it is; one that does
    // not decode (or is longer than any we write) is logged, told once and kept, as the record is.
    static void LoadProgress();

    // Forgets what the loads found (tests; a fresh run knows nothing).
    static void ForgetLoads();
};
