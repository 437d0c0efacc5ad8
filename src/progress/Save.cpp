#include "progress/Save.h"

#include "platform/core/App.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "progress/FailedWriteNotices.h"
#include "progress/GData.h"
#include "progress/ProgressFile.h"
#include "progress/SaveNotices.h"
#include "progress/SaveStream.h"

namespace {

enum class Finding { Readable, Unreadable, Forbidden };

// What the latest load found, and where: a save must not replace a file nobody could read
// before it is kept. One entry a file (the record, the progress file), keyed by path, so a
// change of data folder starts afresh.
struct LastLoad {
    std::string path;
    Finding finding = Finding::Readable;
    std::string asideSuffix;  // chosen when first found, so the player is told the name it will get
};

struct Loads {
    LastLoad record;
    LastLoad progress;
    std::string warnedSharedFolder;
    std::string clearedFolder;  // where leftover temporary files were last removed
};

Loads& AllLoads() {
    static Loads loads;
    return loads;
}

// What the player is told of each file, so the notice says what was lost.
struct FileWords {
    const char* unreadable;  // the start of the notice for a file that could not be read
    const char* forbidden;   // what the file is, for one that may not be read
};

constexpr FileWords RecordWords{"Your saved progress could not be read, so this game starts afresh.",
                                "Your saved progress"};
constexpr FileWords ProgressWords{
    "Your saved records (best times, most hearts, ghosts) could not be read, so they start afresh.",
    "Your saved records"};

void FoundReadable(LastLoad& last, const std::string& path) {
    if (last.path == path)
        last.finding = Finding::Readable;
}

std::string AsideName(const std::string& path, const std::string& suffix) {
    const Result<std::string> target = Files::FollowLinks(path);
    return (target ? *target : path) + suffix;
}

void FoundUnreadable(LastLoad& last, const std::string& path, const FileWords& words) {
    if (last.path == path && last.finding == Finding::Unreadable)
        return;
    last.path = path;
    last.finding = Finding::Unreadable;
    last.asideSuffix = std::string(Save::UnreadableSuffix) + Files::UtcStamp();
    const std::string aside = AsideName(path, last.asideSuffix);
    Log::Warning("progress", path, " could not be read; it is kept: the next save first moves it to ", aside);
    SaveNotices::Post(std::string(words.unreadable) + " The old save is kept, never overwritten" +
                      (App::DataFolderIsBrowsable() ? ": the next save moves it to " + aside
                                                    : std::string(" beside the new one")) +
                      ".");
}

void FoundForbidden(LastLoad& last, const std::string& path, const FileWords& words) {
    if (last.path == path && last.finding == Finding::Forbidden)
        return;
    last.path = path;
    last.finding = Finding::Forbidden;
    SaveNotices::Post(std::string(words.forbidden) + " in " + path +
                      " may not be read (permission denied). It is left as it is, and nothing is saved "
                      "until it can be read.");
}

// Two copies on one folder never tear a save (each write is whole and atomic), but whichever
// saves last wins, so the player hears of it once per folder.
void WarnIfFolderShared() {
    if (App::LockDataFolder() != App::FolderLock::HeldByAnother)
        return;
    const std::string folder = App::DataFolder();
    Loads& loads = AllLoads();
    if (loads.warnedSharedFolder == folder)
        return;
    loads.warnedSharedFolder = folder;
    Log::Warning("progress", "Another copy of the game is using the saves in ", folder,
                 "; whichever saves last replaces the other's progress");
    SaveNotices::Post(
        "Another copy of the game is running on the same saves. Whichever copy saves last replaces the "
        "other's progress.");
}

// Moves a file the latest load could not read out of the way; refuses while it may not be read.
Status ClearTheWayFor(LastLoad& last, const std::string& path) {
    if (last.path != path || last.finding == Finding::Readable)
        return Status::Ok();
    if (last.finding == Finding::Forbidden) {
        if (Files::ReadForbidden(path))
            return Status::Fail("the save there may not be read (permission denied), so nothing replaces it");
        // Readable now, yet never loaded: it gets the same care as one that did not decode.
        last.finding = Finding::Unreadable;
        last.asideSuffix = std::string(Save::UnreadableSuffix) + Files::UtcStamp();
    }
    if (!Files::Exists(path)) {
        last.finding = Finding::Readable;
        return Status::Ok();
    }
    // Kept under both names until the new save replaces the old name: a kill in between still
    // leaves a save there, the old one, to be read or set aside again.
    const Result<std::string> moved = Files::KeepAside(path, last.asideSuffix);
    if (!moved)
        return Status::Fail("cannot keep the save that could not be read: " + moved.Error());
    last.finding = Finding::Readable;
    Log::Warning("progress", "Kept the save that could not be read as ", *moved);
    return Status::Ok();
}

void ReportFailure(const std::string& path, const Status& status) {
    if (Files::Exists(path))
        Log::Error("progress", "Could not save to ", path, "; the previous save is kept: ", status.Error());
    else
        Log::Error("progress", "Could not save to ", path, ": ", status.Error());
}

// Saves cut short by a kill leave their temporary files; the first load of a run in a folder
// removes them (never a live one of another copy), so they cannot pile up.
void RemoveLeftoversOnce() {
    std::string& clearedFolder = AllLoads().clearedFolder;
    const std::string folder = App::DataFolder();
    if (clearedFolder == folder)
        return;
    clearedFolder = folder;
    for (const std::string& name : Files::RemoveLeftoverTemporaries(folder))
        Log::Info("progress", "Removed ", name, ", left by a save that was cut short");
}

}  // namespace

