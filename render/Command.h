#pragma once
// The whole of quadrivia-render: the command line in, the pictures out.

#include <ostream>
#include <string>
#include <vector>

#include "render/FileNames.h"

namespace render {

inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;  // could not be done: files, themes, memory
inline constexpr int ExitUsage = 2;   // the command line is wrong by itself

// Runs the command for `args` (the program's name not among them): --help and the list of
// the files written go to `out`, errors (one line each, "quadrivia-render: ...") to `err`.
// `progress`: whether a progress bar may be drawn on standard error. Returns the exit status.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress);

}  // namespace render
