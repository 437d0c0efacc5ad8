#pragma once

#include <string>

// The application as the game sees it: quitting, whether it is playing, and
// where its persistent data lives.
class App {
public:
    // Asks the running program to end; the quit notice reaches behaviours on active
    // objects once, before teardown.
    static void Quit();
    [[nodiscard]] static bool QuitRequested();
    static void ClearQuitRequest();

    // Whether the program may end itself: a browser tab cannot, so a quit control means nothing there.
    [[nodiscard]] static bool CanQuit();

    [[nodiscard]] static bool IsPlaying();
    static void SetPlaying(bool playing);

    // $HEARTRUN_DATA_DIR, else $XDG_DATA_HOME/heartrun, else ~/.local/share/heartrun,
    // unless SetDataFolder (from --data-dir) chose one.
    [[nodiscard]] static std::string DataFolder();
    static void SetDataFolder(std::string folder);

    // Whether the player can find the data folder's files: in a browser they live inside the
    // page's storage, so a path would mean nothing to them.
    [[nodiscard]] static bool DataFolderIsBrowsable();

    // An advisory lock on the data folder, held until the program ends or the folder changes,
    // so a second copy of the program on the same folder can tell. Asking again is cheap while
    // the lock is ours. NotPossible: no folder yet, or one that takes no lock.
    enum class FolderLock { Ours, HeldByAnother, NotPossible };
    [[nodiscard]] static FolderLock LockDataFolder();
};
