#include "toolkit/RegularFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

namespace tk {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// How often Open looks again whether the file it opened is still the one the path names: a
// file replaced over and over by other processes could otherwise keep it going for ever.
constexpr int MostReopenings = 1000;

}  // namespace

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  for (int links = 0; links < 40; ++links) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
    if (n < 0) return p;
    if (static_cast<std::size_t>(n) >= link.size()) continue;  // changed meanwhile: read it again
    link.resize(static_cast<std::size_t>(n));
    const std::filesystem::path to(link);
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return {};
}

bool Writable(const std::filesystem::path& path, const struct stat& status) {
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a file";
}

bool RegularFile::Fail(int code) {
  Close();
  error_ = code;
  return false;
}

std::string RegularFile::Error() const {
  if (error_ == NotRegular) return "not a regular file (" + KindOfFile(foundType_) + ")";
  if (error_ == EWOULDBLOCK) return "in use by another program";
  if (error_ == ELOOP) return "too many symbolic links";
  return std::system_category().message(error_);
}

bool RegularFile::ReadOnly() const { return !Writable(target_, status_); }

void RegularFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RegularFile::Lock(FileLock lock) {
  const int operation = (lock == FileLock::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  const auto deadline = std::chrono::steady_clock::now() + LockWait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd_, operation) == 0) return true;
    if (errno == EINTR) continue;
    // A file system without locks (some network ones) cannot share them with anyone either.
    if (errno == ENOLCK || errno == EOPNOTSUPP) return true;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

bool RegularFile::Open(const std::filesystem::path& path, Access access, FileLock lock) {
  Close();
  error_ = 0;
  foundType_ = 0;
  for (int attempt = 0; attempt < MostReopenings; ++attempt) {
    target_ = FollowLinks(path);
    if (target_.empty()) return Fail(ELOOP);
    // Something other than a file is refused before it is opened: opening a device may do
    // something by itself.
    struct stat found {};
    if (::stat(target_.c_str(), &found) == 0 && !S_ISREG(found.st_mode)) {
      foundType_ = found.st_mode;
      return Fail(S_ISDIR(found.st_mode) ? EISDIR : NotRegular);
    }
    // O_NONBLOCK: should a FIFO take the file's place after all, the open does not wait for a
    // writer. O_NOFOLLOW: the link followed above has not been put back meanwhile.
    const int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    if (access == Access::Read) {
      fd_ = ::open(target_.c_str(), O_RDONLY | common);
    } else {
      fd_ = ::open(target_.c_str(), O_RDWR | O_APPEND | O_CREAT | common, 0666);
      if (fd_ < 0 && errno == EACCES)
        fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | common, 0666);
    }
    if (fd_ < 0) {
      if (errno == ELOOP) continue;  // a link has taken the file's place: follow it
      return Fail(errno);
    }
    if (::fstat(fd_, &status_) != 0) return Fail(errno);
    if (!S_ISREG(status_.st_mode)) {
      foundType_ = status_.st_mode;
      return Fail(S_ISDIR(status_.st_mode) ? EISDIR : NotRegular);
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    if (lock == FileLock::None) return true;
    if (!Lock(lock)) return Fail(errno == EWOULDBLOCK || errno == EINTR ? EWOULDBLOCK : errno);
    // While this process waited, another may have replaced the file: then the lock lies on a
    // file nobody reads any more.
    struct stat now {};
    if (::lstat(target_.c_str(), &now) == 0 && SameFile(now, status_)) {
      ::fstat(fd_, &status_);  // the size as it is under the lock
      return true;
    }
    Close();
  }
  return Fail(EWOULDBLOCK);
}

long RegularFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    error_ = errno;
    return -1;
  }
}

}  // namespace tk
