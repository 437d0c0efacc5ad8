#include "platform/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stays set until the next AtomicReplace takes it and puts None back.
Files::Fault injectedFault = Files::Fault::None;
Files::ReplacedHook replacedHook = nullptr;

// Reads errno, so it must run before any call that could change it, such as the close or unlink of
// a clean-up.
std::string Describe(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// A bare name has an empty parent, which open would refuse: "a.json" gives "." and "saves/a.json"
// gives "saves".
std::string FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// One write may take fewer bytes than asked, so the loop goes on from where it stopped: of 100
// bytes with 60 taken, the next call offers the last 40. With no bytes it succeeds without a call.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal came before anything was written; the same range is offered again.
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads up to limit + 1 bytes: one more than allowed tells a file that is too long apart
// from one that is exactly as long as allowed, without reading the rest of it.
Result<std::string> ReadBounded(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Result<std::string>::Fail("cannot open " + path);
    std::string bytes;
    char chunk[64 * 1024];
    // With a limit of 10 and a file of 25 bytes, the first read asks for 11, and 11 > 10 ends the
    // loop.
    while (bytes.size() <= limit && in) {
        const std::size_t want = std::min(sizeof chunk, limit + 1 - bytes.size());
        in.read(chunk, static_cast<std::streamsize>(want));
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end of the file sets eof and fail but not bad, so a short file is no error.
    if (in.bad())
        return Result<std::string>::Fail("cannot read " + path);
    return bytes;
}

// The last pass must find something that is not a link, so FollowLinks resolves up to 39 links in
// a row.
constexpr int MaxLinkHops = 40;
constexpr int MaxAsideNames = 1000;
constexpr int MaxTemporaryAttempts = 100;
// Names temporary files apart within one process; the process id parts them between processes.
unsigned long temporaryCounter = 0;

// Reports nothing back: by the time it runs the new name is already in place, and the caller's
// operation counts as done.
void SyncFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Exclusive creation: a name another writer (another copy of the program) holds is never
// shared, so two writers can never write into or rename each other's half-written file.
int CreateTemporary(const std::string& target, std::string& temp) {
    for (int attempt = 0; attempt < MaxTemporaryAttempts; ++attempt) {
        // For a.json in process 42 with the counter at 0, the first name tried is a.json.tmp-42-1.
        temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++temporaryCounter);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a taken name is worth another try; other errors go to the caller with errno still
        // set.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The temporary file sits in the target's folder so the rename never crosses file systems,
// which is what makes the replacement atomic.
Status ReplaceRegular(const std::string& target, const std::vector<std::uint8_t>& bytes, Files::Fault fault,
                      std::optional<mode_t> keptMode) {
    std::string temp;
    const int fd = CreateTemporary(target, temp);
    if (fd < 0)
        return Status::Fail(Describe("cannot create", temp));

    // Callers build the message before this runs, so the close and unlink here cannot change the
    // errno it describes.
    auto fail = [&](const std::string& message) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Status::Fail(message);
    };
    // The replacement keeps who may read it: a save made private stays private.
    if (keptMode && ::fchmod(fd, *keptMode) != 0)
        return fail(Describe("cannot set the permissions of", temp));
    // An injected stage has no failed system call behind it, so it sets the errno that Describe
    // will read.
    if (fault == Files::Fault::Write) {
        errno = ENOSPC;
        return fail(Describe("cannot write", temp));
    }
    if (!WriteAll(fd, bytes))
        return fail(Describe("cannot write", temp));
    if (fault == Files::Fault::Sync) {
        errno = EIO;
        return fail(Describe("cannot sync", temp));
    }
    // The bytes must be on disk before the rename, or a crash could leave the target's name on an
    // empty or partial file.
    if (::fsync(fd) != 0)
        return fail(Describe("cannot sync", temp));
    // From here on fail can't be used, as it would close fd a second time. The status is built
    // before unlink, which may change errno.
    if (::close(fd) != 0) {
        const Status status = Status::Fail(Describe("cannot close", temp));
        ::unlink(temp.c_str());
        return status;
    }
    if (fault == Files::Fault::Rename) {
        ::unlink(temp.c_str());
        // Set after the unlink, which could overwrite it.
        errno = EXDEV;
        return Status::Fail(Describe("cannot replace", target));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const Status status = Status::Fail(Describe("cannot replace", target));
        ::unlink(temp.c_str());
        return status;
    }
    // Without syncing the folder, a crash could forget the rename.
    SyncFolderOf(target);
    if (replacedHook != nullptr)
        replacedHook(target);
    return Status::Ok();
}

bool WaitToWrite(int fd) {
    pollfd watched{fd, POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, Files::PipeReaderWaitMs);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// A pipe opened for writing before anyone reads it fails at once (ENXIO) when opened without
// blocking; a reader started beside the game is given a moment to open its end.
int OpenWithoutBlocking(const std::string& target) {
    constexpr int StepMs = 10;
    for (int waited = 0;; waited += StepMs) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0 || errno != ENXIO || waited >= Files::PipeReaderWaitMs)
            return fd;
        ::poll(nullptr, 0, StepMs);
    }
}

// A device or a pipe has no folder entry to swap; what it does with the bytes is its own.
Status WriteInPlace(const std::string& target, const std::vector<std::uint8_t>& bytes) {
    const int fd = OpenWithoutBlocking(target);
    if (fd < 0)
        return Status::Fail(errno == ENXIO ? "cannot write " + target + ": nothing reads from it"
                                           : Describe("cannot open", target));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN && WaitToWrite(fd))
            continue;
        const Status status =
            Status::Fail(errno == EAGAIN ? "cannot write " + target + ": its reader stopped reading"
                                         : Describe("cannot write", target));
        ::close(fd);
        return status;
    }
    if (::close(fd) != 0)
        return Status::Fail(Describe("cannot close", target));
    return Status::Ok();
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

