#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/core/App.h"
#include "platform/core/Files.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    // The iterator pair copies the characters as bytes, without a terminating zero.
    return {text.begin(), text.end()};
}

class FilesFolder : public testing::Test {
protected:
    void SetUp() override { folder = FreshTestFolder("heartrun-files"); }
    // Runs after a failed ASSERT too. The injected fault and the data folder are static state, so
    // both are set back before the next test.
    void TearDown() override {
        Files::InjectFaultForTesting(Files::Fault::None);
        App::SetDataFolder("");
        fs::remove_all(folder);
    }
    std::string folder;
};

}  // namespace

TEST_F(FilesFolder, ReplaceThroughALinkUpdatesTheTargetAndKeepsTheLink) {
    ASSERT_TRUE(Files::CreateFolders(folder + "/synced").IsOk());
    ASSERT_TRUE(Files::CreateFolders(folder + "/links").IsOk());
    struct Case {
        const char* name;
        std::string link;
        std::string leadsTo;  // as the link holds it
        bool targetExists;
    };
    const Case cases[] = {
        {"relative link", folder + "/links/relative", "../synced/relative", true},
        {"absolute link", folder + "/links/absolute", folder + "/synced/absolute", true},
        {"link to a file not there yet", folder + "/links/dangling", "../synced/dangling", false},
        {"link to a link", folder + "/links/second", "relative", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works out where the link leads, relative to the link's own folder. Appending an absolute
        // path replaces the left side, so the absolute case gives leadsTo unchanged.
        const std::string target = fs::path(c.link).parent_path() / c.leadsTo;
        // The order of the cases matters: the link to a link points at links/relative, which the
        // first case creates. The dangling target is left out on purpose, so the replace itself
        // has to create it.
        if (c.targetExists && !fs::exists(target)) {
            ASSERT_TRUE(Files::AtomicReplace(target, Bytes("old")).IsOk());
        }
        fs::create_symlink(c.leadsTo, c.link);

        // The case name serves as content, so a write that missed its target cannot pass with the
        // bytes of an earlier case.
        ASSERT_TRUE(Files::AtomicReplace(c.link, Bytes(c.name)).IsOk());

        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(fs::read_symlink(c.link), c.leadsTo);
        EXPECT_EQ(*Files::ReadAll(c.link), Bytes(c.name));
    }
    // Four writes leave three files, because the link to a link ends at synced/relative again.
    EXPECT_EQ(FolderEntries(folder + "/synced"),
              (std::vector<std::string>{"absolute", "dangling", "relative"}));
    EXPECT_EQ(FolderEntries(folder + "/links"),
              (std::vector<std::string>{"absolute", "dangling", "relative", "second"}));
}

TEST_F(FilesFolder, ReplaceKeepsWhoMayReadTheFile) {
    const std::string file = folder + "/private";
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("old")).IsOk());
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("new")).IsOk());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A pipe the user named for a report cannot be replaced by a file: whoever reads it gets the
// bytes, and it stays a pipe.
TEST_F(FilesFolder, NamedOutputIsWrittenIntoAPipeInPlace) {
    const std::string pipe = folder + "/report.fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        char chunk[256];
        for (ssize_t n = 0; fd >= 0 && (n = ::read(fd, chunk, sizeof chunk)) > 0;)
            received.append(chunk, static_cast<std::size_t>(n));
        if (fd >= 0)
            ::close(fd);
    });
    const Status written = Files::WriteNamedOutput(pipe, Bytes("{\"scene\": 0}\n"));
    reader.join();
    ASSERT_TRUE(written.IsOk()) << written.Error();
    EXPECT_EQ(received, "{\"scene\": 0}\n");
    struct stat info {};
    ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"report.fifo"});
}

// Nobody reads the pipe: the write gives up with the reason instead of waiting for ever.
TEST_F(FilesFolder, NamedOutputIntoAPipeNobodyReadsFails) {
    const std::string pipe = folder + "/report.fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const Status written = Files::WriteNamedOutput(pipe, Bytes("{}"));
    ASSERT_FALSE(written.IsOk());
    EXPECT_NE(written.Error().find("nothing reads from it"), std::string::npos) << written.Error();
}

