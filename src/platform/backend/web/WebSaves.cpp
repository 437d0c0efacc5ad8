#include "platform/backend/web/WebSaves.h"

#include <emscripten/emscripten.h>

#include "platform/core/Files.h"

namespace {
// The sync is asynchronous; its outcome is counted on the page's status (heartrun.saves).
// clang-format off
EM_JS(void, heartrun_sync_saves, (), {
    const status = Module.heartrunSaves;
    if (status.busy) {
        status.again = true;
        return;
    }
    status.busy = true;
    status.pending += 1;
    const run = function() {
        FS.syncfs(false, function(error) {
            if (error) {
                status.failed += 1;
                status.lastError = String(error);
                console.error('heartrun: saving to IndexedDB failed: ' + error);
                if (Module.onHeartrunSaveFailed) Module.onHeartrunSaveFailed(status.lastError);
            } else {
                status.synced += 1;
            }
            if (status.again) {
                status.again = false;
                run();
                return;
            }
            status.busy = false;
            status.pending -= 1;
        });
    };
    run();
});
// clang-format on

// Stores one file as the folder sync would, in a transaction opened right now: a save made
// while the tab closes is queued before the page goes, which a whole-folder sync (several
// round trips) would not be. Returns false when that cannot be done, and then the folder
// sync is the way.
// clang-format off
EM_JS(int, heartrun_store_file_now, (const char* pathText, const char* folderText), {
    const path = UTF8ToString(pathText);
    const db = IDBFS.dbs[UTF8ToString(folderText)];
    if (!db) return 0;
    const status = Module.heartrunSaves;
    try {
        const stat = FS.stat(path);
        const entry = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
        const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        transaction.objectStore(IDBFS.DB_STORE_NAME).put(entry, path);
        // Sent to the browser now, not when this turn of the page's event loop ends: a tab
        // closed right after the save keeps it.
        if (transaction.commit) transaction.commit();
        status.pending += 1;
        transaction.oncomplete = function() {
            status.pending -= 1;
            status.synced += 1;
        };
        transaction.onerror = transaction.onabort = function(event) {
            status.pending -= 1;
            status.failed += 1;
            status.lastError = String(transaction.error || 'aborted');
            console.error('heartrun: saving to IndexedDB failed: ' + status.lastError);
            if (Module.onHeartrunSaveFailed) Module.onHeartrunSaveFailed(status.lastError);
            if (event && event.preventDefault) event.preventDefault();
        };
        return 1;
    } catch (error) {
        return 0;
    }
});
// clang-format on

// A browser may clear a site's storage when the device runs short unless the site may keep
// it; the first save is when there is something to keep, so that is when the game asks.
// heartrun.saves().persistent: not asked, asking, granted, refused or unsupported.
// clang-format off
EM_JS(void, heartrun_ask_to_keep_saves, (), {
    const status = Module.heartrunSaves;
    if (status.persistent !== 'not asked') return;
    if (typeof navigator === 'undefined' || !navigator.storage || !navigator.storage.persist) {
        status.persistent = 'unsupported';
        return;
    }
    status.persistent = 'asking';
    navigator.storage.persisted()
        .then(function(already) { return already || navigator.storage.persist(); })
        .then(function(granted) { status.persistent = granted ? 'granted' : 'refused'; },
              function(error) { status.persistent = 'refused'; console.warn('heartrun: storage may be cleared: ' + error); });
});
// clang-format on

bool InsideFolder(const std::string& path) {
    const std::string folder = std::string(WebSaves::Folder) + "/";
    return path.compare(0, folder.size(), folder) == 0;
}

bool DirectlyInsideFolder(const std::string& path) {
    return InsideFolder(path) &&
           path.find('/', std::string(WebSaves::Folder).size() + 1) == std::string::npos;
}

void AfterReplace(const std::string& path) {
    if (!InsideFolder(path))
        return;
    heartrun_ask_to_keep_saves();
    // A file in a subfolder needs the folder entries too, which only the folder sync writes.
    if (DirectlyInsideFolder(path) && heartrun_store_file_now(path.c_str(), WebSaves::Folder) == 1)
        return;
    WebSaves::Sync();
}
}  // namespace

void WebSaves::Install() {
    Files::SetReplacedHook(AfterReplace);
}

void WebSaves::Sync() {
    heartrun_sync_saves();
}
