#pragma once

#include <string>

#include "platform/core/Result.h"

// A fresh folder under the system's temporary folder, removed with everything in it when the
// owner goes, whichever way the owner's work ended. Move-only: one owner removes it once.
class TemporaryFolder {
public:
    // `prefix` starts the folder's name; the rest is chosen so that no other folder is reused.
    [[nodiscard]] static Result<TemporaryFolder> Make(const std::string& prefix);

    TemporaryFolder(TemporaryFolder&& other) noexcept;
    TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    [[nodiscard]] const std::string& Path() const { return path; }

private:
    explicit TemporaryFolder(std::string made) : path(std::move(made)) {}
    void Remove();

    std::string path;  // empty once moved from
};
