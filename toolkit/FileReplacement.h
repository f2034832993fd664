#pragma once
// A new file that takes its name only once it is whole. The bytes go to a fresh temporary file
// beside the target; Commit flushes it to the disk and renames it over the target in one step,
// so the chosen name holds either its old content or the whole new file, never a part of one.
// A replacement that is not committed (a failure, or one given up) removes its temporary file.
//
// The target is the file the given name stands for: a symbolic link is followed, and the link
// stays and points at the new file. A file already there must be a regular file this process
// may write (a read-only one is not replaced); it stays locked (exclusive, see RegularFile)
// until the commit, so that replacements of one file by several processes take turns.
//
// Each process makes its temporary files under names of its own, ".<name>.<host>-<pid>.<n>.tmp",
// created exclusively (never through a name that exists, a link included), and removes only its
// own. A process killed before it could remove one leaves it behind; RemoveStaleTemporaryFiles
// (toolkit/Leftovers.h) removes those of processes that are gone. The host is in the name because
// a folder may be shared by several machines (a render farm's output folder, a home folder on a
// network file system): a pid means something only on the machine that gave it.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/RegularFile.h"

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Makes the temporary file for `path`. False, with Error() set, when it cannot be made or the
  // file there may not be replaced.
  bool Open(const std::string& path);
  // The same for a target the caller holds open and locked, having read it under that lock.
  bool Open(const tk::RegularFile& target);
  // False, with Error() set, when the bytes cannot be written; later calls then do nothing.
  bool Write(const void* data, std::size_t size);
  // Writes at `offset` of the new file, for content made out of order.
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  // Flushes, closes and renames the temporary file over the target.
  bool Commit();
  // The same, but only where no file has the target's name (nor takes it meanwhile): a file that
  // is missing is made without replacing one that another process made first (EEXIST then).
  bool CommitNew();
  // Removes the temporary file; the target stays as it was.
  void Abandon();

  // The file the new content will replace, symbolic links followed.
  const std::string& Target() const { return target_; }
  // The temporary file's path while it exists, for a writer that opens it by name (FFmpeg's
  // muxers read back what they wrote, to move an index to the front).
  const std::string& TemporaryPath() const { return temp_; }
  // The system's reason for the first failure, in plain words ("No space left on device", "the
  // file is read-only"), and its errno value.
  const std::string& Error() const { return error_; }
  int ErrorCode() const { return errorCode_; }

  // The name of temporary file `n` of process `pid` of this machine for a file named `fileName`.
  static std::string TemporaryName(const std::string& fileName, pid_t pid, int n);
  // The pid in the name of a temporary file made on this machine, or 0 for a name that is not
  // one, or one made on another machine (whose processes cannot be looked up here).
  static pid_t OwnerOf(const std::string& fileName);

  // When set, told each temporary file's path once it exists (`made` true) and again once it is
  // gone or has become the target (`made` false), so that a program can remove the ones left
  // when it is interrupted. Several may exist at once (a picture being written while the
  // settings are made).
  static inline void (*OnTemporary)(const char* path, bool made) = nullptr;

 private:
  bool Fail(int code, std::string why = {});
  bool MakeTemporary(mode_t mode);
  bool Flush();
  void Finished();

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  tk::RegularFile existing_;  // the file being replaced, locked, when Open(path) found one
  std::string error_;
  int errorCode_ = 0;
};
