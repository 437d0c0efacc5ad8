#include "platform/backend/web/WebSaves.h"

#include <emscripten/emscripten.h>

#include "platform/core/Files.h"

namespace {
// The sync is asynchronous; its outcome is counted on the page's status (heartrun.saves).
EM_JS(void, heartrun_sync_saves, (), {
    const status = Module.heartrunSaves;
    if (status.busy) {
        status.again = true;
        return;
    }
    status.busy = true;
    const run = function() {
        FS.syncfs(false, function(error) {
            if (error) {
                status.failed += 1;
                status.lastError = String(error);
                console.error('heartrun: saving to IndexedDB failed: ' + error);
            } else {
                status.synced += 1;
            }
            if (status.again) {
                status.again = false;
                run();
                return;
            }
            status.busy = false;
        });
    };
    run();
});

bool InsideFolder(const std::string& path) {
    const std::string folder = std::string(WebSaves::Folder) + "/";
    return path.compare(0, folder.size(), folder) == 0;
}

void AfterReplace(const std::string& path) {
    if (InsideFolder(path)) WebSaves::Sync();
}
}  // namespace

void WebSaves::Install() { Files::SetReplacedHook(AfterReplace); }

void WebSaves::Sync() { heartrun_sync_saves(); }