// Where hard links are not to be had (some removable media, the browser's file system).
bool LinksUnsupported(int error) {
    // On these errors MoveAside checks the name itself and renames; on others, apart from a taken
    // name, it gives up.
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV;
}

// The n-th name a file set aside may take: NAME.SUFFIX, then NAME.SUFFIX-2, -3…
std::string AsideName(const std::string& from, const std::string& suffix, int n) {
    return from + suffix + (n == 1 ? std::string() : "-" + std::to_string(n));
}

std::string EveryAsideNameTaken(const char* verb, const std::string& from, const std::string& suffix) {
    return std::string("cannot ") + verb + " " + from + ": every name up to " +
           AsideName(from, suffix, MaxAsideNames) + " is taken";
}

// Both ways of moving, by link and by rename, end here, so each syncs the folder before the hook
// hears of the new name.
Result<std::string> Moved(const std::string& to) {
    SyncFolderOf(to);
    if (replacedHook != nullptr)
        replacedHook(to);
    return to;
}

std::string TooLong(const std::string& path, std::size_t maxBytes) {
    return path + " is longer than the " + std::to_string(maxBytes) + " bytes allowed";
}

}  // namespace

bool Files::Exists(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file counts, while a folder, a device or a
    // dangling link does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Result<std::vector<std::uint8_t>> Files::ReadAll(const std::string& path, std::size_t maxBytes) {
    const Result<std::string> text = ReadBounded(path, maxBytes);
    if (!text)
        return Result<std::vector<std::uint8_t>>::Fail(text.Error());
    // Only a file over the limit yields maxBytes + 1 bytes; one of exactly maxBytes passes.
    if (text->size() > maxBytes)
        return Result<std::vector<std::uint8_t>>::Fail(TooLong(path, maxBytes));
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

Result<std::string> Files::ReadText(const std::string& path, std::size_t maxBytes) {
    Result<std::string> text = ReadBounded(path, maxBytes);
    if (text && text->size() > maxBytes)
        return Result<std::string>::Fail(TooLong(path, maxBytes));
    return text;
}

Result<std::vector<std::uint8_t>> Files::ReadPrefix(const std::string& path, std::size_t maxBytes) {
    const Result<std::string> text = ReadBounded(path, maxBytes);
    if (!text)
        return Result<std::vector<std::uint8_t>>::Fail(text.Error());
    // ReadBounded may return one byte more than maxBytes; here that is no error and the byte is
    // dropped.
    const std::size_t kept = std::min(text->size(), maxBytes);
    return std::vector<std::uint8_t>(text->begin(), text->begin() + static_cast<std::ptrdiff_t>(kept));
}

Status Files::CreateFolders(const std::string& path) {
    std::error_code error;
    // Folders that already exist are not an error, so this can be called before each write.
    std::filesystem::create_directories(path, error);
    if (error)
        return Status::Fail("cannot create " + path + ": " + error.message());
    return Status::Ok();
}

Result<std::string> Files::FollowLinks(const std::string& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        // lstat looks at the link itself, where stat would look through it. Its failure, as for a
        // name not there yet, also ends the walk with the path reached so far.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current.string();
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error)
            return Result<std::string>::Fail("cannot follow the link " + current.string() + ": " +
                                             error.message());
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return Result<std::string>::Fail(path + ": too many links in a row");
}

