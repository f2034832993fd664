#pragma once
// A real full disk: a tiny tmpfs mounted on a fresh folder and filled up. Mounting needs the
// superuser (or a user allowed to mount); where it is not allowed, Mounted() is false and Why()
// says so, for the test to skip with.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& name) {
    folder_ = std::filesystem::temp_directory_path() /
              ("quadrivia-tmpfs-" + std::to_string(::getpid()) + "-" + name);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0777") != 0) {
      why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      std::filesystem::remove(folder_, ec);
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::filesystem::path& Folder() const { return folder_; }

  // Takes every free block with a file of its own; files that exist stay readable.
  void Fill() const {
    std::ofstream filler(folder_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_;
};
