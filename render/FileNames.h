#pragma once
// The names of the files quadrivia-render writes: a frame's, a theme's, beside the name given.

#include <string>

namespace render {

// FILE with `suffix` put before its extension: ("zoom/f.png", "-0003") gives zoom/f-0003.png.
std::string WithSuffix(const std::string& path, const std::string& suffix);
// The suffix of frame k: "-" and k in four digits or more.
std::string FrameSuffix(int k);
// A theme's name as it can stand in a file name: characters other than letters, digits and
// . _ - + become _ (bytes of other code pages are kept).
std::string FileNamePart(const std::string& name);

}  // namespace render
