#include "solver/TemporaryFolder.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

Result<TemporaryFolder> TemporaryFolder::Make(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return Result<TemporaryFolder>::Fail("no temporary folder: " + error.message());
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        return Result<TemporaryFolder>::Fail("cannot make a folder in " + base.string());
    return TemporaryFolder(std::move(pattern));
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept : path(std::move(other.path)) {
    other.path.clear();
}

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        path = std::move(other.path);
        other.path.clear();
    }
    return *this;
}

TemporaryFolder::~TemporaryFolder() {
    Remove();
}

void TemporaryFolder::Remove() {
    if (path.empty())
        return;
    // Nothing is left to tell at this point; a folder that will not go is the system's to clear.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    path.clear();
}
