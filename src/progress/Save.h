#pragma once

#include <optional>
#include <string>

#include "platform/core/Result.h"
#include "progress/SaveData.h"

class GData;

// The one save file: written whole on every save, read whole on every load.
class Save {
public:
    // The data folder as the platform reports it, then "/Saved.data".
    [[nodiscard]] static std::string Path();

    // Replaces the file atomically: if anything fails, the previous file stays as it was and
    // an error naming the path is logged.
    [[nodiscard]] static Status SaveAll(const GData& gdata);

    // No file: logs "Save file not found in" and the path. A file that does not decode: logs
    // why and leaves the file alone. A stream of another class: no message. All give none.
    [[nodiscard]] static std::optional<SaveData> LoadData();
};