std::string Save::Path() {
    return App::DataFolder() + "/Saved.data";
}

std::string Save::ProgressPath() {
    return App::DataFolder() + "/progress.json";
}

Status Save::SaveAll() {
    const std::string path = Path();
    // A fresh install has no data folder yet; without it the first save could never land.
    Status status = Files::CreateFolders(App::DataFolder());
    if (status) {
        WarnIfFolderShared();
        status = ClearTheWayFor(AllLoads().record, path);
    }
    if (status)
        status = Files::AtomicReplace(path, EncodeSaveStream(GData::Snapshot()));
    if (status)
        FailedWriteNotices::Succeeded(path);
    // A save that may not be read was told of at its load, with what to do.
    else if (AllLoads().record.path != path || AllLoads().record.finding != Finding::Forbidden)
        FailedWriteNotices::Failed(path, status.Error(), FailedWriteNotices::Progress);
    if (!status) {
        ReportFailure(path, status);
        return status;
    }
    // The record first: it is what older games read, and a kill between the two leaves it
    // whole and the progress file as it was, which repeats none of its members.
    const std::string progress = ProgressPath();
    status = ClearTheWayFor(AllLoads().progress, progress);
    if (status)
        status = Files::AtomicReplace(progress, ProgressFile::Encode());
    if (!status)
        ReportFailure(progress, status);
    return status;
}

std::optional<SaveData> Save::LoadData() {
    const std::string path = Path();
    RemoveLeftoversOnce();
    WarnIfFolderShared();
    // A pipe there would block the game at the first save; a device would keep nothing.
    if (const std::optional<std::string> refused = Files::WhyNotReplaceable(path)) {
        Log::Error("progress", "Cannot save to ", path, ": ", *refused);
        FoundReadable(AllLoads().record, path);
        FailedWriteNotices::Failed(path, "cannot write " + path + ": " + *refused,
                                   FailedWriteNotices::Progress);
        return std::nullopt;
    }
    if (!Files::Exists(path)) {
        // A first start has no save yet: nothing is wrong.
        Log::Info("progress", "Save file not found in ", path);
        FoundReadable(AllLoads().record, path);
        return std::nullopt;
    }
    if (Files::ReadForbidden(path)) {
        Log::Error("progress", "Could not read ", path, ": permission denied; no save replaces it");
        FoundForbidden(AllLoads().record, path, RecordWords);
        return std::nullopt;
    }
    const Result<std::vector<std::uint8_t>> bytes = Files::ReadPrefix(path, MaxReadBytes);
    if (!bytes) {
        Log::Error("progress", "Could not read ", path, ": ", bytes.Error());
        FoundUnreadable(AllLoads().record, path, RecordWords);
        return std::nullopt;
    }
    DecodedSave decoded = DecodeSaveStream(*bytes);
    if (decoded.failure == SaveDecodeFailure::Malformed) {
        Log::Error("progress", "Could not decode ", path, ": ", decoded.error);
    }
    if (!decoded.record) {
        FoundUnreadable(AllLoads().record, path, RecordWords);
        return std::nullopt;
    }
    FoundReadable(AllLoads().record, path);
    return std::move(decoded.record);
}

void Save::LoadProgress() {
    const std::string path = ProgressPath();
    LastLoad& last = AllLoads().progress;
    if (!Files::Exists(path)) {
        FoundReadable(last, path);
        return;
    }
    if (Files::ReadForbidden(path)) {
        Log::Error("progress", "Could not read ", path, ": permission denied; no save replaces it");
        FoundForbidden(last, path, ProgressWords);
        return;
    }
    // A file longer than any we write is no file of ours: it is read no further and kept.
    const Result<std::vector<std::uint8_t>> bytes = Files::ReadAll(path, ProgressFile::MaxReadBytes);
    const Status decoded = bytes ? ProgressFile::Decode(*bytes) : Status::Fail(bytes.Error());
    if (!decoded) {
        Log::Error("progress", "Could not read ", path, ": ", decoded.Error());
        FoundUnreadable(last, path, ProgressWords);
        return;
    }
    FoundReadable(last, path);
}

void Save::ForgetLoads() {
    AllLoads() = Loads{};
    ProgressFile::Forget();
    FailedWriteNotices::Forget();
}
