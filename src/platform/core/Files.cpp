#include "platform/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Files::Fault injectedFault = Files::Fault::None;
Files::ReplacedHook replacedHook = nullptr;

std::string Describe(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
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
    while (bytes.size() <= limit && in) {
        const std::size_t want = std::min(sizeof chunk, limit + 1 - bytes.size());
        in.read(chunk, static_cast<std::streamsize>(want));
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        return Result<std::string>::Fail("cannot read " + path);
    return bytes;
}

std::string TooLong(const std::string& path, std::size_t maxBytes) {
    return path + " is longer than the " + std::to_string(maxBytes) + " bytes allowed";
}

}  // namespace

bool Files::Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Result<std::vector<std::uint8_t>> Files::ReadAll(const std::string& path, std::size_t maxBytes) {
    const Result<std::string> text = ReadBounded(path, maxBytes);
    if (!text)
        return Result<std::vector<std::uint8_t>>::Fail(text.Error());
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
    const std::size_t kept = std::min(text->size(), maxBytes);
    return std::vector<std::uint8_t>(text->begin(), text->begin() + static_cast<std::ptrdiff_t>(kept));
}

Status Files::CreateFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        return Status::Fail("cannot create " + path + ": " + error.message());
    return Status::Ok();
}

// The temporary file sits in the target's folder so the rename never crosses file systems,
// which is what makes the replacement atomic.
Status Files::AtomicReplace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const Fault fault = std::exchange(injectedFault, Fault::None);
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return Status::Fail(Describe("cannot create", temp));

    auto fail = [&](const std::string& message) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Status::Fail(message);
    };
    if (fault == Fault::Write) {
        errno = ENOSPC;
        return fail(Describe("cannot write", temp));
    }
    if (!WriteAll(fd, bytes))
        return fail(Describe("cannot write", temp));
    if (fault == Fault::Sync) {
        errno = EIO;
        return fail(Describe("cannot sync", temp));
    }
    if (::fsync(fd) != 0)
        return fail(Describe("cannot sync", temp));
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return Status::Fail(Describe("cannot close", temp));
    }
    if (fault == Fault::Rename) {
        ::unlink(temp.c_str());
        errno = EXDEV;
        return Status::Fail(Describe("cannot replace", path));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const Status status = Status::Fail(Describe("cannot replace", path));
        ::unlink(temp.c_str());
        return status;
    }
    // Without syncing the folder, a crash could forget the rename.
    const std::string folder = FolderOf(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (replacedHook != nullptr)
        replacedHook(path);
    return Status::Ok();
}

void Files::SetReplacedHook(ReplacedHook hook) {
    replacedHook = hook;
}

void Files::InjectFaultForTesting(Fault fault) {
    injectedFault = fault;
}
