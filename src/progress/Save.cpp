#include "progress/Save.h"

#include "platform/core/App.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "progress/GData.h"
#include "progress/SaveStream.h"

std::string Save::Path() {
    return App::DataFolder() + "/Saved.data";
}

Status Save::SaveAll(const GData& /*gdata*/) {
    const std::string path = Path();
    // A fresh install has no data folder yet; without it the first save could never land.
    Status status = Files::CreateFolders(App::DataFolder());
    if (status)
        status = Files::AtomicReplace(path, EncodeSaveStream(GData::Snapshot()));
    if (!status)
        Log::Error("progress", "Could not save to ", path, "; the previous save is kept: ", status.Error());
    return status;
}

std::optional<SaveData> Save::LoadData() {
    const std::string path = Path();
    if (!Files::Exists(path)) {
        Log::Error("progress", "Save file not found in", path);
        return std::nullopt;
    }
    const Result<std::vector<std::uint8_t>> bytes = Files::ReadAll(path);
    if (!bytes) {
        Log::Error("progress", "Could not read ", path, ": ", bytes.Error());
        return std::nullopt;
    }
    DecodedSave decoded = DecodeSaveStream(*bytes);
    if (decoded.failure == SaveDecodeFailure::Malformed) {
        Log::Error("progress", "Could not decode ", path, ": ", decoded.error);
    }
    return std::move(decoded.record);
}
