#include "toolkit/FileReplacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* TemporarySuffix = ".tmp";

// So that a rename survives a crash as well as the data it names.
void SyncFolderOf(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// This machine's name as it stands in temporary names: letters, digits, '-' and '_' only (a dot
// would end the field), at most 64 of them.
const std::string& Machine() {
  static const std::string machine = [] {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    std::string tag;
    for (const char* c = name; *c != '\0' && tag.size() < 64; ++c) {
      const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-';
      tag += plain ? *c : '_';
    }
    return tag.empty() ? std::string("localhost") : tag;
  }();
  return machine;
}

}  // namespace

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::Fail(int code, std::string why) {
  if (error_.empty()) {
    errorCode_ = code;
    error_ = why.empty() ? std::system_category().message(code) : std::move(why);
  }
  Abandon();
  return false;
}

bool FileReplacement::Open(const std::string& path) {
  Abandon();
  error_.clear();
  errorCode_ = 0;
  const std::filesystem::path given(path);
  const std::string base = given.filename().string();
  if (base.empty() || base == "." || base == "..") return Fail(EISDIR);
  const std::filesystem::path target = tk::FollowLinks(given);
  if (target.empty()) return Fail(ELOOP);
  target_ = target.string();
  struct stat st {};
  if (::lstat(target_.c_str(), &st) != 0) {
    if (errno != ENOENT) return Fail(errno);
    return MakeTemporary(0666);  // a new file: the umask decides
  }
  if (!existing_.Open(target, tk::RegularFile::Access::Read, tk::FileLock::Exclusive)) {
    if (existing_.ErrorCode() == ENOENT) return MakeTemporary(0666);  // gone meanwhile
    return Fail(existing_.ErrorCode() == tk::RegularFile::NotRegular ? EINVAL : existing_.ErrorCode(),
                existing_.Error());
  }
  if (existing_.ReadOnly()) return Fail(EACCES, "the file is read-only");
  return MakeTemporary(existing_.Status().st_mode);
}

bool FileReplacement::Open(const tk::RegularFile& target) {
  Abandon();
  error_.clear();
  errorCode_ = 0;
  target_ = target.Target().string();
  if (target.ReadOnly()) return Fail(EACCES, "the file is read-only");
  return MakeTemporary(target.Status().st_mode);
}

bool FileReplacement::MakeTemporary(mode_t mode) {
  const std::filesystem::path target(target_);
  // A fresh name beside the target: the rename then stays inside one file system, where it
  // replaces the target in one step. O_EXCL never reuses a file that happens to exist, and
  // O_NOFOLLOW never writes through a link planted under the name.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = (target.parent_path() / TemporaryName(target.filename().string(), ::getpid(), attempt)).string();
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      // A replaced file keeps its permissions.
      if (existing_.IsOpen()) (void)::fchmod(fd_, mode & 07777);
      if (OnTemporary) OnTemporary(temp_.c_str(), true);
      return true;
    }
    if (errno != EEXIST) {
      temp_.clear();
      return Fail(errno);
    }
  }
  temp_.clear();
  return Fail(EEXIST);
}

bool FileReplacement::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool FileReplacement::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool FileReplacement::Flush() {
  if (fd_ < 0) return false;
  // On the disk before it takes the target's name, so a crash cannot leave a short file there.
  // EINVAL: a file system without synchronisation, where there is nothing to wait for.
  if (::fsync(fd_) != 0 && errno != EINVAL) return Fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return Fail(errno);
  return true;
}

void FileReplacement::Finished() {
  if (OnTemporary) OnTemporary(temp_.c_str(), false);
  temp_.clear();
  SyncFolderOf(target_);
  existing_.Close();
}

bool FileReplacement::Commit() {
  if (!Flush()) return false;
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(errno);
  Finished();
  return true;
}

bool FileReplacement::CommitNew() {
  if (!Flush()) return false;
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return Fail(errno);
    // A file system that cannot rename so: a second name for the file is made only where
    // none is, just as well.
    if (::link(temp_.c_str(), target_.c_str()) != 0) return Fail(errno);
    ::unlink(temp_.c_str());
  }
  Finished();
  return true;
}

void FileReplacement::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    if (OnTemporary) OnTemporary(temp_.c_str(), false);
  }
  temp_.clear();
  existing_.Close();
}

std::string FileReplacement::TemporaryName(const std::string& fileName, pid_t pid, int n) {
  std::string name(1, '.');
  name.append(fileName, 0, 200)
      .append(1, '.')
      .append(Machine())
      .append(1, '-')
      .append(std::to_string(pid))
      .append(1, '.')
      .append(std::to_string(n))
      .append(TemporarySuffix);
  return name;
}

pid_t FileReplacement::OwnerOf(const std::string& name) {
  // "." name "." host "-" pid "." n ".tmp", the name not empty.
  const std::size_t suffix = std::char_traits<char>::length(TemporarySuffix);
  if (name.size() < 1 + 1 + 4 + 2 + suffix || name[0] != '.' ||
      name.compare(name.size() - suffix, suffix, TemporarySuffix) != 0)
    return 0;
  const std::string rest = name.substr(1, name.size() - 1 - suffix);  // name.host-pid.n
  const std::size_t lastDot = rest.rfind('.');
  if (lastDot == std::string::npos || lastDot == 0 || !AllDigits(rest.substr(lastDot + 1))) return 0;
  const std::size_t ownerDot = rest.rfind('.', lastDot - 1);
  if (ownerDot == std::string::npos || ownerDot == 0) return 0;
  const std::string owner = rest.substr(ownerDot + 1, lastDot - ownerDot - 1);  // host-pid
  const std::size_t dash = owner.rfind('-');
  if (dash == std::string::npos || owner.compare(0, dash, Machine()) != 0 || dash != Machine().size()) return 0;
  const std::string pid = owner.substr(dash + 1);
  if (!AllDigits(pid) || pid.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(pid));
}
