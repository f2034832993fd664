/*
 * Builds the names of output files: a suffix put between a path's stem and its extension, a
 * zero-padded frame number, and a theme name with unsafe characters turned into _.
 */
#include "render/FileNames.h"

#include <filesystem>

namespace render {

std::string WithSuffix(const std::string& path, const std::string& suffix) {
  const std::filesystem::path p(path);
  return (p.parent_path() / (p.stem().string() + suffix + p.extension().string())).string();
}

std::string FrameSuffix(int k) {
  std::string digits = std::to_string(k);
  // Pads to four digits only, so 7 gives -0007 and 12345 gives -12345.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  digits.insert(0, 1, '-');
  return digits;
}

std::string FileNamePart(const std::string& name) {
  std::string part = name;
  for (char& c : part) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool kept = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80 ||
                      c == '.' || c == '_' || c == '-' || c == '+';
    if (!kept) c = '_';
  }
  return part;
}

}  // namespace render