// Root may rename over /dev/null, so a write that did not go in place would break the
// machine's: root writes into a null device of its own in the test folder instead.
TEST_F(FilesFolder, NamedOutputIsWrittenIntoADeviceInPlace) {
    const std::string device = ::geteuid() == 0 ? folder + "/null" : "/dev/null";
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    ASSERT_TRUE(Files::WriteNamedOutput(device, Bytes("nothing")).IsOk());
    struct stat info {};
    ASSERT_EQ(::lstat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A save or a settings file must be a file that can be replaced whole: a pipe would block the
// game in the open until someone read it, a device would keep nothing. Each is refused at
// once with the reason, and left as it was.
TEST_F(FilesFolder, ReplaceRefusesWhatIsNotARegularFile) {
    const std::string pipe = folder + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("pipe", folder + "/to-pipe");
    // Root may rename over /dev/null, so a fault here would break the machine's: root gets a
    // null device of its own in the test folder.
    const std::string device = ::geteuid() == 0 ? folder + "/null" : "/dev/null";
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    fs::create_symlink(device, folder + "/to-null");
    fs::create_symlink("loop-b", folder + "/loop-a");
    fs::create_symlink("loop-a", folder + "/loop-b");
    ASSERT_TRUE(Files::CreateFolders(folder + "/dir").IsOk());
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {pipe, "it is a named pipe, not a regular file"},
        {folder + "/to-pipe", "it is a link to " + pipe + ", a named pipe, not a regular file"},
        {folder + "/to-null", "it is a link to " + device + ", a device, not a regular file"},
        {device, "it is a device, not a regular file"},
        {folder + "/loop-a", "it is a link loop"},
        {folder + "/dir", "it is a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Status status = Files::AtomicReplace(c.path, Bytes("save"));
        ASSERT_FALSE(status.IsOk());
        EXPECT_EQ(status.Error().rfind("cannot write " + c.path + ": " + c.reason, 0), 0u) << status.Error();
        EXPECT_EQ(Files::WhyNotReplaceable(c.path).value_or("").rfind(c.reason, 0), 0u);
    }
    std::vector<std::string> untouched = {"dir", "loop-a", "loop-b", "pipe", "to-null", "to-pipe"};
    if (::geteuid() == 0)
        untouched.insert(untouched.begin() + 3, "null");
    EXPECT_EQ(FolderEntries(folder), untouched);
    EXPECT_TRUE(fs::is_empty(folder + "/dir"));
    for (const std::string& fine : {folder + "/none-yet", folder + "/dir/../plain"}) {
        EXPECT_FALSE(Files::WhyNotReplaceable(fine).has_value()) << fine;
        EXPECT_TRUE(Files::AtomicReplace(fine, Bytes("save")).IsOk()) << fine;
    }
}

TEST_F(FilesFolder, ReplaceRefusesAFolder) {
    ASSERT_TRUE(Files::CreateFolders(folder + "/Saved.data").IsOk());
    const Status status = Files::AtomicReplace(folder + "/Saved.data", Bytes("x"));
    EXPECT_FALSE(status.IsOk());
    EXPECT_TRUE(fs::is_directory(folder + "/Saved.data"));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Saved.data"});
}

// Another writer's temporary file (another copy of the game, or one killed mid-write) is never
// written into, renamed or removed.
TEST_F(FilesFolder, ReplaceNeverTouchesAnotherWritersTemporaryFile) {
    const std::string file = folder + "/Saved.data";
    const std::string theirs = file + ".tmp";
    // The other writer's file takes the plain .tmp name, the one a replace of Saved.data might
    // pick for itself.
    ASSERT_TRUE(Files::AtomicReplace(theirs, Bytes("half a save")).IsOk());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Files::AtomicReplace(file, Bytes("save " + std::to_string(i))).IsOk());
    // With the injected fault the replace fails part way. The file must keep the last good
    // content, "save 2", and the listing below must show no leftover of the failed attempt.
    Files::InjectFaultForTesting(Files::Fault::Sync);
    EXPECT_FALSE(Files::AtomicReplace(file, Bytes("lost")).IsOk());
    EXPECT_EQ(*Files::ReadAll(theirs), Bytes("half a save"));
    EXPECT_EQ(*Files::ReadAll(file), Bytes("save 2"));
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"Saved.data", "Saved.data.tmp"}));
}

