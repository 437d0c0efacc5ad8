#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

class Files {
public:
    [[nodiscard]] static bool Exists(const std::string& path);
    // Every read is bounded: a file longer than maxBytes is refused without reading it whole,
    // so a device or a huge file can never exhaust memory. The error names the path and the cap.
    static constexpr std::size_t DefaultMaxBytes = 16u * 1024u * 1024u;
    [[nodiscard]] static Result<std::vector<std::uint8_t>> ReadAll(const std::string& path,
                                                                   std::size_t maxBytes = DefaultMaxBytes);
    [[nodiscard]] static Result<std::string> ReadText(const std::string& path,
                                                      std::size_t maxBytes = DefaultMaxBytes);
    // The first bytes of a file, at most maxBytes; the rest is never read.
    [[nodiscard]] static Result<std::vector<std::uint8_t>> ReadPrefix(const std::string& path,
                                                                      std::size_t maxBytes);
    // Writes a temporary file beside the target, flushes and syncs it, renames it over the
    // target and syncs the folder. On any failure the old file is untouched and the
    // temporary file is removed.
    [[nodiscard]] static Status AtomicReplace(const std::string& path,
                                              const std::vector<std::uint8_t>& bytes);
    [[nodiscard]] static Status CreateFolders(const std::string& path);

    // Called with the path after every AtomicReplace that succeeded. A backend whose files
    // reach lasting storage only when told (the browser's) sets it; none by default.
    using ReplacedHook = void (*)(const std::string& path);
    static void SetReplacedHook(ReplacedHook hook);

    // For tests: the next AtomicReplace calls fail at the given stage, as a full disk would.
    enum class Fault { None, Write, Sync, Rename };
    static void InjectFaultForTesting(Fault fault);
};
