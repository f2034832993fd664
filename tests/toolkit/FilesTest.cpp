// Regular files, their locks and replacements as several processes meet them.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/Processes.h"
#include "toolkit/FileReplacement.h"
#include "toolkit/Leftovers.h"
#include "toolkit/RegularFile.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a folder of its own, named by process and test, emptied before and after.
// This keeps the child processes and concurrent runs apart.
struct Files : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("quadrivia-files-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // LockWait is shared by every RegularFile. A test that shortens it must not leave the next one
    // waiting less.
    tk::RegularFile::LockWait = std::chrono::milliseconds(10000);
    fs::remove_all(dir);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Reads in 256-byte pieces until Read gives 0 or less, so an error ends the text as the end of
  // the file would.
  static std::string ReadAll(tk::RegularFile& file) {
    std::string text;
    char buffer[256];
    for (long n; (n = file.Read(buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }
};

// A process waiting for the lock on a file that another replaces meanwhile ends up with the new
// file, locked: the lock on the old one, which nobody reads any more, is worth nothing.
TEST_F(Files, ALockGrantedOnAReplacedFileMovesToTheNewOne) {
  const fs::path path = dir / "shared.dat";
  std::ofstream(path) << "old";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child writes to the pipe only after Open succeeded, so the parent opens while the old
  // file's lock is held.
  const pid_t replacer = testproc::Start([&] {
    FileReplacement replacement;  // holds the old file's lock from here to the commit
    if (!replacement.Open(path.string())) return 1;
    char c = 1;
    if (::write(ready[1], &c, 1) != 1) return 2;
    ::usleep(300 * 1000);
    return replacement.Write("new", 3) && replacement.Commit() ? 0 : 3;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  tk::RegularFile file;
  // This Open waits about 300 ms for the commit, well under the default wait. It then reads "new",
  // not "old".
  ASSERT_TRUE(file.Open(path, tk::RegularFile::Access::Read, tk::FileLock::Shared)) << file.Error();
  EXPECT_EQ(ReadAll(file), "new");
  EXPECT_EQ(testproc::Finish(replacer), 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(Files, ALockHeldTooLongIsReportedInUse) {
  const fs::path path = dir / "held.dat";
  std::ofstream(path) << "x";
  const int fd = ::open(path.c_str(), O_RDONLY);
  // A flock on a separate open of the file conflicts even within one process, so it stands in for
  // another process's lock.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // another open file, as another process has it
  tk::RegularFile::LockWait = std::chrono::milliseconds(100);
  tk::RegularFile file;
  EXPECT_FALSE(file.Open(path, tk::RegularFile::Access::Read, tk::FileLock::Shared));
  // After 100 ms without the lock, Open gives up with EWOULDBLOCK.
  EXPECT_EQ(file.ErrorCode(), EWOULDBLOCK);
  EXPECT_EQ(file.Error(), "in use by another program");
  EXPECT_TRUE(file.Open(path, tk::RegularFile::Access::Read, tk::FileLock::None));  // reading alone may
  ::close(fd);
  // Closing fd releases its flock, so now even an exclusive lock is granted at once.
  EXPECT_TRUE(file.Open(path, tk::RegularFile::Access::Read, tk::FileLock::Exclusive));
}

TEST_F(Files, OnlyARegularFileIsOpenedAndNothingElseIsReplaced) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_directory(dir / "folder");
  // The link is followed: the error names what it points at, a device.
  fs::create_symlink("/dev/null", dir / "device");
  const struct {
    const char* name;
    const char* error;
  } cases[] = {{"fifo", "not a regular file (a FIFO)"},
               {"folder", "Is a directory"},
               {"device", "not a regular file (a device)"},
               {"missing", "No such file or directory"}};
  for (const auto& c : cases) {
    tk::RegularFile file;
    EXPECT_FALSE(file.Open(dir / c.name, tk::RegularFile::Access::Read, tk::FileLock::Shared)) << c.name;
    EXPECT_EQ(file.Error(), c.error);
    // The remaining checks run only for entries that exist.
    if (std::string(c.name) == "missing") continue;
    EXPECT_FALSE(file.Open(dir / c.name, tk::RegularFile::Access::Append, tk::FileLock::Exclusive)) << c.name;
    FileReplacement replacement;
    EXPECT_FALSE(replacement.Open((dir / c.name).string())) << c.name;
    EXPECT_EQ(replacement.Error(), c.error);
  }
  // The failed opens and replacements left the FIFO and the link as they were.
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_symlink(dir / "device"));
}

TEST_F(Files, TemporaryFileNamesCarryTheirMachineAndProcess) {
  // The name runs "." + file + "." + host + "-" + pid + "." + count + ".tmp". Dropping ".x." and
  // then the text from the last '-' leaves this machine's name.
  const std::string host = FileReplacement::TemporaryName("x", 1, 0).substr(3);  // host-1.0.tmp
  const std::string here = host.substr(0, host.rfind('-'));
  EXPECT_EQ(FileReplacement::OwnerOf(FileReplacement::TemporaryName("catalog.dat", 1234, 0)), 1234);
  // The file name may hold dots itself: the owner is read from the end.
  EXPECT_EQ(FileReplacement::OwnerOf(".a.b.c." + here + "-99.12.tmp"), 99);
  // Each of these breaks the pattern or names another machine: no leading dot, a wrong suffix, a
  // pid that is not a number or is too long, or a host that differs. OwnerOf gives 0 for them all.
  for (const std::string& other :
       {std::string("catalog.tmp"), std::string(".catalog.dat.tmp"), ".catalog.dat." + here + "-x.0.tmp",
        "." + here + "-5.0.tmp", ".a." + here + "-5.tmp", "a." + here + "-5.0.tmp", ".a." + here + "-5.0.tmpx",
        ".a." + here + "-12345678901.0.tmp", std::string(".catalog.dat.1234.0.tmp"),
        ".a." + here + "x-5.0.tmp", ".a.x" + here + "-5.0.tmp", std::string(".a.elsewhere-5.0.tmp")})
    EXPECT_EQ(FileReplacement::OwnerOf(other), 0) << other;

  FileReplacement replacement;
  ASSERT_TRUE(replacement.Open((dir / "picture.bmp").string()));
  const std::string mine = FileReplacement::TemporaryName("picture.bmp", ::getpid(), 0);
  EXPECT_TRUE(fs::exists(dir / mine));
  // Nothing is removed while the process owning the temporary still runs.
  EXPECT_EQ(tk::RemoveStaleTemporaryFiles(dir), 0);  // its process is at work
  replacement.Abandon();
  EXPECT_FALSE(fs::exists(dir / mine));

  // Another machine's file in a shared folder: its pid means nothing here, so it stays.
  const std::string gone = FileReplacement::TemporaryName("picture.bmp", testproc::GonePid(), 0);
  const std::string elsewhere = ".picture.bmp.another-machine-" + std::to_string(testproc::GonePid()) + ".0.tmp";
  std::ofstream(dir / gone) << "half a picture";
  std::ofstream(dir / elsewhere) << "a picture another machine is writing";
  // Only the file of this machine whose process is gone counts as stale.
  EXPECT_EQ(tk::RemoveStaleTemporaryFiles(dir), 1);
  EXPECT_FALSE(fs::exists(dir / gone));
  EXPECT_TRUE(fs::exists(dir / elsewhere));
}

}  // namespace
