#include "progress/Save.h"

#include "platform/core/App.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "progress/GData.h"
#include "progress/SaveNotices.h"
#include "progress/SaveStream.h"

namespace {

enum class Finding { Readable, Unreadable, Forbidden };

// What the latest load found, and where: a save must not replace a file nobody could read
// before it is kept. Keyed by path, so a change of data folder starts afresh.
struct LastLoad {
    std::string path;
    Finding finding = Finding::Readable;
    std::string asideSuffix;  // chosen when first found, so the player is told the name it will get
    std::string warnedSharedFolder;
};

LastLoad& Last() {
    static LastLoad last;
    return last;
}

void FoundReadable(const std::string& path) {
    LastLoad& last = Last();
    if (last.path == path)
        last.finding = Finding::Readable;
}

std::string AsideName(const std::string& path, const std::string& suffix) {
    const Result<std::string> target = Files::FollowLinks(path);
    return (target ? *target : path) + suffix;
}

void FoundUnreadable(const std::string& path) {
    LastLoad& last = Last();
    if (last.path == path && last.finding == Finding::Unreadable)
        return;
    last.path = path;
    last.finding = Finding::Unreadable;
    last.asideSuffix = std::string(Save::UnreadableSuffix) + Files::UtcStamp();
    const std::string aside = AsideName(path, last.asideSuffix);
    Log::Warning("progress", path, " could not be read; it is kept: the next save first moves it to ", aside);
    SaveNotices::Post(
        "Your saved progress could not be read, so this game starts afresh. The old save is kept, never "
        "overwritten" +
        (App::DataFolderIsBrowsable() ? ": the next save moves it to " + aside
                                      : std::string(" beside the new one")) +
        ".");
}

void FoundForbidden(const std::string& path) {
    LastLoad& last = Last();
    if (last.path == path && last.finding == Finding::Forbidden)
        return;
    last.path = path;
    last.finding = Finding::Forbidden;
    SaveNotices::Post("Your saved progress in " + path +
                      " may not be read (permission denied). It is left as it is, and nothing is saved "
                      "until it can be read.");
}

// Two copies on one folder never tear a save (each write is whole and atomic), but whichever
// saves last wins, so the player hears of it once per folder.
void WarnIfFolderShared() {
    if (App::LockDataFolder() != App::FolderLock::HeldByAnother)
        return;
    const std::string folder = App::DataFolder();
    LastLoad& last = Last();
    if (last.warnedSharedFolder == folder)
        return;
    last.warnedSharedFolder = folder;
    Log::Warning("progress", "Another copy of the game is using the saves in ", folder,
                 "; whichever saves last replaces the other's progress");
    SaveNotices::Post(
        "Another copy of the game is running on the same saves. Whichever copy saves last replaces the "
        "other's progress.");
}

// Moves a file the latest load could not read out of the way; refuses while it may not be read.
Status ClearTheWayFor(const std::string& path) {
    LastLoad& last = Last();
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
    const Result<std::string> moved = Files::MoveAside(path, last.asideSuffix);
    if (!moved)
        return Status::Fail("cannot keep the save that could not be read: " + moved.Error());
    last.finding = Finding::Readable;
    Log::Warning("progress", "Kept the save that could not be read as ", *moved);
    return Status::Ok();
}

}  // namespace

std::string Save::Path() {
    return App::DataFolder() + "/Saved.data";
}

Status Save::SaveAll(const GData& /*gdata*/) {
    const std::string path = Path();
    // A fresh install has no data folder yet; without it the first save could never land.
    Status status = Files::CreateFolders(App::DataFolder());
    if (status) {
        WarnIfFolderShared();
        status = ClearTheWayFor(path);
    }
    if (status)
        status = Files::AtomicReplace(path, EncodeSaveStream(GData::Snapshot()));
    if (!status) {
        if (Files::Exists(path))
            Log::Error("progress", "Could not save to ", path,
                       "; the previous save is kept: ", status.Error());
        else
            Log::Error("progress", "Could not save to ", path, ": ", status.Error());
    }
    return status;
}

std::optional<SaveData> Save::LoadData() {
    const std::string path = Path();
    WarnIfFolderShared();
    if (!Files::Exists(path)) {
        // A first start has no save yet: nothing is wrong.
        Log::Info("progress", "Save file not found in ", path);
        FoundReadable(path);
        return std::nullopt;
    }
    if (Files::ReadForbidden(path)) {
        Log::Error("progress", "Could not read ", path, ": permission denied; no save replaces it");
        FoundForbidden(path);
        return std::nullopt;
    }
    const Result<std::vector<std::uint8_t>> bytes = Files::ReadPrefix(path, MaxReadBytes);
    if (!bytes) {
        Log::Error("progress", "Could not read ", path, ": ", bytes.Error());
        FoundUnreadable(path);
        return std::nullopt;
    }
    DecodedSave decoded = DecodeSaveStream(*bytes);
    if (decoded.failure == SaveDecodeFailure::Malformed) {
        Log::Error("progress", "Could not decode ", path, ": ", decoded.error);
    }
    if (!decoded.record) {
        FoundUnreadable(path);
        return std::nullopt;
    }
    FoundReadable(path);
    return std::move(decoded.record);
}

void Save::ForgetLoads() {
    Last() = LastLoad{};
}
