#pragma once
// The temporary files of replacements (FileReplacement's names) in a folder: none may outlive
// the operation that made it.

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "toolkit/FileReplacement.h"

inline std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder = ".") {
  std::vector<std::string> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (FileReplacement::OwnerOf(it->path().filename().string()) != 0)
      found.push_back(it->path().filename().string());
  std::sort(found.begin(), found.end());
  return found;
}