bool Files::ReadForbidden(const std::string& path) {
    // Without O_NONBLOCK, opening a pipe that has no writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // Other errors, such as a missing file, give false, so false does not mean the file can be
    // read.
    return errno == EACCES || errno == EPERM;
}

std::optional<std::string> Files::WhyNotReplaceable(const std::string& path) {
    const Result<std::string> resolved = FollowLinks(path);
    if (!resolved)
        return "it is a link loop, or a chain of more than " + std::to_string(MaxLinkHops) + " links";
    struct stat info {};
    // Missing, or not to be looked at: the write itself says why it fails, if it does.
    if (::lstat(resolved->c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    const std::string kind = KindOf(info.st_mode);
    if (*resolved == path)
        return "it is " + kind + ", not a regular file";
    return "it is a link to " + *resolved + ", " + kind + ", not a regular file";
}

Status Files::AtomicReplace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const Fault fault = std::exchange(injectedFault, Fault::None);
    if (const std::optional<std::string> refused = WhyNotReplaceable(path))
        return Status::Fail("cannot write " + path + ": " + *refused);
    const Result<std::string> resolved = FollowLinks(path);
    if (!resolved)
        return resolved.ToStatus();
    const std::string& target = *resolved;
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0)
        return ReplaceRegular(target, bytes, fault, std::nullopt);
    return ReplaceRegular(target, bytes, fault, info.st_mode & 07777);
}

Status Files::WriteNamedOutput(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const Result<std::string> resolved = FollowLinks(path);
    if (!resolved)
        return AtomicReplace(path, bytes);  // refuses the loop with the reason
    struct stat info {};
    if (::stat(resolved->c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return WriteInPlace(*resolved, bytes);
    return AtomicReplace(path, bytes);
}

Result<std::string> Files::MoveAside(const std::string& path, const std::string& suffix) {
    const Result<std::string> resolved = FollowLinks(path);
    if (!resolved)
        return resolved;
    const std::string& from = *resolved;
    for (int n = 1; n <= MaxAsideNames; ++n) {
        const std::string to = AsideName(from, suffix, n);
        // A hard link refuses a name that is taken, with no window in which two movers could
        // both think it free; a rename would silently replace it.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return Moved(to);
        }
        if (errno == EEXIST)
            continue;
        if (!LinksUnsupported(errno))
            return Result<std::string>::Fail(Describe("cannot move aside", from));
        struct stat info {};
        if (::lstat(to.c_str(), &info) == 0)
            continue;
        if (::rename(from.c_str(), to.c_str()) == 0)
            return Moved(to);
        return Result<std::string>::Fail(Describe("cannot move aside", from));
    }
    return Result<std::string>::Fail(EveryAsideNameTaken("move aside", from, suffix));
}

namespace {

// The bytes of one file under a new name that must not exist yet, synced.
Status CopyToNew(const std::string& from, const std::string& to) {
    const Result<std::string> bytes = ReadBounded(from, Files::DefaultMaxBytes);
    if (!bytes)
        return bytes.ToStatus();
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Status::Fail(Describe("cannot create", to));
    const bool written =
        WriteAll(fd, std::vector<std::uint8_t>(bytes->begin(), bytes->end())) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(to.c_str());
        return Status::Fail(Describe("cannot write", to));
    }
    return Status::Ok();
}

// NAME.tmp-PID-N, as CreateTemporary names them: the process id, or none for another name.
std::optional<pid_t> WriterOfTemporary(const std::string& name) {
    const std::size_t mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark == 0)
        return std::nullopt;
    const std::string rest = name.substr(mark + 5);
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size() || rest.size() > 40)
        return std::nullopt;
    const auto digits = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
        return std::nullopt;
    return static_cast<pid_t>(std::stoll(rest.substr(0, dash)));
}