TEST_F(FilesFolder, MoveAsideNeverReplacesAnEarlierFile) {
    const std::string file = folder + "/Saved.data";
    ASSERT_TRUE(Files::AtomicReplace(file + ".bad", Bytes("first")).IsOk());
    ASSERT_TRUE(Files::AtomicReplace(file + ".bad-2", Bytes("second")).IsOk());
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("third")).IsOk());

    const Result<std::string> moved = Files::MoveAside(file, ".bad");

    ASSERT_TRUE(moved.IsOk()) << moved.Error();
    // .bad and .bad-2 are taken, so the number goes on to the first free name, .bad-3.
    EXPECT_EQ(*moved, file + ".bad-3");
    EXPECT_EQ(*Files::ReadAll(file + ".bad"), Bytes("first"));
    EXPECT_EQ(*Files::ReadAll(file + ".bad-2"), Bytes("second"));
    EXPECT_EQ(*Files::ReadAll(file + ".bad-3"), Bytes("third"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(Files::MoveAside(file, ".bad").IsOk()) << "nothing left to move";
}

TEST_F(FilesFolder, MoveAsideThroughALinkMovesItsTargetAndKeepsTheLink) {
    ASSERT_TRUE(Files::CreateFolders(folder + "/synced").IsOk());
    ASSERT_TRUE(Files::AtomicReplace(folder + "/synced/Saved.data", Bytes("unreadable")).IsOk());
    fs::create_symlink("synced/Saved.data", folder + "/Saved.data");

    const Result<std::string> moved = Files::MoveAside(folder + "/Saved.data", ".kept");

    ASSERT_TRUE(moved.IsOk()) << moved.Error();
    // The new name stands beside the target in synced, not beside the link.
    EXPECT_EQ(*moved, folder + "/synced/Saved.data.kept");
    EXPECT_EQ(*Files::ReadAll(*moved), Bytes("unreadable"));
    // The link now leads nowhere; is_symlink still holds because it does not follow the link.
    EXPECT_TRUE(fs::is_symlink(folder + "/Saved.data"));
}

// The file is under both names until the caller replaces the first: no moment without it.
TEST_F(FilesFolder, KeepAsideKeepsTheFileUnderBothNames) {
    const std::string file = folder + "/Saved.data";
    ASSERT_TRUE(Files::AtomicReplace(file + ".kept", Bytes("earlier")).IsOk());
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("unreadable")).IsOk());

    const Result<std::string> kept = Files::KeepAside(file, ".kept");

    ASSERT_TRUE(kept.IsOk()) << kept.Error();
    EXPECT_EQ(*kept, file + ".kept-2");
    EXPECT_EQ(*Files::ReadAll(file), Bytes("unreadable"));
    EXPECT_EQ(*Files::ReadAll(*kept), Bytes("unreadable"));
    EXPECT_EQ(*Files::ReadAll(file + ".kept"), Bytes("earlier"));
    ASSERT_TRUE(Files::AtomicReplace(file, Bytes("new save")).IsOk());
    EXPECT_EQ(*Files::ReadAll(*kept), Bytes("unreadable")) << "replacing the first name leaves the second";
}

// Temporary files of writers that are gone go; one a live writer may still be writing stays,
// and so does every name the writer never makes.
TEST_F(FilesFolder, LeftoverTemporariesOfGoneWritersAreRemoved) {
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string live = std::to_string(::getppid());  // started before any file here
    const std::string save = folder + "/Saved.data";
    const std::vector<std::string> leftovers = {
        "Saved.data.tmp-" + std::to_string(gone) + "-3",
        "Saved.data.tmp-" + std::to_string(::getpid()) + "-1",  // an earlier process of this id
        "settings.json.tmp-" + live + "-9",                     // written before its writer started
    };
    const std::vector<std::string> kept = {
        "Saved.data",
        "Saved.data.tmp",
        "Saved.data.tmp-12-",
        "notes.tmp-x-1",
        "progress.json.tmp-" + live + "-2",
    };
    for (const std::string& name : leftovers)
        ASSERT_TRUE(Files::AtomicReplace(folder + "/" + name, Bytes("half")).IsOk());
    for (const std::string& name : kept)
        ASSERT_TRUE(Files::AtomicReplace(folder + "/" + name, Bytes("whole")).IsOk());
    const std::string older = folder + "/settings.json.tmp-" + live + "-9";
    struct timespec times[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, older.c_str(), times, 0), 0);
    ASSERT_TRUE(Files::CreateFolders(folder + "/Saved.data.tmp-" + std::to_string(gone) + "-4").IsOk());

    std::vector<std::string> expected = leftovers;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files::RemoveLeftoverTemporaries(folder), expected);

    std::vector<std::string> after = kept;
    after.push_back("Saved.data.tmp-" + std::to_string(gone) + "-4");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(FolderEntries(folder), after);
    EXPECT_TRUE(Files::RemoveLeftoverTemporaries(folder).empty());
}

TEST(Files, UtcStampReadsAsDateAndTime) {
    const std::string stamp = Files::UtcStamp();
    // The length is asserted first because the lines below index into the text. Eight digits, T at
    // index 8 and Z at index 15 leave six characters for the time.
    ASSERT_EQ(stamp.size(), 16u) << stamp;
    EXPECT_EQ(stamp[8], 'T');
    EXPECT_EQ(stamp.back(), 'Z');
    EXPECT_TRUE(std::all_of(stamp.begin(), stamp.begin() + 8, ::isdigit)) << stamp;
}

TEST_F(FilesFolder, DataFolderLockTellsASecondHolder) {
    App::SetDataFolder(folder);
    // Another process's hold, as an open file description of its own.
    const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    // flock locks belong to the open file description, so this one conflicts with the App's even
    // inside one process. Closing the descriptor releases it, which lets the next attempt succeed.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(App::LockDataFolder(), App::FolderLock::HeldByAnother);
    ::close(other);
    EXPECT_EQ(App::LockDataFolder(), App::FolderLock::Ours);
    EXPECT_EQ(App::LockDataFolder(), App::FolderLock::Ours) << "asking again keeps it";
    const int third = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // LOCK_NB makes the call fail at once instead of waiting for a lock this same process holds.
    EXPECT_NE(::flock(third, LOCK_EX | LOCK_NB), 0) << "ours holds others off";
    ::close(third);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{}) << "the lock adds no file";
    App::SetDataFolder(folder + "/not-there");
    EXPECT_EQ(App::LockDataFolder(), App::FolderLock::NotPossible);
}
