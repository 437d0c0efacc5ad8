#include <cstdlib>

namespace {

// The software GL driver starts a rasteriser thread per core, and they live until the process
// ends. At exit the sanitizer builds' leak check stops every thread to read its stack, and
// with thirty of them on a loaded machine that stop has been seen to crash the check itself.
// Rasterising in the drawing thread renders the same pictures, no slower when the suite runs
// its tests side by side, and leaves one thread to stop. Set before main, so the driver and
// every program a test starts see it; a value set by hand is kept.
const bool threadsSet = [] {
    setenv("LP_NUM_THREADS", "0", 0);
    return true;
}();

}  // namespace
