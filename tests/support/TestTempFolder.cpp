#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Every temporary file of a test, and of the programs it starts, goes to the build's own
// folder, which the suite checks for leftovers once it has run. Set before main, so the
// test framework's temporary folder and the standard library's both see it; made here too,
// for a test program run by hand.
const bool folderSet = [] {
    std::error_code ignored;
    std::filesystem::create_directories(HEARTRUN_TEST_TEMP_FOLDER, ignored);
    setenv("TEST_TMPDIR", HEARTRUN_TEST_TEMP_FOLDER, 1);
    setenv("TMPDIR", HEARTRUN_TEST_TEMP_FOLDER, 1);
    return true;
}();

}  // namespace
