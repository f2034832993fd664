#pragma once
// A file that must be an ordinary file on the disk: the program's settings, its catalogue, a
// picture it replaces. A FIFO, a device or a folder standing in its place is refused at once:
// the open never waits for a writer that will not come, and nothing is read from a device that
// never ends.
//
// Several copies of the program may work in one folder (two windows, a window and
// quadrivia-render), so a file can be locked against the others: shared to read it, exclusive
// to append to it or to replace it. The locks are advisory (flock) and lie on the file itself.
// A replacement is a new file renamed over the old one, so a lock granted on the old file after
// the rename is worthless: Open then gives it up and opens and locks the new file instead.

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tk {

enum class FileLock { None, Shared, Exclusive };

class RegularFile {
 public:
  enum class Access {
    Read,    // reading only
    Append,  // reading and appending (or appending only, for a file that cannot be read);
             // an absent file is created
  };

  // How long Open waits for a lock another process holds before it gives up with EWOULDBLOCK.
  static inline std::chrono::milliseconds LockWait{10000};

  RegularFile() = default;
  ~RegularFile() { Close(); }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Opens the file `path` names, following symbolic links. False, with ErrorCode() and Error()
  // saying why, when it cannot be opened, is not a regular file, or stays locked by another
  // process for longer than LockWait.
  bool Open(const std::filesystem::path& path, Access access, FileLock lock);
  // Closes the file, which gives up its lock.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  int Descriptor() const { return fd_; }
  // The file itself, symbolic links followed: where a replacement of it goes.
  const std::filesystem::path& Target() const { return target_; }
  const struct stat& Status() const { return status_; }
  std::uint64_t Size() const { return static_cast<std::uint64_t>(status_.st_size); }
  // Nobody may write it (no write permission at all, even for the superuser, who ignores
  // permissions), or this process may not.
  bool ReadOnly() const;

  // Up to `size` bytes from the current position; 0 at the end, -1 (with the error kept) when
  // the read fails.
  long Read(char* buffer, std::size_t size);

  // errno's value for the last failure; NotRegular for something other than a regular file.
  int ErrorCode() const { return error_; }
  // The last failure in plain words: "No such file or directory", "Is a directory", "not a
  // regular file (a FIFO)", "in use by another program".
  std::string Error() const;

  // ErrorCode() of a FIFO, a device or a socket in the file's place (a folder gives EISDIR).
  static constexpr int NotRegular = -1;

 private:
  bool Fail(int code);
  bool Lock(FileLock lock);

  int fd_ = -1;
  std::filesystem::path target_;
  struct stat status_ {};
  int error_ = 0;
  mode_t foundType_ = 0;
};

// The path a chain of symbolic links ends at: `path` itself when it is no link. The last name
// need not exist (a link may point at a file not made yet). Empty after 40 links, a loop.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// Whether a file of this status may be written by this process (see RegularFile::ReadOnly).
bool Writable(const std::filesystem::path& path, const struct stat& status);

// What kind of thing stands where a regular file was wanted, for messages: "a folder", "a FIFO"...
std::string KindOfFile(mode_t mode);

}  // namespace tk