// When a process started, in seconds since the epoch, from the kernel's own account (Linux):
// its start in clock ticks after boot, and the boot's time.
std::optional<double> ProcessStart(pid_t process) {
    const Result<std::string> stat = ReadBounded("/proc/" + std::to_string(process) + "/stat", 4096);
    const Result<std::string> system = ReadBounded("/proc/stat", 1u << 20);
    if (!stat || !system)
        return std::nullopt;
    // The program's name, in brackets, may hold spaces: the fields counted start after it.
    const std::size_t named = stat->rfind(')');
    const std::size_t boot = system->find("\nbtime ");
    if (named == std::string::npos || boot == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat->substr(named + 1));
    std::string field;
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    char* end = nullptr;
    const double ticks = std::strtod(field.c_str(), &end);
    const double bootTime = std::strtod(system->c_str() + boot + 7, nullptr);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!fields || end == field.c_str() || perSecond <= 0 || bootTime <= 0.0)
        return std::nullopt;
    return bootTime + ticks / static_cast<double>(perSecond);
}

// Whether the process that wrote a file of that time may still be writing it.
bool MayStillBeWriting(pid_t writer, const struct stat& file) {
    // This process has written nothing yet when it looks: the file is an earlier one's.
    if (writer == ::getpid())
        return false;
    if (::kill(writer, 0) != 0 && errno == ESRCH)
        return false;
    const std::optional<double> started = ProcessStart(writer);
    if (!started)
        return true;  // no way to tell: it may be a live writer
    // Two seconds of slack for the clocks' rounding: only a file clearly older than the
    // process is another's.
    return static_cast<double>(file.st_mtime) + 2.0 >= *started;
}

}  // namespace

Result<std::string> Files::KeepAside(const std::string& path, const std::string& suffix) {
    const Result<std::string> resolved = FollowLinks(path);
    if (!resolved)
        return resolved;
    const std::string& from = *resolved;
    for (int n = 1; n <= MaxAsideNames; ++n) {
        const std::string to = AsideName(from, suffix, n);
        if (::link(from.c_str(), to.c_str()) == 0)
            return Moved(to);
        if (errno == EEXIST)
            continue;
        if (!LinksUnsupported(errno))
            return Result<std::string>::Fail(Describe("cannot keep aside", from));
        const Status copied = CopyToNew(from, to);
        if (copied)
            return Moved(to);
        if (errno == EEXIST)
            continue;
        return Result<std::string>::Fail("cannot keep aside " + from + ": " + copied.Error());
    }
    return Result<std::string>::Fail(EveryAsideNameTaken("keep aside", from, suffix));
}

std::vector<std::string> Files::RemoveLeftoverTemporaries(const std::string& folder) {
    std::vector<std::string> removed;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::optional<pid_t> writer = WriterOfTemporary(name);
        struct stat info {};
        if (!writer || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (MayStillBeWriting(*writer, info))
            continue;
        if (::unlink(entry.path().c_str()) == 0)
            removed.push_back(name);
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

std::string Files::UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32] = {};
    // The result is 16 characters long, well within the buffer, and its fixed width makes stamps
    // sort by time as plain text.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

void Files::SetReplacedHook(ReplacedHook hook) {
    replacedHook = hook;
}

void Files::InjectFaultForTesting(Fault fault) {
    injectedFault = fault;
}
