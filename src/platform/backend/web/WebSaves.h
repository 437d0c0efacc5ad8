#pragma once

#include <string>

// Saves in the browser live in a folder backed by IndexedDB (mounted and loaded before the
// program starts, see heartrun-pre.js). Writes land in memory first; this copies each file
// replaced or moved aside in that folder to IndexedDB at once, so a closed tab loses nothing saved.
class WebSaves {
public:
    // The mounted folder; App::DataFolder() points here on the web.
    static constexpr const char* Folder = "/heartrun";
    // Hooks into Files so every replaced file under Folder is synced.
    static void Install();
    // Starts a sync now (one runs at a time; requests meanwhile make one more afterwards).
    static void Sync();
};
