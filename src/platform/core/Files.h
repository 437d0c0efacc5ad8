#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
    // The file a path finally names: links followed, a relative one from the folder it lies
    // in. A path that names nothing yet is its own answer.
    [[nodiscard]] static Result<std::string> FollowLinks(const std::string& path);
    // True when the file is there but this process may not read it (its permissions).
    [[nodiscard]] static bool ReadForbidden(const std::string& path);

    // Why the path cannot hold a file that is replaced whole ("it is a named pipe, not a regular
    // file", "too many links in a row"...), or nothing when it can: a regular file, nothing there
    // yet, or a link that ends at one of those. Never opens the path, so it never blocks.
    [[nodiscard]] static std::optional<std::string> WhyNotReplaceable(const std::string& path);

    // Replaces what the path names, so no reader ever sees half a file:
    // - a regular file (or none yet): a temporary file of a name no other writer uses, in the
    //   same folder, is written, flushed, synced and renamed over it, then the folder is synced;
    // - a symbolic link: the same for the file it leads to, in that file's folder; the link stays.
    // Anything else (a folder, a device, a pipe, a socket, a link loop) is refused with the reason
    // and never opened: a pipe would block the writer until someone reads it, a device would
    // swallow the bytes. On any failure the old file is untouched and the temporary file removed.
    [[nodiscard]] static Status AtomicReplace(const std::string& path,
                                              const std::vector<std::uint8_t>& bytes);
    // For a file the user named (a report, a screenshot): a regular file as AtomicReplace does;
    // a pipe or a device written in place, opened without blocking. A pipe with no reader yet
    // is given PipeReaderWaitMs to get one, a reader that stops reading as long between two
    // writes, then the write fails.
    static constexpr int PipeReaderWaitMs = 2000;
    [[nodiscard]] static Status WriteNamedOutput(const std::string& path,
                                                 const std::vector<std::uint8_t>& bytes);
    // Gives the file (for a link, the file it leads to) the name of itself followed by suffix,
    // or by suffix, "-2", "-3"... when that name is taken: an earlier file is never replaced.
    // Returns the new name.
    [[nodiscard]] static Result<std::string> MoveAside(const std::string& path, const std::string& suffix);
    // Gives the file (for a link, the file it leads to) a second name as MoveAside would, and
    // keeps the first: the caller then replaces the file under its first name, so a file of that
    // name is there at every moment. Where links cannot be made, the second name gets a copy.
    [[nodiscard]] static Result<std::string> KeepAside(const std::string& path, const std::string& suffix);
    // Removes the temporary files AtomicReplace left in the folder when a writer was killed: names
    // it makes (NAME.tmp-PID-N) of a process that is gone, or of one that started after the file
    // was written (its number reused). Another running writer's file is never touched. Returns
    // the names removed.
    static std::vector<std::string> RemoveLeftoverTemporaries(const std::string& folder);
    // The time now in UTC as 20240131T235959Z, for names of files kept aside.
    [[nodiscard]] static std::string UtcStamp();
    [[nodiscard]] static Status CreateFolders(const std::string& path);

    // Called with the path of the file written after every AtomicReplace into a regular file
    // and every MoveAside that succeeded. A backend whose files reach lasting storage only when
    // told (the browser's) sets it; none by default.
    using ReplacedHook = void (*)(const std::string& path);
    static void SetReplacedHook(ReplacedHook hook);

    // For tests: the next AtomicReplace calls fail at the given stage, as a full disk would.
    enum class Fault { None, Write, Sync, Rename };
    static void InjectFaultForTesting(Fault fault);
};
